#pragma once
// The on-line connection dialog: the daemon's address and a query, each an
// editable history (newest first) kept in the settings. Nothing in the
// program opens it yet: its commands are hidden.

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;

class OnlineSetupDialog : public QDialog
{
    Q_OBJECT

public:
    // The width of the buttons of the online dialogs.
    static constexpr int ButtonWidth = 100;

    explicit OnlineSetupDialog(QWidget* parent);

    // What the user connected with.
    static QString Out_Ip;
    static QString Out_Query;

    static constexpr int HistoryLimit = 20;

    // The box's current text becomes the first entry of the box and of its
    // history (once, at most HistoryLimit entries); an empty text changes
    // nothing.
    static void MakeEditTextChanged(QComboBox* box, QStringList& history);

    QComboBox* IpBox() const { return IpCombo; }
    QComboBox* QueryBox() const { return QueryCombo; }

public slots:
    void ConnectPressed();
    void on_IpEditTextChanged();
    void on_QueryEditTextChanged();

protected:
    // Delete in a box's pop-up list removes the highlighted entry.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* MakeHistoryBox(const QStringList& history);
    void FilterPopup(QComboBox* box);
    static void CopyEntries(const QComboBox* box, QStringList& history);

    QComboBox* IpCombo = nullptr;
    QComboBox* QueryCombo = nullptr;
};
