// The plain-text layout of copied rows, the clipboard's plain text, and the
// TXT and CSV exports with their failures.
#include "ScriptedShell.h"
#include "SelFilterFixture.h"
#include "TabOutlinePane.h"
#include "TableTextExport.h"
#include "TextLayout.h"
#include "VtlGlobals.h"
#include "file_size_limit.h"
#include "temp_dir.h"
#include "TabTestPeer.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>

#include <algorithm>

#include <gtest/gtest.h>

using namespace selfilter;

namespace
{
QString readFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    // A file that cannot be opened gives a marker and not an empty string, so that a missing file
    // differs from an empty one in a failed comparison.
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

void writeFile(const std::string& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path));
    // The assertion leaves only this helper, not the test that called it. The file is flushed and
    // closed when the QFile goes out of scope.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

std::unique_ptr<TabTable> tabWithColumns(TqTable* table, std::initializer_list<int> fields, bool rowNumbers)
{
    // A copy is changed, so the global defaults stay as they are for the tests after this one.
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    prefs.Fields.Count = 0;
    for (int f : fields)
        prefs.Fields.Field[prefs.Fields.Count++] = f;
    prefs.ExportRowNumbColumn = rowNumbers;
    prefs.IndentText = true;
    std::unique_ptr<TabTable> tab(new TabTable(table, &prefs, nullptr));
    tab->PostConstruct();
    return tab;
}

// A call, its function-enter and -leave rows around one line.
TqTable* nestedTable()
{
    // The second row enters the function and the fourth leaves it, so the line between them is one
    // level deeper.
    auto* table = new TqTable("/data/run.tq", "run", prefTqTable);
    addRecord(*table, Rec{"start", 7});
    addRecord(*table, Rec{"enter", 7, 0x2, "Outer"});
    addRecord(*table, Rec{"inside é", 7, 0, "Outer"});
    addRecord(*table, Rec{"leave", 7, 0x4, "Outer"});
    return table;
}
} // namespace

TEST(TextLayout, JustifiesByCharactersAndNeverCuts)
{
    // Width counts characters, not bytes: each é is two bytes in the source but one place in the
    // column.
    EXPECT_EQ(PadRight("éé", 4), "éé  ");
    EXPECT_EQ(PadLeft("ab", 4), "  ab");
    EXPECT_EQ(PadRight("abcdef", 3), "abcdef");
    // The first character lies outside the basic plane and takes two UTF-16 units, so the QString
    // has size 3 but two characters. Cutting to one must keep both units of the pair.
    const QString wide = QString::fromUcs4(U"\U0001F600x");
    EXPECT_EQ(CharCount(wide), 2);
    EXPECT_EQ(CutTo(wide, 1), QString::fromUcs4(U"\U0001F600"));
    const struct
    {
        bool On;
        int Rows;
        // Switched off, the column takes no room. Otherwise it fits the digits of the row count
        // and has at least 5 places.
        int Width;
    } widths[] = {{false, 120000, 0}, {true, 99, 5}, {true, 99999, 5}, {true, 123456, 6}};
    for (const auto& w : widths)
        EXPECT_EQ(RowNumberWidth(w.On, w.Rows), w.Width) << w.Rows;
}

TEST(TextLayout, HeaderCentresTitlesInTheirWidths)
{
    TextLayout layout;
    // TID: 12 + 2 = 14 for "TID" (odd difference: the extra blank right),
    // Seq#: 10 + 2 for 4 characters, an invalid id as "None" in 2
    layout.Fields = {FIELD_TID, FIELD_SEQ, -1};
    // Of the 11 blanks around "TID" five go left and six right. "Seq#" has 8, four on each side,
    // and "None" is cut to its two places as "No".
    EXPECT_EQ(layout.Header(), "     TID      " + QString("    Seq#    ") + "No");
    layout.Fields = {FIELD_TIME};
    layout.NormalizeTime = false;
    // The two blanks between columns count here too: 30 + 2 for absolute time, and 18 + 2 = 20
    // below for relative time.
    EXPECT_EQ(layout.Header().size(), 32);
    layout.NormalizeTime = true;
    EXPECT_EQ(layout.Header(), "        Time        ");
}

TEST(TextLayout, NestedRowsAndTheClipboardText)
{
    ScriptedShell shell;
    TqTable* table = nestedTable();
    auto tab = tabWithColumns(table, {FIELD_TEXT, FIELD_TID}, true);
    // two ranges: a header and their rows one after the other
    tab->OutlinePane().SelectedRanges() = {{2, 3, 0, 0}, {0, 1, 0, 0}};
    tab->CopyRangesToTxt();
    const QString text = QApplication::clipboard()->text();
    const QStringList lines = text.split('\n');
    // A header, four rows and the empty piece after the last line break.
    ASSERT_EQ(lines.size(), 6) << text.toStdString();
    const QString pad = QString(90, ' ');
    // Brings a text to the full 90 characters of its column, so the whole line can be compared and
    // not just its start.
    auto textCell = [&](const QString& t) { return (t + pad).left(90); };
    const QString tid = QString(11, ' ') + "7";
    // Five blanks stand over the row numbers. The text column is 90 + 2 wide, which leaves 88
    // blanks around "Text", 44 on each side.
    EXPECT_EQ(lines[0], QString(5, ' ') + QString(44, ' ') + "Text" + QString(44, ' ') + "     TID      ");
    // The ranges come out in the order given, so rows 3 and 4 precede 1 and 2. Rows that enter or
    // leave a function show its name behind a mark in place of their text, and the line inside is
    // indented by four.
    const QStringList expected = {
        "    3 " + textCell("    inside é") + "  " + tid + "  ",
        "    4 " + textCell("   «Outer") + "  " + tid + "  ",
        "    1 " + textCell("start") + "  " + tid + "  ",
        "    2 " + textCell("   »Outer") + "  " + tid + "  ",
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i + 1].toStdString(), expected[i].toStdString()) << i;
    EXPECT_EQ(lines[5], "");
}

TEST(TextExport, TxtAndCsvOfThreeRows)
{
    ScriptedShell shell;
    vtltest::TempDir dir;
    auto* table = new TqTable("/data/run.tq", "run", prefTqTable);
    // The blanks around this text tell the two formats apart: TXT keeps them, CSV trims them.
    addRecord(*table, Rec{"  plain  "});
    addRecord(*table, Rec{"a, b"});
    addRecord(*table, Rec{"\"quoted\" and \"inner\""});
    auto tab = tabWithColumns(table, {FIELD_TEXT, FIELD_TID}, false);
    const std::string txt = dir.Path + "/out.txt";
    EXPECT_TRUE(tab->TextExport().WriteTxtFile(QString::fromStdString(txt), false));
    const QStringList lines = readFile(txt).split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QString(44, ' ') + "Text"));
    // Two of the three blanks belong to the text. The first is the one that follows the row
    // number, and it stays when that column is off.
    EXPECT_TRUE(lines[1].startsWith("   plain  "));
    ASSERT_FALSE(shell.StatusBar.isEmpty());
    EXPECT_EQ(shell.StatusBar.last(),
              QStringLiteral("File \"%1\" with 3 records created").arg(QString::fromStdString(txt)));

    const std::string csv = dir.Path + "/out.csv";
    tab->TextExport().WriteCsvFile(QString::fromStdString(csv), false);
    // The CSV has no header line. A field that must be quoted has its own quotes doubled, so the
    // text that starts with one begins with three.
    EXPECT_EQ(readFile(csv), "plain,1\n\"a, b\",1\n\"\"\"quoted\"\" and \"\"inner\"\"\",1\n");

    // the row-number column and a filter: the rows in view only
    table->SelRangeSet(1, 2, true, 0xFF0000);
    // Turns the two selected rows into the filter, so that only they remain in view.
    table->Selected2Filter();
    TabTestPeer::ChangeablePrefs(*tab).ExportRowNumbColumn = true;
    EXPECT_TRUE(tab->TextExport().WriteTxtFile(QString::fromStdString(txt), false));
    const QStringList filtered = readFile(txt).split('\n');
    // A header, the two rows in view and the empty end. The second record of the table is numbered
    // 1, because numbers count the rows in view.
    ASSERT_EQ(filtered.size(), 4);
    EXPECT_TRUE(filtered[1].startsWith("    1 a, b"));
}

TEST(TextExport, CsvQuotesOnlyWhatAReaderWouldSplit)
{
    const struct
    {
        const char* Value;
        const char* Written;
    } cases[] = {
        {"plain", "plain"},
        {"in\"side", "in\"side"},
        {"a,b", "\"a,b\""},
        {"\"lead", "\"\"\"lead\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"lf\nhere", "\"lf\nhere\""},
        {"both \" and ,", "\"both \"\" and ,\""},
        {"é{}\\", "é{}\\"},
    };
    // A comma, a line break or a leading quote calls for quoting. A quote further in does not by
    // itself, but it is doubled once something else forces the quotes.
    for (const auto& c : cases)
        EXPECT_EQ(CsvQuote(QString::fromUtf8(c.Value)), QString::fromUtf8(c.Written)) << c.Value;
}

TEST(TextExport, AFailedWriteKeepsTheOldFile)
{
    ScriptedShell shell;
    vtltest::TempDir dir;
    // Enough rows that the export in either format outgrows the 4096 bytes allowed below.
    auto tab = tabWithColumns(tableOf(3000), {FIELD_TEXT}, true);
    for (const bool txt : {true, false})
    {
        const std::string path = dir.Path + (txt ? "/old.txt" : "/old.csv");
        writeFile(path, "previous");
        shell.StatusBar.clear();
        shell.Boxes.clear();
        // The failed export asks once, so one answer is queued for each round.
        shell.Answers << QMessageBox::Ok;
        {
            // The limit holds for this block only, which lets the old file be read back and the
            // next one be written normally. If it were not in force the export would succeed and
            // the test would prove nothing.
            vtltest::FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.Holds());
            if (txt)
                EXPECT_FALSE(tab->TextExport().WriteTxtFile(QString::fromStdString(path), false));
            else
                tab->TextExport().WriteCsvFile(QString::fromStdString(path), false);
        }
        EXPECT_EQ(readFile(path), "previous") << txt;
        EXPECT_EQ(shell.Boxes,
                  QStringList({"W:Cannot write " + QString::fromStdString(path) + ": File too large"}))
            << txt << shell.Boxes.join('|').toStdString();
        EXPECT_FALSE(shell.StatusBar.join('|').contains("created")) << txt;
    }
}

namespace
{
const QMimeData& clipboardData()
{
    // The data belongs to the clipboard and may go away when its content changes, so ask again
    // after each copy and do not keep the reference.
    return *QApplication::clipboard()->mimeData(QClipboard::Clipboard);
}
} // namespace

TEST(RichCopy, EscapedColouredDocumentAndItsTwin)
{
    ScriptedShell shell;
    VtlGlobals::LoadPixmaps();
    // The copy information is global, so anything a former test left behind is dropped first. The
    // pictures must be loaded because the document embeds them.
    VtlGlobals::ReleaseCopyInfo();
    auto* table = new TqTable("/data/run.tq", "run", prefTqTable);
    addRecord(*table, Rec{"a{b}\\c é"});
    addRecord(*table, Rec{"bookmarked"});
    addRecord(*table, Rec{"error"});
    addRecord(*table, Rec{"enter", 1, 0x2, "F"});
    auto tab = tabWithColumns(table, {FIELD_TEXT}, true);
    // Two colours over two rows each. They follow black and white in the colour table and so get
    // the indexes 2 and 3 that the background checks below count.
    table->SelRangeSet(0, 1, true, 0xFF0000);
    table->SelRangeSet(2, 3, true, 0x0000FF);
    table->BookmarkSet(1, true);
    (*table)[2].Error = TqRecErrors::TidListBroken;
    tab->RowsCopyAll();
    const QByteArray rtf = clipboardData().data("text/rtf");
    ASSERT_FALSE(rtf.isEmpty());
    EXPECT_TRUE(rtf.startsWith("{\\rtf")) << rtf.left(40).constData();
    EXPECT_TRUE(rtf.endsWith("\n\\par}"));
    // RTF is written as plain ASCII, and é goes out as its number 233. Without the cast, bytes
    // above 127 would be negative where char is signed and would pass the comparison.
    EXPECT_TRUE(
        std::all_of(rtf.begin(), rtf.end(), [](char c) { return static_cast<unsigned char>(c) < 128; }));
    EXPECT_TRUE(rtf.contains("a\\{b\\}\\\\c \\u233?")) << rtf.constData();
    EXPECT_EQ(rtf.count("\n \\line "), 4);
    // black, white, then the two selection colours
    EXPECT_TRUE(rtf.contains("\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red255\\green0\\blue0;"
                             "\\red0\\green0\\blue255;"));
    EXPECT_EQ(rtf.count("\\chcbpat2 "), 2);
    EXPECT_EQ(rtf.count("\\chcbpat3 "), 2);
    // a type picture per row, the bookmark and error markers, the function picture
    EXPECT_EQ(rtf.count("{\\pict\\pngblip\\picscalex100\\picscaley100"), 4);
    EXPECT_EQ(rtf.count("{\\pict\\pngblip"), 4 + 2 + 1);

    const QStringList lines = clipboardData().text().split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith(QString(7, ' ')));
    // Here the text starts two places further right than in the plain-text copy, where one blank
    // follows the number.
    EXPECT_TRUE(lines[1].startsWith("    1   a{b}\\c é")) << lines[1].toStdString();
    EXPECT_TRUE(lines[4].startsWith("    4     »F")) << lines[4].toStdString();
    VtlGlobals::ReleaseCopyInfo();
    VtlGlobals::ReleasePixmaps();
}

TEST(RichCopy, TheLimitsCountTheRowsOfTheCopy)
{
    ScriptedShell shell;
    VtlGlobals::ReleaseCopyInfo();
    const struct
    {
        int Rows;
        bool Rtf;
        // 10000 rows is the last size that still gives rich text. One row more leaves only the
        // plain text, and at 100000 that is gone too.
        bool Text;
    } cases[] = {{10000, true, true}, {10001, false, true}, {100000, false, false}};
    for (const auto& c : cases)
    {
        auto tab = tabWithColumns(tableOf(c.Rows), {FIELD_TEXT}, false);
        // A known text is put in first, so a clipboard left alone can be told from one that was
        // filled.
        QApplication::clipboard()->setText("before");
        tab->RowsCopyAll();
        EXPECT_EQ(clipboardData().hasFormat("text/rtf"), c.Rtf) << c.Rows;
        EXPECT_EQ(clipboardData().text() != "before", c.Text) << c.Rows;
        // the record clipboard is filled whatever the size
        EXPECT_EQ(VtlGlobals::CopyInfo.Source, tab->RecordTable()) << c.Rows;
        if (c.Rows == 100000)
        {
            // two small outline ranges of that table still get their copy
            tab->OutlinePane().SelectedRanges() = {{5, 6, 0, 0}, {99999, 100005, 1, 0}};
            tab->CopyRangesToRtf();
            EXPECT_TRUE(clipboardData().hasFormat("text/rtf"));
            // The header and three rows. The first range gives two rows; the second runs past the
            // end of the table and gives only its one existing row, 99999.
            EXPECT_EQ(clipboardData().text().count('\n'), 1 + 3);
        }
        // The global source still points at this round's table, so it is cleared before the tab
        // goes away at the end of the block.
        VtlGlobals::ReleaseCopyInfo();
    }
}
