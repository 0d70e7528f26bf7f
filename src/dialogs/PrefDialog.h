#pragma once
// The modal "Preferences" dialog of the main window: six pages chosen from a
// list. Nothing on a page takes effect before Apply (Ok applies first); Apply
// is enabled by the user's own input in a page only, so a dialog opened and
// closed with Ok writes nothing.

#include <QDialog>

class PrefPageColors;
class PrefPageColumns;
class PrefPageConnect;
class PrefPageFonts;
class PrefPageGeneral;
class PrefPageTable;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;

class PrefDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PrefDialog(QWidget* parent = nullptr);

    QListWidget* PagesList = nullptr;
    QStackedWidget* PagesStack = nullptr;
    PrefPageGeneral* General = nullptr;
    PrefPageTable* TablePage = nullptr;
    PrefPageColumns* ColumnsPage = nullptr;
    PrefPageConnect* Connect = nullptr;
    PrefPageColors* Colors = nullptr;
    PrefPageFonts* FontsPage = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* ApplyButton = nullptr;

    static constexpr int IpHistoryLimit = 20;

public slots:
    void changePage(QListWidgetItem* current, QListWidgetItem* previous);
    void Ok();
    void Apply();
    void PageChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createIcons();
    void SetOnChangeFilter(QWidget* page);
    void EnableApply();

    // The steps of Apply (PrefDialog_apply.cpp).
    void ApplyGrid();
    void ApplyToOpenTabs();
    void ApplyIniLocation();
    void ApplyFonts();
    void ApplyDebugLevel();
    void ApplyPanels();
    void ApplyTablePage();
    void ApplyIconSize();
    void ApplyConnection();
    void ApplyColors();
};
