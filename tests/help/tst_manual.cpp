// The manual cannot drift from the program: every search expression it shows
// is run on its own sample log, with the Match Case it states, and must find
// the rows it names, and every
// script it shows runs through the script tool with the output it shows.

#include "DocLoader.h"
#include "DocLoaderProgress.h"
#include "DocumentType.h"
#include "ManualExamples.h"
#include "PrefData.h"
#include "PrefTable.h"
#include "ScriptedShell.h"
#include "TqTable.h"
#include "TqTableSearch.h"
#include "row_numbers.h"
#include "run_command.h"
#include "temp_dir.h"

#include "FieldText.h"
#include "Fields.h"
#include "ImportFormat.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace
{

// "none", "all", or 1-based row numbers separated by blanks, as 0-based view
// rows of a table of `rows` rows.
std::vector<int32_t> rowsNamed(const std::string& finds, int rows)
{
    std::vector<int32_t> named;
    if (finds == "all")
        for (int i = 0; i < rows; ++i)
            named.push_back(i);
    else if (finds != "none")
    {
        std::istringstream in(finds);
        for (int row; in >> row;)
            named.push_back(row - 1);
    }
    return named;
}

// How the manual writes the rows an example finds: "2, 3", "nothing" or
// "every row".
std::string shownRows(const std::string& finds)
{
    if (finds == "none") return "nothing";
    if (finds == "all") return "every row";
    std::string shown = finds;
    for (size_t at = shown.find(' '); at != std::string::npos; at = shown.find(' ', at + 2))
        shown.replace(at, 1, ", ");
    return shown;
}

class ManualSearches : public testing::Test
{
protected:
    vtltest::TempDir Dir;
    ScriptedShell Shell;
    DocLoaderProgress Silent;
    TqTable* Table = nullptr;

    void SetUp() override
    {
        PrefGlobal::Reset();
        DocLoaderProgress::Install(&Silent);
    }
    void TearDown() override
    {
        if (Table) Table->Release();
        DocLoaderProgress::Install(nullptr);
        PrefGlobal::Reset();
    }

    // The manual's sample file of that name, opened as the program opens it
    // (by its extension), or with the import format of that index.
    void LoadSample(const std::string& name, int type = DOC_TYPE_NONE)
    {
        const QString path = WriteSample(name);
        ASSERT_FALSE(path.isEmpty()) << "no sample " << name << " in the manual";
        if (type == DOC_TYPE_NONE) type = ChooseDocumentType(path, ImportMaskOnly, DOC_TYPE_NONE).Type;
        ASSERT_NE(DOC_TYPE_NONE, type);
        if (Table) Table->Release();
        DocLoader loader(QFileInfo(path), type);
        ASSERT_TRUE(loader.Load(-1));
        Table = loader.TakeTable();
    }

    // The manual's sample file of that name, written into the test's
    // directory; its path, or empty when the manual has no such sample.
    QString WriteSample(const std::string& name)
    {
        bool found = false;
        for (const MarkedExample& sample : markedExamples(Pages, "pre", "example-log"))
            if (sample.Attributes.count("name") && sample.Attributes.at("name") == name)
            {
                vtltest::writeFile(Dir.Path + "/" + name, sample.Text);
                found = true;
            }
        return found ? QString::fromStdString(Dir.Path + "/" + name) : QString();
    }
};

// A one-delimiter format of the field names, in order, cutting at commas.
ImportFormatData commaFormat(const std::string& name, const std::vector<std::string>& fields)
{
    ImportFormatData format;
    format.Name = name;
    format.Extension = "csv";
    format.Mode = 0;
    format.Delimiter = ",";
    format.Visual = 2;
    for (size_t i = 0; i < fields.size(); ++i)
        format.Fields.push_back({fields[i], static_cast<int>(i), std::string()});
    return format;
}

// The format a table of the manual shows: its rows are field, expression;
// a one-delimiter format's only name a field, and the table names the
// delimiter.
ImportFormatData formatShown(const MarkedExample& table)
{
    const auto rows = tableCells(table.Text);
    const auto mode = table.Attributes.find("mode");
    if (mode != table.Attributes.end())
    {
        EXPECT_EQ("one-delimiter", mode->second);
        std::vector<std::string> fields;
        for (size_t i = 1; i < rows.size(); ++i)
            fields.push_back(rows[i].at(0));
        ImportFormatData format = commaFormat(table.Attributes.at("name"), fields);
        format.Delimiter = table.Attributes.at("delimiter");
        return format;
    }
    ImportFormatData format;
    format.Name = table.Attributes.at("name");
    format.Extension = "csv";
    format.Mode = 1;
    format.Visual = 2;
    for (size_t i = 1; i < rows.size(); ++i)
        format.Fields.push_back({rows[i].at(0), static_cast<int>(i - 1), rows[i].at(1)});
    return format;
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

} // namespace

TEST_F(ManualSearches, EveryExpressionFindsTheRowsTheManualNames)
{
    LoadSample("sample.log");
    ASSERT_EQ(6, Table->Size);
    // The page tells the reader that a new tab searches with Match Case on;
    // so does the program.
    EXPECT_TRUE(PrefTable().SearchMatchCase);
    EXPECT_NE(std::string::npos, vtltest::readFile(Pages + "/searching.html").find("is on in a new tab"));
    const std::vector<MarkedExample> examples = markedExamples(Pages, "code", "example-expr");
    // The searching page alone shows more than this; an empty list would
    // test nothing.
    ASSERT_GE(examples.size(), 30u);
    for (const MarkedExample& e : examples)
    {
        SCOPED_TRACE(e.Page + ": " + e.Text);
        ASSERT_TRUE(e.Attributes.count("finds") || e.Attributes.count("error"))
            << "an example without a result";
        // Each example is run with the Match Case it states; the page says
        // that a new tab has it on, so one that needs it off says so.
        ASSERT_TRUE(e.Attributes.count("case")) << "an example without its Match Case";
        const std::string matchCaseText = e.Attributes.at("case");
        ASSERT_TRUE(matchCaseText == "on" || matchCaseText == "off") << matchCaseText;
        const bool matchCase = matchCaseText == "on";
        if (!matchCase)
        {
            EXPECT_NE(std::string::npos, e.Row.find("Match Case off")) << "the reader is not told: " << e.Row;
        }
        TqTableSearch search;
        int mode = TqTableSearch::SEARCH_AUTO;
        ASSERT_EQ(1, search.SearchSetExpression(*Table, e.Text.c_str(), matchCase, mode))
            << search.LastError();
        std::vector<ViewIndex> matched;
        const int result = search.SearchAll(*Table, matched);
        const std::vector<int32_t> rows = vtltest::rowNumbers(matched);
        // The reader sees the result in the cell beside the example.
        const std::string shown = e.Attributes.count("error") ? "\"" + e.Attributes.at("error") + "\""
                                                              : shownRows(e.Attributes.at("finds"));
        if (!e.NextCell.empty())
        {
            EXPECT_TRUE(e.NextCell == shown || e.NextCell.rfind(shown + ":", 0) == 0)
                << "the manual shows " << e.NextCell << " for " << shown;
        }
        if (e.Attributes.count("error"))
        {
            EXPECT_EQ(TqTableSearch::GAVE_UP, result);
            EXPECT_EQ(e.Attributes.at("error"), search.LastError());
            continue;
        }
        std::string found;
        for (int32_t row : rows)
            found += std::to_string(row + 1) + " ";
        EXPECT_EQ(rowsNamed(e.Attributes.at("finds"), Table->Size), rows) << "found: " << found;
    }
}

// Each script is followed in its page by the output it prints, and by the
// files it writes; the tool runs it as the program does and prints one line
// per print.
TEST(ManualScripts, EveryScriptPrintsWhatTheManualShows)
{
    const std::vector<MarkedExample> scripts = markedExamples(Pages, "pre", "example-script");
    const std::vector<MarkedExample> outputs = markedExamples(Pages, "pre", "example-output");
    const std::vector<MarkedExample> files = markedExamples(Pages, "pre", "example-file");
    ASSERT_GE(scripts.size(), 3u);
    ASSERT_EQ(scripts.size(), outputs.size());
    size_t filesCompared = 0;
    for (size_t i = 0; i < scripts.size(); ++i)
    {
        SCOPED_TRACE(scripts[i].Page + ": script " + std::to_string(i + 1));
        ASSERT_EQ(scripts[i].Page, outputs[i].Page);
        vtltest::TempDir dir;
        vtltest::writeFile(dir.Path + "/example.js", scripts[i].Text);
        const vtltest::CommandRun run = vtltest::runCommand("cd " + vtltest::shellQuote(dir.Path) + " && " +
                                                            TQSCRIPT_PATH + " example.js 2>&1");
        EXPECT_EQ(outputs[i].Text + "# completed\n", run.Out);
        EXPECT_EQ(0, run.Status);
        for (const MarkedExample& file : files)
            if (file.Attributes.at("script") == scripts[i].Attributes.at("name"))
            {
                EXPECT_EQ(file.Text, vtltest::readFile(dir.Path + "/" + file.Attributes.at("name")))
                    << file.Attributes.at("name");
                ++filesCompared;
            }
    }
    EXPECT_EQ(files.size(), filesCompared);
    EXPECT_GE(filesCompared, 1u);
}

// The worked examples of the import page: the rows of each format read the
// manual's sample file into the records the manual shows. A predefined
// format shown there must be the program's own.
TEST_F(ManualSearches, EveryFormatReadsItsSampleIntoTheRecordsShown)
{
    const std::vector<MarkedExample> formats = markedExamples(Pages, "table", "example-format");
    const std::vector<MarkedExample> records = markedExamples(Pages, "table", "example-records");
    ASSERT_GE(formats.size(), 2u);
    int compared = 0;
    for (const MarkedExample& shown : formats)
    {
        SCOPED_TRACE(shown.Page + ": format " + shown.Attributes.at("name"));
        const ImportFormatData format = formatShown(shown);
        int type = -1;
        for (size_t i = 0; i < PrefGlobal::ImportModesList.size(); ++i)
            if (PrefGlobal::ImportModesList[i].Name == format.Name) type = static_cast<int>(i);
        if (type >= 0)
        {
            const ImportFormatData& own = PrefGlobal::ImportModesList[type];
            ASSERT_EQ(own.Fields.size(), format.Fields.size());
            for (size_t i = 0; i < own.Fields.size(); ++i)
            {
                EXPECT_EQ(own.Fields[i].Name, format.Fields[i].Name);
                EXPECT_EQ(own.Fields[i].Expression, format.Fields[i].Expression);
            }
        }
        else
        {
            PrefGlobal::ImportModesList.push_back(format);
            type = static_cast<int>(PrefGlobal::ImportModesList.size()) - 1;
        }
        const std::string sample = shown.Attributes.at("sample");
        LoadSample(sample, type);
        ASSERT_TRUE(Table);
        for (const MarkedExample& expected : records)
        {
            if (expected.Attributes.at("sample") != sample) continue;
            const auto rows = tableCells(expected.Text);
            ASSERT_EQ(static_cast<size_t>(Table->RecordCount) + 1, rows.size());
            char text[FIELDTEXT_MAX];
            for (size_t c = 0; c < rows[0].size(); ++c)
            {
                const int field = fieldFromKey(rows[0][c].c_str());
                ASSERT_GE(field, 0) << rows[0][c];
                for (size_t r = 1; r < rows.size(); ++r)
                    EXPECT_EQ(rows[r].at(c),
                              Table->GetRecordByOriginalIndex(OriginalIndex(static_cast<int>(r - 1)))
                                  .DisplayText(field, text))
                        << rows[0][c] << " of row " << r;
            }
            ++compared;
        }
    }
    EXPECT_EQ(compared, 3);
}

// The reason of a bad line the import page quotes is the one the program
// gives, in the box of the failed load as well.
TEST_F(ManualSearches, EveryBadLineReasonIsTheOneTheLoadGives)
{
    const std::vector<MarkedExample> reasons = markedExamples(Pages, "span", "example-reason");
    ASSERT_GE(reasons.size(), 1u);
    for (const MarkedExample& shown : reasons)
    {
        SCOPED_TRACE(shown.Page + ": " + shown.Text);
        PrefGlobal::ImportModesList.push_back(commaFormat("Reason", words(shown.Attributes.at("fields"))));
        const QString path = WriteSample(shown.Attributes.at("sample"));
        ASSERT_FALSE(path.isEmpty());
        DocLoader loader(QFileInfo(path), static_cast<int>(PrefGlobal::ImportModesList.size()) - 1);
        EXPECT_FALSE(loader.Load(-1));
        EXPECT_EQ(shown.Text, loader.BadLines().First().toStdString());
        EXPECT_TRUE(Shell.Boxes.contains("W:Too many errors while reading " + path + "\n" +
                                         QString::fromStdString(shown.Text)))
            << Shell.Boxes.join(" | ").toStdString();
        PrefGlobal::ImportModesList.pop_back();
    }
}

// The messages of refused files the import page quotes are the program's
// own, with FILE and NAME in place of the file and the format.
TEST(ManualImport, EveryRefusalIsQuotedAsTheProgramSaysIt)
{
    // a quoted text may be broken over two lines of the page's source
    std::string page = decodeEntities(vtltest::readFile(Pages + "/import.html"));
    std::replace(page.begin(), page.end(), '\n', ' ');
    for (const TqTextRefusal refusal :
         {TqTextRefusal::NotText, TqTextRefusal::Compressed, TqTextRefusal::NoLineMatches})
    {
        const std::string text = DocLoaderRefusalText(refusal, "FILE", "NAME").toStdString();
        EXPECT_NE(std::string::npos, page.find('"' + text + '"')) << text;
    }
    const std::string tooMany = DocLoaderTooManyErrorsText("FILE", DocLoaderBadLines()).toStdString();
    EXPECT_NE(std::string::npos, page.find('"' + tooMany + '"')) << tooMany;
}
