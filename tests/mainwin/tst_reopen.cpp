// Reopening the documents of the saved layout at start: the question, the
// debug mode, and layouts with gaps, tabified docks, deleted files and dock
// numbers of -1; each document read through the format it was read with,
// and the documents that could not be reopened named once.
#include "OpenDocsFixture.h"
#include "TearOffSecondary.h"

#include <QGuiApplication>
#include <QScreen>

using Reopen = OpenDocsFixture;

namespace
{
QByteArray dock(int n, const QString& name, int window, int dockNumber, int tab, const char* geometry)
{
    return "[SaveDocks.Dock" + QByteArray::number(n) + "]\nName=" + QFile::encodeName(name) +
           "\nMAX=0\nMIN=0\n" + geometry + "\nWindow_number=" + QByteArray::number(window) +
           "\nDock_number=" + QByteArray::number(dockNumber) + "\nTab_number=" + QByteArray::number(tab) +
           "\nDock_area=4\n";
}

const char* const MainGeometry = "X=10\nY=10\nH=600\nW=900";
} // namespace

TEST_F(Reopen, EachDocumentReturnsWhereItWasSaved)
{
    const QString a = Raw("a.tq"), b = Raw("b.tq"), c = Raw("c.tq"), d = Raw("d.tq"), e = Raw("e.tq");
    QByteArray ini = "[Global]\nGlobalShowOnStartup=1\n";
    ini += dock(0, "SystemDock", 0, 0, 0, MainGeometry) + dock(1, "DockDebug", 0, 0, 1, MainGeometry);
    ini += dock(2, a, 0, 1, 0, MainGeometry) + dock(3, b, 0, 1, 1, MainGeometry);
    ini += dock(4, e, 0, -1, 0, MainGeometry);
    // window 2 with no window 1; its first document is gone, so the next opens it
    ini += dock(5, Docs + "/gone.tq", 2, 0, 0, "X=100\nY=100\nH=300\nW=99999");
    ini += dock(6, c, 2, 0, 1, "X=100\nY=100\nH=300\nW=400");
    ini += dock(7, d, 2, -1, 0, "X=100\nY=100\nH=-5\nW=400");
    Shell.Answers << ScriptedAnswer(QMessageBox::Yes, BoxKind::Question);
    ExpectWarning();
    Start(ini);
    EXPECT_EQ("Q:Open documents from the last session?|W:1 document of the last session could not be "
              "reopened: " +
                  (Docs + "/gone.tq").toStdString(),
              Shell.Boxes.join('|').toStdString())
        << SystemLog().join('\n').toStdString();
    QStringList titles = Titles();
    titles.sort();
    ASSERT_EQ((QStringList{"a", "b", "c", "d", "e"}), titles);

    QMap<QString, TabTable*> byTitle;
    for (TabTable* tab : Documents())
        byTitle[tab->windowTitle()] = tab;
    const auto windowOf = [](TabTable* tab, int* secondary) { return tab->GetTearOffWindow(secondary); };
    int secondary = 1;
    EXPECT_EQ(Window, windowOf(byTitle["a"], &secondary));
    EXPECT_FALSE(secondary);
    EXPECT_EQ(byTitle["a"]->TabWidget, byTitle["b"]->TabWidget) << "tabified as saved";
    windowOf(byTitle["e"], &secondary);
    EXPECT_FALSE(secondary);
    QMainWindow* second = windowOf(byTitle["c"], &secondary);
    EXPECT_TRUE(secondary);
    EXPECT_EQ(second, windowOf(byTitle["d"], &secondary));
    ASSERT_NE(nullptr, second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_LT(second->width(), 2000) << "the skipped entry's geometry is not applied";
}

TEST_F(Reopen, TheStartQuestion)
{
    const QString a = Raw("a.tq");
    const QByteArray panels =
        dock(0, "SystemDock", 0, 0, 0, MainGeometry) + dock(1, "DockDebug", 0, 0, 1, MainGeometry);
    const struct
    {
        const char* Name;
        QByteArray Ini;
        QList<QMessageBox::StandardButton> Answers;
        int Questions;
        int Documents;
    } cases[] = {
        {"the two panels only", "[Global]\nGlobalShowOnStartup=1\n" + panels, {}, 0, 0},
        {"debug mode",
         "[Global]\nGlobalShowOnStartup=1\nRDebugMode=1\n" + panels + dock(2, a, 0, 1, 0, MainGeometry),
         {},
         0,
         1},
        {"the answer No",
         "[Global]\nGlobalShowOnStartup=1\n" + panels + dock(2, a, 0, 1, 0, MainGeometry),
         {QMessageBox::No},
         1,
         0},
        {"not shown on start-up",
         "[Global]\nGlobalShowOnStartup=0\n" + panels + dock(2, a, 0, 1, 0, MainGeometry),
         {},
         0,
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Shell.Boxes.clear();
        for (QMessageBox::StandardButton answer : c.Answers)
            Shell.Answers << ScriptedAnswer(answer, BoxKind::Question);
        Start(c.Ini);
        EXPECT_EQ(c.Questions, Shell.Boxes.filter("Open documents from the last session?").size());
        EXPECT_EQ(c.Documents, Documents().size());
        TearDown();
        SetUp();
    }
}

namespace
{
// A one-delimiter format reading the keys at ',' from files named *.csv.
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
} // namespace

class ReopenFormats : public OpenDocsFixture
{
protected:
    // The window closed as the user closes it, the settings released, and
    // the program started again; the start question is answered Yes, and a
    // warning acknowledged when one is expected.
    void Restart(bool warning = false)
    {
        Window->close();
        delete Window;
        Window = nullptr;
        PrefGlobal::Reset();
        PrefGlobal::SetProgramDirectory(App);
        Shell.Boxes.clear();
        Shell.Answers << ScriptedAnswer(QMessageBox::Yes, BoxKind::Question);
        if (warning) ExpectWarning();
        Start();
    }

    // Title and row count of each document tab, sorted, joined by '|'.
    std::string Rows() const
    {
        QStringList rows;
        for (TabTable* tab : Documents())
            rows << tab->windowTitle() + ":" + QString::number(tab->RecordTable()->RecordCount);
        rows.sort();
        return rows.join('|').toStdString();
    }

    void Open(const QString& path, ImportNeed need)
    {
        TabTable* tab = Window->CreateNewTabTableFromFile(path, TearOffMain::MainInnerWindow, -1, need);
        ASSERT_NE(nullptr, tab) << path.toStdString();
        Window->SetNewDockPosition(tab);
    }
};

// Each document comes back through the format it was read with: a CSV file
// that the first format of its mask cannot read, a log whose name no mask
// matches, and a raw file. With its format removed, a document opens as
// Open would open it; the one that then fails is named in the System Log
// and in one box, and the rest of the session opens.
TEST_F(ReopenFormats, DocumentsReturnThroughTheirFormats)
{
    Start("[Global]\nGlobalShowOnStartup=1\n");
    PrefGlobal::ImportModesList.push_back(commaFormat("Numbers", 2, {"NUM1", "NUM2"}));
    PrefGlobal::ImportModesList.push_back(commaFormat("Words", 3, {"TEXT", "NUM1"}));
    ASSERT_TRUE(PrefGlobal::SaveImportFile());
    const int words = static_cast<int>(PrefGlobal::ImportModesList.size()) - 1;

    const QString csv = Docs + "/pairs.csv";
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < 30; ++i)
        file.write("word" + QByteArray::number(i) + "," + QByteArray::number(i) + "\n");
    file.close();
    const QString log = Syslog("messages.txt", 15);
    const QString raw = Raw("trace.tq", 25);
    Shell.ImportFormatAnswers = {words, 0};
    Open(csv, ImportAlwaysAsk);
    Open(log, ImportMaskOrAsk);
    Open(raw, ImportMaskOrAsk);
    const std::string opened = Rows();
    ASSERT_EQ("messages:15|pairs:30|trace:25", opened);

    Restart();
    EXPECT_EQ(opened, Rows());
    EXPECT_EQ("Q:Open documents from the last session?", Shell.Boxes.join('|').toStdString())
        << SystemLog().join('\n').toStdString();
    EXPECT_EQ(2, Shell.ImportFormatRuns.size()) << "nothing is asked again";
    QString settings;
    {
        QFile ini(App + "/Vantrel.ini");
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        settings = QString::fromUtf8(ini.readAll());
    }
    EXPECT_TRUE(settings.contains("ImportFormat=Words")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("ImportFormat=SysLog")) << settings.toStdString();

    // "Words" goes: the mask gives "Numbers", which cannot read the file
    PrefGlobal::ImportModesList.erase(PrefGlobal::ImportModesList.begin() + words);
    ASSERT_TRUE(PrefGlobal::SaveImportFile());
    Restart(true);
    EXPECT_EQ("messages:15|trace:25", Rows());
    EXPECT_TRUE(Logged("Import format \"Words\" of \"" + csv + "\" no longer exists"))
        << SystemLog().join('\n').toStdString();
    EXPECT_TRUE(Logged("Document \"" + csv + "\" of the last session could not be reopened"));
    EXPECT_EQ("Q:Open documents from the last session?|W:1 document of the last session could not be "
              "reopened: " +
                  csv.toStdString(),
              Shell.Boxes.join('|').toStdString())
        << "one box after the start, none of the load's own";
}

// A settings file written before the formats were kept reads as before:
// a document is opened by the masks, and a file that is gone is named.
TEST_F(ReopenFormats, ALayoutWithoutFormatsReadsAsBefore)
{
    const QString log = Syslog("old.log", 12);
    QByteArray ini = "[Global]\nGlobalShowOnStartup=1\n";
    ini += dock(0, "SystemDock", 0, 0, 0, MainGeometry) + dock(1, "DockDebug", 0, 0, 1, MainGeometry);
    ini += dock(2, log, 0, 1, 0, MainGeometry) + dock(3, Docs + "/gone.tq", 0, 1, 1, MainGeometry);
    Shell.Answers << ScriptedAnswer(QMessageBox::Yes, BoxKind::Question);
    ExpectWarning();
    Start(ini);
    EXPECT_EQ("old:12", Rows());
    EXPECT_EQ("Q:Open documents from the last session?|W:1 document of the last session could not be "
              "reopened: " +
                  (Docs + "/gone.tq").toStdString(),
              Shell.Boxes.join('|').toStdString())
        << SystemLog().join('\n').toStdString();
}

// A window saved where the screen no longer reaches (another screen, a
// larger one) comes back wholly on the screen.
TEST_F(Reopen, ARestoredWindowLiesWhollyOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString a = Raw("a.tq"), b = Raw("b.tq");
    const QByteArray over = "X=" + QByteArray::number(screen.right() - 150) +
                            "\nY=" + QByteArray::number(screen.bottom() - 100) + "\nH=300\nW=500";
    QByteArray ini = "[Global]\nGlobalShowOnStartup=1\n";
    ini += dock(0, "SystemDock", 0, 0, 0, MainGeometry) + dock(1, "DockDebug", 0, 0, 1, MainGeometry);
    ini += dock(2, a, 0, 1, 0, MainGeometry) + dock(3, b, 1, 0, 0, over.constData());
    Shell.Answers << ScriptedAnswer(QMessageBox::Yes, BoxKind::Question);
    Start(ini);
    TabTable* second = nullptr;
    for (TabTable* tab : Documents())
        if (tab->windowTitle() == "b") second = tab;
    ASSERT_NE(nullptr, second);
    int isSecondary = 0;
    QMainWindow* window = second->GetTearOffWindow(&isSecondary);
    ASSERT_TRUE(window && isSecondary);
    EXPECT_TRUE(screen.contains(window->frameGeometry()))
        << window->frameGeometry().x() << "," << window->frameGeometry().y() << " on " << screen.width()
        << "x" << screen.height();
}
