// find_basic.png: the dialog on "Basic" with "Complex expression" on (the
// "By Fields" tab disabled); find_history.png: its history menu with a cut
// entry holding "&&" and an entry with a line break and a tab; find_select.png and find_filter.png: the tab
// after Select and after Filter, with the dialog's "Filter" button down in find_filter_dialog.png.
#include "findshots.h"

#include "FindDialog.h"
#include "PrefData.h"
#include "ShellWindow.h"
#include "TabTable.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>

#include <memory>
#include <string>

namespace
{
// A TearOffMain with empty overrides, so closing the main window, closing all tabs or changing the
// active one triggers no further work during the picture run.
class Host : public TearOffMain
{
public:
    // The application object must exist before a Host is made; without a QApplication the cast
    // yields null.
    Host() : TearOffMain(qobject_cast<QApplication*>(QCoreApplication::instance())) {}
    void CloseMain() override {}
    void AfterCloseAll() override {}
    void ChangeActive() override {}
};

class OneTab : public ShellWindow
{
public:
    // Borrowed: the unique_ptr in SaveFindPictures owns the tab. Null before the tab is set and
    // again before it is destroyed.
    TabTable* Tab = nullptr;
    TearOffTabDock* CurrentDocumentDock() override { return Tab; }
};

// Pictures the history menu instead of running it, choosing nothing; every
// question is answered Yes and every box Ok without opening it.
class MenuPicture : public UserDialogs
{
public:
    QMessageBox::StandardButton Question(QWidget*, const QString&, const QString&,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::Yes;
    }
    QMessageBox::StandardButton Information(QWidget*, const QString&, const QString&,
                                            QMessageBox::StandardButtons,
                                            QMessageBox::StandardButton) override
    {
        return QMessageBox::Ok;
    }
    QString Path;
    // Stays false when no menu is ever run, so a menu that fails to open counts as a failed
    // picture.
    bool Saved = false;
    QAction* ExecMenu(QMenu* menu, const QPoint&) override
    {
        // The menu is never popped up, so its style and size are settled by hand before the grab.
        menu->ensurePolished();
        menu->adjustSize();
        Saved = menu->grab().save(Path);
        return nullptr;
    }
};

// Builds n records whose values repeat with periods 7 (text), 3 (Pid), 5 (Tid) and 4 (Level), so a
// search gives a predictable result. Record 28 reads "request 28 failed" with Pid 101, Tid 3 and
// Level 0.
TqTable* generated(int n)
{
    auto* table = new TqTable("/data/sample.tq", "sample", prefTqTable);
    for (int i = 0; i < n; ++i)
    {
        TqdRecord* r = table->NewRecord();
        const std::string text = "request " + std::to_string(i) + (i % 7 == 0 ? " failed" : " done");
        const char* strings[TQFLD_Nums] = {"", "", "", "", "", "", "", "", "", ""};
        strings[TQFLD_TEXT] = text.c_str();
        r->SetTextValues(strings, nullptr);
        r->Pid = 100 + i % 3;
        r->Tid = static_cast<uint64_t>(i % 5);
        r->Level = i % 4;
        r->ProcessLine4Client(false);
    }
    return table;
}

bool save(QWidget* widget, const QDir& out, const char* name)
{
    QApplication::processEvents();
    const bool saved = widget->grab().save(out.filePath(QString::fromLatin1(name)));
    printf("%s %s\n", saved ? "saved" : "NOT saved", qPrintable(out.filePath(QString::fromLatin1(name))));
    return saved;
}
} // namespace

bool SaveFindPictures(const QDir& out)
{
    Host main;
    OneTab shell;
    ShellWindow::Install(&shell);
    // A copy, so the program's defaults keep their own columns and colour. It is declared before
    // the tab, which is given its address, and so outlives it.
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    prefs.Fields.Count = 4;
    prefs.Fields.Field[0] = FIELD_PID;
    prefs.Fields.Field[1] = FIELD_TID;
    prefs.Fields.Field[2] = FIELD_LEVEL;
    prefs.Fields.Field[3] = FIELD_TEXT;
    prefs.ColorSelect = 0x0080C0FF;
    auto tab = std::make_unique<TabTable>(generated(400), &prefs, nullptr);
    tab->PostConstruct();
    tab->resize(900, 500);
    tab->show();
    shell.Tab = tab.get();
    PrefGlobal::SearchHistory = {{1, true, QStringLiteral("TEXT~'failed' && LEVEL<=2 && TID==3 && PID==101")},
                                 {0, false, QStringLiteral("request 12")},
                                 {1, true, QStringLiteral("LEVEL<=1\n|| TEXT~'retry\tlater'")}};

    bool saved = true;
    {
        FindDialog dialog(nullptr);
        dialog.show();
        dialog.Basic->Expression->setPlainText(QStringLiteral("TEXT~'failed' && TID==3"));
        dialog.Basic->Complex->setChecked(true);
        // The &= keeps an earlier failure while still taking the later pictures.
        saved &= save(&dialog, out, "find_basic.png");

        MenuPicture menu;
        menu.Path = out.filePath(QStringLiteral("find_history.png"));
        UserDialogs::Install(&menu);
        // Emits the signal directly instead of pressing the button. The result is read right
        // after, so the menu has to run within this call.
        emit dialog.MenuButtons[0]->clicked();
        printf("%s %s\n", menu.Saved ? "saved" : "NOT saved", qPrintable(menu.Path));
        saved &= menu.Saved;

        // Matches the records where i % 7 is 0 and i % 5 is 3: 28, 63, 98 and so on up to 378, 11
        // of the 400.
        dialog.Basic->Expression->setPlainText(QStringLiteral("TEXT~'failed' && TID==3"));
        dialog.PressedSelect();
        saved &= save(tab.get(), out, "find_select.png");
        dialog.FilterButton->setChecked(true);
        saved &= save(tab.get(), out, "find_filter.png");
        saved &= save(&dialog, out, "find_filter_dialog.png");
        // The hook points at a local of this block, so it is removed before the block ends.
        UserDialogs::Install(nullptr);
    }
    // The shell lets go of the tab before the tab is destroyed, so a lookup during destruction
    // finds null and not a dying tab.
    shell.Tab = nullptr;
    tab.reset();
    ShellWindow::Install(nullptr);
    return saved;
}
