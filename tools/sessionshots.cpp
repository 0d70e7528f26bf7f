// sessionshots: pictures of a session that comes back with its imported
// documents, and of What's This entered by its key. Run under a virtual
// screen (xvfb-run -s "-screen 0 1600x1000x24", with a window manager when
// there is one); the settings and files live in a temporary directory, the
// PNGs go to the directory given (default: the current one):
//   session-restored.png  the screen after a restart: a CSV file read by the
//                         second format whose mask matches it, a log read by
//                         a format chosen for it and a raw file, back in
//                         their tabs, the CSV file's in front
//   whatsthis-menu.png    the Help menu with its What's This? entry and key
//   whatsthis.png         the screen after Shift+F1 and a click on the Open
//                         button: the help viewer (a stand-in that shows
//                         what it was asked for) asked for the button's help
#include "ComActionId.h"
#include "HelpViewer.h"
#include "ImportGenerator.h"
#include "MainWindow.h"
#include "PrefData.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"
#include "TabTable.h"
#include "TearOffTabDock.h"
#include "TqGenerator.h"
#include "UserDialogs.h"

#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QWhatsThis>

#include <cstdio>

namespace
{
// The restart's question answered Yes, and the import-format dialog
// answered from a queue of format indexes.
class ToolDialogs : public UserDialogs
{
public:
    QList<int> Formats;
    QMessageBox::StandardButton Question(QWidget*, const QString&, const QString&,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::Yes;
    }
    int RunImportFormatDialog(QWidget*, const QString&, const QString&) override
    {
        return Formats.isEmpty() ? -5 : Formats.takeFirst();
    }
};

// Shows what the help viewer was asked for where the pointer is.
class ShowingHelp : public HelpViewer
{
public:
    void ShowDocumentation(const QString& page) override { Show("page " + page); }
    void SendCommand(const QString& command) override { Show(command); }

private:
    static void Show(const QString& request)
    {
        QWhatsThis::showText(QCursor::pos(), "<b>Help viewer asked for:</b><br>" +
                                                 request.toHtmlEscaped().replace('\t', ' '));
    }
};

ImportFormatData commaFormat(const char* name, int visual, std::initializer_list<const char*> keys)
{
    ImportFormatData format;
    format.Name = name;
    format.Extension = "csv";
    format.Mode = 0;
    format.Delimiter = ",";
    format.Visual = visual;
    int position = 0;
    for (const char* key : keys)
        format.Fields.push_back({key, position++, std::string()});
    return format;
}

TabTable* open(MainWindow* window, const QString& path, ImportNeed need)
{
    TabTable* tab = window->CreateNewTabTableFromFile(path, TearOffMain::MainInnerWindow, -1, need);
    if (tab) window->SetNewDockPosition(tab);
    shotsSettle();
    return tab;
}

TabTable* tabTitled(MainWindow* window, const QString& title)
{
    for (TearOffTabDock* dock : window->TabDockList)
        if (auto* tab = qobject_cast<TabTable*>(dock); tab && tab->windowTitle() == title) return tab;
    return nullptr;
}
} // namespace

int main(int argc, char* argv[])
{
    ShotsApplication app(argc, argv, ShotsApplication::ProgramLook);
    const QString docs = app.Root() + "/docs";
    QDir().mkpath(docs);
    ToolDialogs dialogs;
    UserDialogs::Install(&dialogs);

    MainWindow* window = shotsOpenWindow();
    PrefGlobal::ImportModesList.push_back(commaFormat("Numbers", 2, {"NUM1", "NUM2"}));
    PrefGlobal::ImportModesList.push_back(commaFormat("Words", 3, {"TEXT", "NUM1"}));
    PrefGlobal::SaveImportFile();

    const QString csv = docs + "/pairs.csv";
    QFile file(csv);
    file.open(QIODevice::WriteOnly);
    for (int i = 0; i < 40; ++i)
        file.write("word" + QByteArray::number(i) + "," + QByteArray::number(i * 7) + "\n");
    file.close();
    const QString log = docs + "/messages.txt";
    TqGenTextOptions text;
    text.Lines = 200;
    std::string error;
    TqGenerateSyslog(QFile::encodeName(log).constData(), text, &error);
    const QString raw = docs + "/service.tq";
    TqGenOptions records;
    records.Records = 3000;
    TqGenerate(QFile::encodeName(raw).constData(), records, &error);

    dialogs.Formats = {static_cast<int>(PrefGlobal::ImportModesList.size()) - 1, 0};
    open(window, csv, ImportAlwaysAsk);
    open(window, log, ImportMaskOrAsk);
    open(window, raw, ImportMaskOrAsk);

    window->close();
    shotsSettle();
    PrefGlobal::Save();
    delete window;
    window = shotsOpenWindow();
    if (TabTable* pairs = tabTitled(window, "pairs"))
    {
        pairs->TabWidget->setCurrentWidget(pairs);
        window->SetTabActive(pairs, false);
        printf("the CSV file is back: %d rows\n", pairs->RecordTable()->RecordCount);
    }
    else
        printf("the CSV file is NOT back\n");
    shotsSettle();
    shotsSave(shotsScreen(), "session-restored.png");

    for (QAction* entry : window->MainMenuBar()->actions())
        if (entry->menu() && entry->menu()->title() == "&Help")
        {
            QMenu* help = entry->menu();
            help->popup(window->mapToGlobal(QPoint(200, 40)));
            shotsSettle();
            shotsSave(help->grab(), "whatsthis-menu.png");
            help->hide();
        }

    ShowingHelp viewer;
    HelpViewer::Install(&viewer);
    window->activateWindow();
    QApplication::setActiveWindow(window);
    shotsSettle();
    QTest::keyClick(window, Qt::Key_F1, Qt::ShiftModifier);
    printf("What's This mode after Shift+F1: %s\n", QWhatsThis::inWhatsThisMode() ? "yes" : "no");
    if (QWidget* button = window->MainToolbar(0)->widgetForAction(window->Action(OpenDocumentCommand)))
    {
        const QPoint centre = button->rect().center();
        QCursor::setPos(button->mapToGlobal(centre));
        shotsSettle();
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, centre);
    }
    shotsSettle();
    shotsSave(shotsScreen(), "whatsthis.png");
    QWhatsThis::hideText();
    HelpViewer::Install(nullptr);

    delete window;
    UserDialogs::Install(nullptr);
    Halvo::TQ::End();
    Halvo::PTQ::End();
    return 0;
}
