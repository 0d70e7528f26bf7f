// Reopening the documents of the saved layout at start: the question, the
// debug mode, and layouts with gaps, tabified docks, deleted files and dock
// numbers of -1.
#include "OpenDocsFixture.h"
#include "TearOffSecondary.h"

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
    Start(ini);
    EXPECT_EQ(QStringList{"Q:Open documents from the last session?"}, Shell.Boxes);
    QStringList titles = Titles();
    titles.sort();
    EXPECT_EQ((QStringList{"a", "b", "c", "d", "e"}), titles);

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
