#include "DockingScene.h"
#include "TearOffDockSaving.h"
#include "qt_files.h"
#include "inifile.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{

// The layout of three windows: the main window with both panels and a saved
// table beside an unsaved table and a graph tab, window 1 with one table,
// window 2 with two tables tabbed together.
struct ThreeWindows
{
    DockingScene Scene;
    QList<TestDock*> Docs;

    TestDock* Doc(const QString& path, int role = 0)
    {
        auto* doc = new TestDock(Scene.Log);
        doc->Path = path;
        doc->Role = role;
        Docs << doc;
        return doc;
    }

    ThreeWindows()
    {
        HostWindow& host = *Scene.Host;
        TestDock* first = Doc("/data/run one.tq");
        host.AddTearOffDock(Qt::LeftDockWidgetArea, first, 0);
        host.TabifyTearOffDock(first, Doc(""));                    // a new table, never saved
        host.TabifyTearOffDock(first, Doc("/data/run one.tq", 1)); // its graph tab
        host.TabifyTearOffDock(first, Doc(" \t"));                 // a blank path

        TestDock* second = Doc("/data/second.tql");
        host.AddTearOffDock(Qt::LeftDockWidgetArea, second, 0);
        host.AddSecondaryTearOffDock(Qt::TopDockWidgetArea, second, 0);

        TestDock* third = Doc("/data/third.csv");
        host.AddTearOffDock(Qt::LeftDockWidgetArea, third, 0);
        host.AddSecondaryTearOffDock(Qt::TopDockWidgetArea, third, 0);
        host.TabifyTearOffDock(third, Doc("/data/fourth.log"));
        flushEvents();
        second->GetTearOffWindow(nullptr)->setGeometry(100, 120, 400, 300);
        third->GetTearOffWindow(nullptr)->setGeometry(300, 200, 420, 310);
        flushEvents();
    }
};

using vtltest::readBytes;

} // namespace

TEST(SaveDocks, WalkSkipsGraphsUnsavedTablesAndHiddenDocks)
{
    ThreeWindows layout;
    const QList<TearOffDockSaving> savings =
        CollectDockSavings(*layout.Scene.Host, layout.Scene.System, layout.Scene.Debug);
    QStringList names;
    for (const TearOffDockSaving& saving : savings)
        names << QString::fromUtf8(saving.Name);
    EXPECT_EQ(names, (QStringList{"SystemDock", "DockDebug", "/data/run one.tq", "/data/second.tql",
                                  "/data/third.csv", "/data/fourth.log"}));

    // A hidden panel has no place to save.
    layout.Scene.Debug->ShowOrHide(false, false);
    const QList<TearOffDockSaving> without =
        CollectDockSavings(*layout.Scene.Host, layout.Scene.System, layout.Scene.Debug);
    ASSERT_EQ(without.size(), 5);
    EXPECT_EQ(without[1].Name, "/data/run one.tq");
}

TEST(SaveDocks, SectionsOfAThreeWindowLayout)
{
    ThreeWindows layout;
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Vantrel.ini");
    {
        // A previous layout of eight tabs and a section of other settings.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\n; kept as it is\nOpenInSavedWindows=1\n");
        for (int i = 0; i < 8; ++i)
            file.write(QString("[SaveDocks.Dock%1]\nName=/old/%1.tq\nDock_area=2\n").arg(i).toUtf8());
    }
    Halvo::IniFile ini;
    ini.Construct(QFile::encodeName(path).constData(), nullptr, nullptr, false);
    WriteDockSavings(ini, CollectDockSavings(*layout.Scene.Host, layout.Scene.System, layout.Scene.Debug));
    ASSERT_EQ(ini.Flush(false), 1);
    const QByteArray expected = readBytes(QString(VANTREL_TEST_DATA) + "/savedocks.ini");
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(readBytes(path).toStdString(), expected.toStdString());
}
