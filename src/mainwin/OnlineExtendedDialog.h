#pragma once
// The on-line sessions dialog: a list of sessions with a search by time
// range. Only its layout exists: the sessions are placeholder rows, and only
// "Close" acts. No command of the program opens it; tools/updateshots
// pictures it.

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QTableWidget;

class OnlineExtendedDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OnlineExtendedDialog(QWidget* parent);

    static const QStringList SessionTableColumnsNames;
    static constexpr int DateRangeMode = 5;

    QGroupBox* DateRangeBox() const { return DateRange; }
    QGroupBox* OfflineGroup() const { return Offline; }
    QCheckBox* OnlineCheck() const { return Online; }
    QButtonGroup* SearchModes() const { return Modes; }
    QTableWidget* SessionTable() const { return Sessions; }

public slots:
    void onSearchModeClicked(int mode);
    void changeOffState(int state);

private:
    QWidget* MakeSearchSide();
    QGroupBox* MakeOfflineGroup();
    void MakeSessionTable();

    QCheckBox* Online = nullptr;
    QGroupBox* Offline = nullptr;
    QGroupBox* DateRange = nullptr;
    QButtonGroup* Modes = nullptr;
    QTableWidget* Sessions = nullptr;
};
