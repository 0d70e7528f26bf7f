// The tab's columns command: the columns dialog of the replaceable
// interface, and what the tab rebuilds for each of its results.
#include "Fields.h"
#include "PrefData.h"
#include "ScriptedShell.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TqTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Three records with Seq 26, 27 and 28, shown in the columns Seq and TEXT. The caller owns the
// tab, and the tab takes over the table's reference. A shell must be installed before the call.
TabTable* tabOverSeqAndText()
{
    auto* table = new TqTable("/data/columns.tq", "columns", prefTqTable);
    for (int i = 0; i < 3; ++i)
    {
        TqdRecord* r = table->NewRecord();
        const char* strings[TQFLD_Nums] = {"", "", "", "", "", "", "", "", "", ""};
        strings[TQFLD_TEXT] = "text";
        r->SetTextValues(strings, nullptr);
        r->Seq = 26 + i;
        r->ProcessLine4Client(false);
    }
    // The number format belongs to the table's preferences, while the choice and order of columns
    // below belong to the tab's.
    table->Prefs.Fields.format[FIELD_SEQ] = FIELDFORMAT_INT;
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    prefs.Fields.Count = 2;
    prefs.Fields.Field[0] = FIELD_SEQ;
    prefs.Fields.Field[1] = FIELD_TEXT;
    auto* tab = new TabTable(table, &prefs, nullptr);
    tab->PostConstruct();
    return tab;
}

// Asks the tab for its model at each call, so after a rebuild it reads the new one.
QStringList row0(const TabTable& tab)
{
    QStringList cells;
    for (int c = 0; c < tab.TableModel()->columnCount(); ++c)
        cells << tab.TableModel()->data(tab.TableModel()->index(0, c), Qt::DisplayRole).toString();
    return cells;
}
} // namespace

TEST(TabColumns, TheDialogEditsTheTabsColumnsAndTheTablesFormats)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab(tabOverSeqAndText());
    shell.FieldsAnswers << [&](PrefTableFields* columns, PrefTqTableFields* formats)
    {
        // Comparing addresses shows that the dialog gets the live settings and not copies: what it
        // writes there is in place before it returns.
        EXPECT_EQ(&tab->ViewPrefs().Fields, columns);
        EXPECT_EQ(&tab->RecordTable()->Prefs.Fields, formats);
        return 0;
    };
    tab->onEditColumns();
    EXPECT_EQ(QStringList{"F:columns"}, shell.Boxes);
}

// Each result rebuilds what it names: a new model for any change, the
// display strings and the log line only for a new format.
TEST(TabColumns, EachResultRebuildsWhatItNames)
{
    const QString logLine = QStringLiteral("Document \"columns\": refreshing data due to format change");
    const struct
    {
        // Bit 1 stands for new columns and bit 2 for a new format, so 3 is both.
        int Result;
        bool NewColumns, NewFormat;
        QStringList Row;
    } cases[] = {
        {0, false, false, {"26", "text"}},
        {1, true, false, {"text", "26", "0"}},
        {2, false, true, {"0x1A", "text"}},
        {3, true, true, {"text", "0x1A", "0"}},
    };
    for (const auto& c : cases)
    {
        ScriptedShell shell;
        std::unique_ptr<TabTable> tab(tabOverSeqAndText());
        // Kept only to compare addresses; it must not be used after the command, which may have
        // replaced the model.
        const TabTableModel* before = tab->TableModel();
        shell.FieldsAnswers << [&](PrefTableFields* columns, PrefTqTableFields* formats)
        {
            // The scripted dialog changes exactly what its result will name. Three columns replace
            // the two, which adds the level as the third cell.
            if (c.NewColumns) *columns = PrefTableFields{3, {FIELD_TEXT, FIELD_SEQ, FIELD_LEVEL}};
            if (c.NewFormat) formats->format[FIELD_SEQ] = FIELDFORMAT_HEX;
            return c.Result;
        };
        tab->onEditColumns();
        EXPECT_EQ(c.Row, row0(*tab)) << c.Result;
        EXPECT_EQ(c.Result != 0, tab->TableModel() != before) << c.Result;
        EXPECT_EQ(c.NewFormat, shell.SystemLog.contains(logLine)) << c.Result;
        EXPECT_EQ(c.NewFormat, shell.StatusBar.contains(logLine)) << c.Result;
    }
}
