/*
 * Opens generated trace files as dock tabs in a host window and runs scripts against them. SetUp
 * builds the host with two system panels and installs Window as both shell and table opener. Open
 * loads a file through it, docks the tab and makes it current; Run then turns the new log lines
 * and the way the script ended into one string. MakeCurrent and CurrentDocumentDock meet in
 * TearOffMain::CurrentDock, which one sets and the other reads.
 */
#include "ViewFixture.h"

#include "CodeParser.h"
#include "ScriptLibsStartUp.h"
#include "TearOffMain.h"

#include <QApplication>
#include <QCoreApplication>

namespace viewtest
{

TearOffTabDock* LoaderShell::CurrentDocumentDock()
{
    TearOffTabDock* dock = TearOffMain::CurrentDock;
    // The cast gives null for a dock of another class, such as a graph tab.
    return dock && !dock->IsSystemPanel() ? qobject_cast<TabTable*>(dock) : nullptr;
}

TabTable* LoaderShell::CreateNewTabTableFromFile(const QString& path, QMainWindow* parent, int maxRows,
                                                 int need)
{
    Opens << QStringLiteral("%1|%2").arg(path).arg(DoNotAddFileToRecent ? 1 : 0);
    // Cleared before the import can fail, so a request covers one open only.
    DoNotAddFileToRecent = false;
    std::unique_ptr<DocLoader> loader(
        ImportFile(path, maxRows, static_cast<ImportNeed>(need), DOC_TYPE_NONE));
    if (!loader) return nullptr;
    PrefTable prefs = loader->ViewPrefs();
    auto* tab = new TabTable(loader->TakeTable(), &prefs, parent);
    tab->SetSourceKind(loader->Type());
    tab->PostConstruct();
    return tab;
}

void LoaderShell::SetNewDockPosition(TearOffTabDock* dock)
{
    if (Host) Host->AddTearOffDock(Qt::TopDockWidgetArea, dock, 0);
}

namespace
{

TabBase* makeFakeGraph(TabTable* source, QWidget* parent)
{
    return new FakeGraphTab(source, parent);
}

} // namespace

void ViewFixture::SetUp()
{
    ScriptLibrariesStartUp();
    // the settings of the run live in the test's own directory: opening a
    // table saves them
    PrefGlobal::SetProgramDirectory(QString::fromStdString(Dir.Path));
    PrefGlobal::Load();
    Host = std::make_unique<DockHost>();
    Host->setGeometry(10, 10, 1000, 700);
    Host->show();
    auto* system = new TearOffTabDock(nullptr);
    auto* debug = new TearOffTabDock(nullptr);
    system->Kind = 1;
    debug->Kind = 1;
    Host->AddTearOffDock(Qt::BottomDockWidgetArea, system, 1);
    Host->TabifyTearOffDock(system, debug);
    Window.Host = Host.get();
    ShellWindow::Install(&Window);
    ScriptTableOpener::Install(&Window);
    ShellWindow::ImmediateRefresh = true;
    RegisterGraphTabMaker(makeFakeGraph);
    flushEvents();
}

void ViewFixture::TearDown()
{
    RegisterGraphTabMaker(nullptr);
    for (TearOffTabDock* dock : Host->TabDockList)
        if (auto* tab = qobject_cast<TabBase*>(dock)) tab->ClearChandges();
    // The host goes while Window is still installed, and pending events run before it is removed,
    // so handlers triggered by closing docks still find a shell.
    Host.reset();
    flushEvents();
    ShellWindow::Install(nullptr);
    ScriptTableOpener::Install(nullptr);
    PrefGlobal::Reset();
    PrefGlobal::IniFilePath.clear();
    PrefGlobal::SetProgramDirectory(QString());
}

QString ViewFixture::Generate(const char* name, int records, const char* scenario)
{
    const QString path = QString::fromStdString(Dir.Path) + "/" + name;
    TqGenOptions options;
    options.Records = records;
    options.Scenario = scenario;
    std::string error;
    EXPECT_TRUE(TqGenerate(QFile::encodeName(path).constData(), options, &error)) << error;
    return path;
}

TabTable* ViewFixture::Open(const QString& path)
{
    TabTable* tab = Window.CreateNewTabTableFromFile(path, nullptr, -1, ImportMaskOrAsk);
    EXPECT_NE(nullptr, tab);
    // EXPECT_NE does not leave the function, so null needs its own return.
    if (!tab) return nullptr;
    Window.SetNewDockPosition(tab);
    MakeCurrent(tab);
    return tab;
}

void ViewFixture::MakeCurrent(TearOffTabDock* dock)
{
    Host->SetTabActive(dock, false);
    TearOffMain::CurrentDock = dock;
    flushEvents();
}

std::string ViewFixture::Run(const std::string& script)
{
    // The log grows across runs; its size now marks where this run's lines begin.
    const int before = Shell.SystemLog.size();
    std::string reason;
    std::unique_ptr<CodeParser> parser(CodeParser::CreateFromText(script, &reason));
    if (!parser) return "# refused: " + reason;
    std::string end;
    try
    {
        parser->Run();
        end = "# completed";
    }
    catch (const CodeParser::ExitCode& code)
    {
        // A script that ends itself with code 0 is told apart from one stopped with another code.
        end = code.Code == 0 ? "# exit" : "# stopped";
    }
    catch (const char* text)
    {
        // Building a std::string from a null pointer is undefined, hence the fallback to an empty
        // text.
        end = std::string("# error: ") + (text ? text : "");
    }
    std::string out;
    for (int i = before; i < Shell.SystemLog.size(); ++i)
        out += Shell.SystemLog[i].toStdString() + "|";
    return out + end;
}

} // namespace viewtest
