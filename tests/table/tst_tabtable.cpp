// The first cut of the table tab: its model over a real table, the view's
// settings, names of new documents and the title cut.
#include "ErrCodes.h"
#include "Fields.h"
#include "PrefData.h"
#include "ScriptedShell.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "TqTable.h"

#include <QHeaderView>

#include <gtest/gtest.h>

namespace
{
// A table of n records whose TEXT is "row <i>" and whose first record has
// error type 3.
TqTable* tableOf(int n, const char* text = nullptr)
{
    auto* table = new TqTable("/data/run.tq", "run", prefTqTable);
    for (int i = 0; i < n; ++i)
    {
        TqdRecord* r = table->NewRecord();
        const std::string t = text ? text : "row " + std::to_string(i);
        const char* strings[TQFLD_Nums] = {"", "", "", "", "", "", "", "", "", ""};
        strings[TQFLD_TEXT] = t.c_str();
        r->SetTextValues(strings, nullptr);
        r->ProcessLine4Client(false);
        r->Error = i == 0 ? 3 : 0;
    }
    return table;
}

TabTable* tabOver(TqTable* table, std::initializer_list<int> columns)
{
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    int i = 0;
    for (int c : columns)
        prefs.Fields.Field[i++] = c;
    prefs.Fields.Count = i;
    auto* tab = new TabTable(table, &prefs, nullptr);
    tab->PostConstruct();
    return tab;
}
} // namespace

TEST(TabTableModel, HeaderDataAsTheUserSeesIt)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab(tabOver(tableOf(3), {FIELD_STIME, FIELD_SEQ, -1, 25, FIELD_TEXT}));
    TabTableModel& model = *tab->Model;
    const struct
    {
        int Section;
        Qt::Orientation Orientation;
        int Role;
        QVariant Expected;
    } cases[] = {
        {0, Qt::Horizontal, Qt::DisplayRole, "Server Time"},
        {1, Qt::Horizontal, Qt::ToolTipRole, "Seq#"},
        {2, Qt::Horizontal, Qt::DisplayRole, "None"},
        {3, Qt::Horizontal, Qt::DisplayRole, "INCORRECT VALUE"},
        {0, Qt::Horizontal, Qt::FontRole, QVariant()},
        {0, Qt::Vertical, Qt::DisplayRole, "1"},
        {2, Qt::Vertical, Qt::DisplayRole, "3"},
        {0, Qt::Vertical, Qt::ToolTipRole, "Error: FuncLeaveUnexpected"},
        {1, Qt::Vertical, Qt::ToolTipRole, QVariant()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Expected, model.headerData(c.Section, c.Orientation, c.Role))
            << c.Section << " " << c.Role;
    EXPECT_EQ("None", TabTableModel::ErrorToolTip(-1).mid(7));
    EXPECT_EQ("Error: INCORRECT VALUE", TabTableModel::ErrorToolTip(7));
    EXPECT_EQ(QString(), TabTableModel::ErrorToolTip(0));
}

TEST(TabTableModel, DataReadsTheDisplayStringsAndSkipsBadColumns)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab(tabOver(tableOf(3), {-1, FIELD_TEXT, 25, 1000}));
    TabTableModel& model = *tab->Model;
    EXPECT_EQ(3, model.rowCount());
    EXPECT_EQ(4, model.columnCount());
    EXPECT_EQ("row 2", model.data(model.index(2, 1)));
    EXPECT_FALSE(model.data(model.index(2, 1), Qt::EditRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid()) << "column field -1";
    EXPECT_FALSE(model.data(model.index(0, 2)).isValid()) << "column field 25";
    EXPECT_FALSE(model.data(model.index(0, 3)).isValid());
    EXPECT_EQ(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren,
              model.flags(model.index(0, 1)));
}

TEST(TabTableModel, TextIsUtf8WithLatin1Fallback)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> utf8(tabOver(tableOf(1, "gr\xc3\xbc\xc3\x9f"), {FIELD_TEXT}));
    EXPECT_EQ(QString::fromUtf8("grüß"), utf8->Model->data(utf8->Model->index(0, 0)));
    std::unique_ptr<TabTable> latin(tabOver(tableOf(1, "gr\xfc\xdf"), {FIELD_TEXT}));
    EXPECT_EQ(QString::fromUtf8("grüß"), latin->Model->data(latin->Model->index(0, 0)));
}

TEST(TabTable, ViewOfATableOfNoRows)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab(tabOver(tableOf(0), {FIELD_TEXT}));
    EXPECT_EQ(0, tab->Model->rowCount());
    tab->JumpToHome();
    tab->JumpToEnd();
    EXPECT_EQ(-1, tab->Table->Prefs.CurPossition);
    EXPECT_EQ(tab->View, tab->centralWidget());
    EXPECT_TRUE(tab->View->objectName().startsWith("TabView"));
    EXPECT_EQ(tab->objectName().mid(9), tab->View->objectName().mid(7));
    EXPECT_EQ(QAbstractItemView::NoSelection, tab->View->selectionMode());
    QHeaderView* rows = tab->View->verticalHeader();
    EXPECT_EQ(18, rows->defaultSectionSize());
    EXPECT_EQ(QHeaderView::Fixed, rows->sectionResizeMode(0));
    EXPECT_EQ(PrefGlobal::Fonts[4], rows->font());
    EXPECT_EQ(PrefGlobal::Fonts[0], tab->View->font());
}

TEST(TabTable, ClosingReleasesTheTableAndKeepsThePartialMark)
{
    ScriptedShell shell;
    TqTable* table = tableOf(5);
    table->SetPartial(true);
    table->AddRef();
    {
        std::unique_ptr<TabTable> tab(tabOver(table, {FIELD_TEXT}));
        EXPECT_TRUE(tab->Table->IsPartial());
        tab->JumpToEnd();
        EXPECT_EQ(4, table->Prefs.CurPossition);
        EXPECT_EQ(2, table->RefCount);
    }
    EXPECT_EQ(1, table->RefCount);
    table->Release();
}

TEST(TabBase, NewDocumentNames)
{
    const struct
    {
        QStringList Titles;
        const char* Expected;
    } cases[] = {{{}, "New1"},
                 {{"New1", "New7", "Newer"}, "New8"},
                 {{"System Log", "Debug", "run(1)"}, "New1"},
                 {{"New", "New2x"}, "New3"},
                 {{"New99999999999999"}, "New1000000000"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.Expected, TabBase::NewDocumentName(c.Titles)) << c.Titles.join(',').toStdString();
}

TEST(TqTable, SetTitleCutsOnACharacterBoundary)
{
    TqTable table(nullptr, "x", prefTqTable);
    table.SetTitle("short(1)");
    EXPECT_STREQ("short(1)", table.Title());
    const std::string ascii(60, 'a');
    table.SetTitle(ascii.c_str());
    EXPECT_EQ(49u, strlen(table.Title()));
    // 24 two-byte characters are 48 bytes; the 25th would end at byte 50
    std::string umlauts;
    for (int i = 0; i < 30; ++i)
        umlauts += "\xc3\xbc";
    table.SetTitle(umlauts.c_str());
    EXPECT_EQ(48u, strlen(table.Title()));
    table.SetTitle(nullptr);
    EXPECT_STREQ("", table.Title());
}
