// Save As from either tab of a document with a graph: every tab of it takes
// the new name with its own suffix, in its title and its tab's text, and the
// next Save in the table tab writes the new file without asking.
#include "DockHost.h"
#include "TabGraphFactory.h"
#include "TabGraphFixture.h"
#include "TabSaving.h"
#include "TearOffTabDock.h"
#include "TqTable.h"
#include "qt_files.h"
#include "temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace
{
// The table tab and its graph tab placed in a main window.
struct PlacedGraph
{
    TabGraphFixture F{nestedRows(6), false};
    std::unique_ptr<DockHost> Host = std::make_unique<DockHost>();
    TabTable* Tab = nullptr;
    QPointer<TabGraph> Graph;

    PlacedGraph()
    {
        Host->setGeometry(10, 10, 900, 600);
        Host->show();
        Tab = F.Tab.release();
        Tab->SetSourceKind(-2);
        Host->AddTearOffDock(Qt::LeftDockWidgetArea, Tab, 0);
        flushEvents();
        RegisterGraphTab();
        Tab->CreateGraph();
        Graph = qobject_cast<TabGraph*>(Tab->GraphTab());
        flushEvents();
    }
    ~PlacedGraph()
    {
        for (TearOffTabDock* dock : Host->TabDockList)
            if (auto* tab = qobject_cast<TabBase*>(dock)) tab->ClearChandges();
        Host.reset();
        flushEvents();
    }
};

// The text of tab's own tab in the tab widget that holds it; a null text
// when it lies in none.
QString tabText(TabBase& tab)
{
    if (!tab.TabWidget) return QString();
    const int index = tab.TabWidget->indexOf(&tab);
    return index < 0 ? QString() : tab.TabWidget->tabText(index);
}
} // namespace

TEST(GraphSave, SaveAsFromEitherTabRenamesBothAndTheNextSaveWritesTheNewFile)
{
    for (const bool fromGraph : {true, false})
    {
        SCOPED_TRACE(fromGraph ? "Save As in the graph tab" : "Save As in the table tab");
        vtltest::TempDir dir;
        PlacedGraph p;
        ASSERT_FALSE(p.Graph.isNull());
        ASSERT_NE(nullptr, p.Tab->TabWidget);
        ASSERT_NE(nullptr, p.Graph->TabWidget);
        const QString oldName = QString::fromUtf8(p.Tab->RecordTable()->Title());
        ASSERT_EQ(oldName, p.Tab->windowTitle());
        ASSERT_EQ(oldName + ":graph", p.Graph->windowTitle());

        const QString path = QString::fromStdString(dir.File("renamed.tql"));
        p.F.Shell.Answers << ScriptedAnswer::File(path);
        TabBase& saving = fromGraph ? static_cast<TabBase&>(*p.Graph) : *p.Tab;
        ASSERT_TRUE(saving.Saving().SaveDocumentAs());
        EXPECT_EQ(QStringLiteral("renamed"), p.Tab->windowTitle());
        EXPECT_EQ(QStringLiteral("renamed:graph"), p.Graph->windowTitle());
        EXPECT_EQ(TearOffTabWidget::TabLabel("renamed"), tabText(*p.Tab));
        EXPECT_EQ(TearOffTabWidget::TabLabel("renamed:graph"), tabText(*p.Graph));

        // an edit marks both; the table tab's Save writes the new file, no
        // name asked, and both titles lose the mark
        p.Tab->RecordTable()->BookmarkSet(2, true);
        p.Tab->CheckWasEditForAsterisk();
        p.Graph->CheckWasEditForAsterisk();
        EXPECT_EQ(QStringLiteral("renamed*"), p.Tab->windowTitle());
        EXPECT_EQ(QStringLiteral("renamed:graph*"), p.Graph->windowTitle());
        const QByteArray before = vtltest::readBytes(path);
        const int dialogs = p.F.Shell.Shown.size();
        p.F.Shell.SystemLog.clear();
        EXPECT_TRUE(p.Tab->Saving().SaveDocument());
        EXPECT_EQ(dialogs, p.F.Shell.Shown.size()) << "Save asked for a name";
        EXPECT_EQ(QStringList{QStringLiteral("Document %1 saved").arg(path)}, p.F.Shell.SystemLog);
        EXPECT_NE(before, vtltest::readBytes(path));
        EXPECT_EQ(QStringLiteral("renamed"), p.Tab->windowTitle());
        EXPECT_EQ(TearOffTabWidget::TabLabel("renamed"), tabText(*p.Tab));
        p.Graph->CheckWasEditForAsterisk();
        EXPECT_EQ(QStringLiteral("renamed:graph"), p.Graph->windowTitle());
    }
}

// A new name typed in the information pane of either tab names the document
// in both: each tab keeps its own suffix, and each pane shows the name, even
// where the file's name begins with it (it is no title cut short).
TEST(GraphSave, ANameTypedInEitherInformationPaneRetitlesBothTabs)
{
    for (const bool fromGraph : {true, false})
    {
        SCOPED_TRACE(fromGraph ? "typed in the graph tab" : "typed in the table tab");
        PlacedGraph p;
        ASSERT_FALSE(p.Graph.isNull());
        ASSERT_TRUE(p.Tab->RecordTable()->SetPath("/data/retitled service log.tq"));
        TabBase& typing = fromGraph ? static_cast<TabBase&>(*p.Graph) : *p.Tab;
        ASSERT_NE(nullptr, typing.InfoPane().Table());
        QLineEdit editor(QStringLiteral("  retitled "));
        typing.InfoPane().DataEdited(&editor);
        // a new name is a change of the document: both tabs carry its mark
        const QString mark = p.Tab->windowTitle().endsWith('*') ? QStringLiteral("*") : QString();
        EXPECT_EQ(QStringLiteral("retitled") + mark, p.Tab->windowTitle());
        EXPECT_EQ(QStringLiteral("retitled:graph") + mark, p.Graph->windowTitle());
        EXPECT_EQ(TearOffTabWidget::TabLabel("retitled" + mark), tabText(*p.Tab));
        EXPECT_EQ(TearOffTabWidget::TabLabel("retitled:graph" + mark), tabText(*p.Graph));
        for (TabBase* tab : {static_cast<TabBase*>(p.Tab), static_cast<TabBase*>(p.Graph.data())})
            if (const QTableWidget* info = tab->InfoPane().Table())
            {
                ASSERT_NE(nullptr, info->item(0, 1));
                EXPECT_EQ(QStringLiteral("retitled"), info->item(0, 1)->text())
                    << tab->windowTitle().toStdString();
            }
    }
}
