/*
 * Checks the INI model from text to text: input is parsed into sections and lines, queried and
 * changed through getters and setters, and written back in full or compact form. The parser tests
 * stay in memory, where parse() feeds the model, dump() shows it and rewrite() gives the written
 * text, so a case is mostly a pair of strings. The file tests run Construct, changes, Flush and
 * Destruct in a temporary directory. Modified links the two: a setter raises it when something
 * really changes, a successful write clears it, and a failed or refused one leaves it set.
 */
#include "capture_stderr.h"
#include "file_size_limit.h"
#include "inifile.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using Halvo::IniBase;
using Halvo::IniLine;
using Halvo::IniParser;
using Halvo::IniSection;

using vtltest::readFile;
using vtltest::TempDir;
using vtltest::writeFile;

namespace
{
// Reads from and writes to a std::string, without a capacity of its own.
class StringIo : public Halvo::TextIo
{
public:
    explicit StringIo(std::string text = "") : Text(std::move(text)) {}
    // Returns the next line with its line feed, or null at the end: "a=1\nb" gives "a=1\n", then
    // "b", then null. The pointer leads into Line and is good until the next call, which
    // overwrites it.
    char* ReadLine() override
    {
        if (Pos >= Text.size()) return nullptr;
        size_t end = Text.find('\n', Pos);
        end = end == std::string::npos ? Text.size() : end + 1;
        Line.assign(Text, Pos, end - Pos);
        Pos = end;
        return &Line[0];
    }
    void Write(char c) override { Text += c; }
    void Write(const char* data, size_t length) override { Text.append(data, length); }
    std::string Text;

protected:
    void WriteV(const char* format, va_list args) override
    {
        char buffer[4096];
        vsnprintf(buffer, sizeof buffer, format, args);
        Text += buffer;
    }

private:
    size_t Pos = 0;
    std::string Line;
};

void parse(IniParser& ini, const std::string& text)
{
    StringIo in(text);
    ini.Construct(in);
}

// Writing clears Modified, so a test has to look at that flag before it calls this.
std::string rewrite(IniParser& ini, bool compact)
{
    StringIo out;
    ini.Flush(out, compact, false);
    return out.Text;
}

// One full pass through a fresh parser. Feeding the result in again shows whether the written form
// is stable.
std::string rewriteText(const std::string& text, bool compact)
{
    IniParser ini;
    parse(ini, text);
    return rewrite(ini, compact);
}

// One line per model entry: "[name]sep|comment" for headers, "key|value|sep|comment"
// for key lines ("-" for null), "raw|text" and "comment|text" for the others.
std::vector<std::string> dump(const IniParser& ini)
{
    // Keeps null and empty apart: "k=v" has no comment and shows "-", while "k=v;" has an empty
    // one and shows nothing.
    auto field = [](const char* text) { return text ? std::string(text) : std::string("-"); };
    std::vector<std::string> lines;
    for (Halvo::DListEnt* s = ini.Sections.First; s; s = s->Next)
    {
        const IniSection& section = *static_cast<IniSection*>(s);
        // An opening "(" marks a section without a header line, so the unnamed section shows as
        // "(]|-".
        lines.push_back((section.HasHeader ? "[" : "(") + std::string(section.Name) + "]" +
                        (section.Comment ? std::string(1, static_cast<char>(section.CommentSep)) : "") + "|" +
                        field(section.Comment));
        for (Halvo::DListEnt* l = section.Lines.First; l; l = l->Next)
        {
            const IniLine& line = *static_cast<IniLine*>(l);
            if (line.IsComment())
                lines.push_back("comment|" + std::string(line.Key));
            else if (!line.Value)
                lines.push_back("raw|" + std::string(line.Key));
            else
                lines.push_back(std::string(line.Key) + "|" + line.Value + "|" +
                                (line.Comment ? std::string(1, static_cast<char>(line.CommentSep)) : "-") +
                                "|" + field(line.Comment));
        }
    }
    return lines;
}
} // namespace

TEST(IniParser, ClassifiesEveryKindOfLine)
{
    // The separator is the one character right behind the value, and the comment is what follows
    // it. In "k=a;b" that is the semicolon itself; in "k=a  ;b" it is the first blank, leaving "
    // ;b" as the comment. Value, separator and comment put together thus give back the original
    // text. A value that starts with a quote has no comment, a line that starts with one is not
    // split at "=", and "k=a=b" is split at the first "=".
    struct Case
    {
        const char* line;
        const char* model; // the line's entry in dump()
    } cases[] = {
        {"k=v", "k|v|-|-"},
        {"  k \t= \tv", "k|v|-|-"},
        {"x = 1 ; note", "x|1| |; note"},
        {"k=a;b", "k|a|;|b"},
        {"k=a  ;b", "k|a| | ;b"},
        {"k=a\x01 ;b", "k|a|\x01| ;b"},
        {"k=;c", "k||;|c"},
        {"k=  ;c", "k||;|c"},
        {"k=v;", "k|v|;|"},
        {"k=\"a;b\" ;x", "k|\"a;b\" ;x|-|-"},
        {"k=", "k||-|-"},
        {"=v", "|v|-|-"},
        {"k=a=b", "k|a=b|-|-"},
        {"k=v \t\r\n", "k|v|-|-"},
        {"k=v\xE4\xFC", "k|v\xE4\xFC|-|-"},
        {"k=v\x01\x1F", "k|v|-|-"},
        {";comment = 1", "comment|;comment = 1"},
        {"  raw text ", "raw|raw text"},
        {"\"1,0,find=me", "raw|\"1,0,find=me"},
        {"\x01", "raw|\x01"},
    };
    for (const Case& c : cases)
    {
        IniParser ini;
        parse(ini, std::string(c.line) + "\n");
        // The line stands before any header, so an unnamed section comes first in the dump.
        EXPECT_EQ(dump(ini), (std::vector<std::string>{"(]|-", c.model})) << c.line;
    }
}

TEST(IniParser, ClassifiesSectionHeaders)
{
    // Headers use the same separator and comment split as key lines. A missing bracket is
    // tolerated, text behind the bracket that is no comment is dropped, and a semicolon inside the
    // brackets ends the name: "[a;b]" is section "a" with the comment "b]".
    struct Case
    {
        const char* line;
        const char* model;
    } cases[] = {
        {"[A]", "[A]|-"},
        {"[A] ; about A", "[A] |; about A"},
        {"[A];c", "[A];|c"},
        {"[A]\t ;c", "[A]\t| ;c"},
        {"[no close", "[no close]|-"},
        {"[a;b]", "[a];|b]"},
        {"[]", "[]|-"},
        {"[A]tail", "[A]|-"},
    };
    for (const Case& c : cases)
    {
        IniParser ini;
        parse(ini, std::string(c.line) + "\n");
        EXPECT_EQ(dump(ini), std::vector<std::string>{c.model}) << c.line;
    }
}

TEST(IniParser, LinesBeforeTheFirstHeaderGoToTheUnnamedSection)
{
    IniParser ini;
    // Lines of white space alone leave no entry in the model, and reading does not count as a
    // change.
    parse(ini, "\n   \n\t\n;top\n[S]\nk=v\n");
    EXPECT_EQ(dump(ini), (std::vector<std::string>{"(]|-", "comment|;top", "[S]|-", "k|v|-|-"}));
    EXPECT_EQ(ini.Modified, 0);
}

TEST(IniParser, FullRewriteKeepsCommentsAndPlacesEmptyLines)
{
    // Empty lines are not kept from the input but placed anew, one after each section, and the
    // blanks around "=" go.
    EXPECT_EQ(rewriteText(";one\n;two\n[A]\nx = 1 ; note\n\n[B]\n", false),
              ";one\n;two\n\n[A]\nx=1 ; note\n\n[B]\n");

    // Comment lines that end a section belong to the next header: the empty
    // line goes before them; a section of comments only gets it at its end.
    EXPECT_EQ(rewriteText("[A] ; head\nk=v;c\n\"raw;line\n;about B\n;more\n[B]\n;only\n[C]\n", false),
              "[A] ; head\nk=v;c\n\"raw;line\n\n;about B\n;more\n[B]\n;only\n\n[C]\n");
}

TEST(IniParser, CompactRewriteLeavesOutEveryComment)
{
    // The semicolon in the quoted value is no comment and has to survive, as does the line without
    // a value.
    EXPECT_EQ(rewriteText(";one\n[A] ; head\nx = 1 ; note\n;c\nraw\n\n[B]\nk=\"q;q\"\n", true),
              "[A]\nx=1\nraw\n[B]\nk=\"q;q\"\n");
}

TEST(IniParser, GettersAreExactAndTakeTheFirstMatch)
{
    IniParser ini;
    parse(ini, "[S]\nKey=1\nKey=2\nraw\n[S]\nOther=3\n");
    EXPECT_STREQ(ini.GetStr("S", "Key"), "1");
    EXPECT_EQ(ini.GetStr("S", "key"), nullptr);
    EXPECT_EQ(ini.GetStr("s", "Key"), nullptr);
    EXPECT_EQ(ini.GetStr("S", "Other"), nullptr); // only in the second [S]
    EXPECT_EQ(ini.GetStr("S", "raw"), nullptr);   // a line without value
    int value = 0;
    EXPECT_TRUE(ini.GetInt("S", "Key", "%d", &value));
    EXPECT_EQ(value, 1);
    // A line without a value counts as not found for numbers too.
    EXPECT_FALSE(ini.GetInt("S", "raw", "%d", &value));

    // Setters look in the first section of the name, as getters do. Other exists only in the
    // second [S], so the first one gets a new line and the second keeps its 3.
    ini.SetStr("S", "Other", "4");
    EXPECT_EQ(rewrite(ini, true), "[S]\nKey=1\nKey=2\nraw\nOther=4\n[S]\nOther=3\n");
}

TEST(IniParser, SetStrChangesOnlyWhatDiffers)
{
    IniParser ini;
    parse(ini, "[S]\nk=value\n");
    // Held across the calls below: setting a value changes this entry and does not replace it.
    IniLine* line = ini.FindLine("S", "k");
    ASSERT_NE(line, nullptr);

    ini.SetStr("S", "k", "value");
    EXPECT_EQ(ini.Modified, 0);

    // "val" fits into the room of "value", so the text is overwritten where it stands and the
    // pointer stays.
    char* const stored = line->Value;
    ini.SetStr("S", "k", "val");
    EXPECT_EQ(ini.Modified, 1);
    EXPECT_EQ(line->Value, stored); // shorter: in place
    EXPECT_EQ(line->ValueOwned, 0);

    // Too long for the old place, so the value moves to memory of its own and ValueOwned records
    // that the line has to free it.
    ini.SetStr("S", "k", "a much longer value");
    EXPECT_NE(line->Value, stored);
    EXPECT_EQ(line->ValueOwned, 1);
    // Replaces a value that is itself allocated, the case in which the earlier allocation has to
    // be released.
    ini.SetStr("S", "k", "longer still, and again allocated");
    EXPECT_STREQ(ini.GetStr("S", "k"), "longer still, and again allocated");

    // A missing key is appended to its section, and a missing section is appended to the file.
    ini.SetStr("S", "new", "1");
    ini.SetStr("T", "t", "2");
    EXPECT_EQ(rewrite(ini, false), "[S]\nk=longer still, and again allocated\nnew=1\n\n[T]\nt=2\n\n");
    EXPECT_EQ(ini.Modified, 0);
}

TEST(IniParser, FreeTextWithSemicolonsSurvivesEverySave)
{
    // The settings read free text back whole and set it again at every save.
    std::string file = "[Hist]\nq=a;b ;c\nn=1 ; note\n";
    // Each round reads what the round before wrote, so a loss or an added character would show up
    // by the third.
    for (int round = 0; round < 3; ++round)
    {
        IniParser ini;
        parse(ini, file);
        std::string text;
        // The model holds "a" as the value and "b ;c" as its comment; GetText joins them again
        // around the separator.
        ASSERT_TRUE(ini.GetText("Hist", "q", text));
        EXPECT_EQ(text, "a;b ;c");
        // The new text is compared with value and comment taken together. Comparing with the value
        // "a" alone would report a change at each save.
        ini.SetStr("Hist", "q", text.c_str());
        ini.SetStr("Hist", "n", "1 ; note");
        EXPECT_EQ(ini.Modified, 0);
        file = rewrite(ini, false);
        EXPECT_EQ(file, "[Hist]\nq=a;b ;c\nn=1 ; note\n\n");
    }

    // A new value replaces the old one together with its comment.
    IniParser ini;
    parse(ini, file);
    ini.SetStr("Hist", "q", "x;y");
    ini.SetStr("Hist", "n", "2");
    EXPECT_EQ(rewrite(ini, false), "[Hist]\nq=x;y\nn=2\n\n");
}

TEST(IniParser, RawLinesKeysAndDeletion)
{
    IniParser ini;
    parse(ini, "[Q]\n\"1,0,old\n[Cols]\nA\n");
    // The line is there already, so nothing is added and the model stays unmodified.
    ini.SetKey("Cols", "A");
    EXPECT_EQ(ini.Modified, 0);
    ini.SetKey("Cols", "B");
    ini.SetKey("New", "C");
    ini.SetStr("Cols", "A", "1"); // a line without value receives one
    // Unlike SetStr this does not look for an existing line: A=2 is appended although A=1 is
    // there.
    ini.AddKey("Cols", "A", "2");
    EXPECT_EQ(rewrite(ini, true), "[Q]\n\"1,0,old\n[Cols]\nA=1\nB\nA=2\n[New]\nC\n");

    EXPECT_FALSE(ini.DeleteSection("Missing"));
    EXPECT_EQ(ini.Modified, 0);
    EXPECT_TRUE(ini.DeleteSection("Q"));
    EXPECT_TRUE(ini.DeleteSection("Cols"));
    EXPECT_TRUE(ini.DeleteSection("New"));
    // Modified is a flag and not a counter: three deletions still leave it at 1.
    EXPECT_EQ(ini.Modified, 1);
    EXPECT_FALSE(ini.DeleteSection("New")); // from an empty list
    EXPECT_EQ(rewrite(ini, false), "");
}

TEST(IniParser, UnnamedSectionCreatedLaterStaysInFront)
{
    IniParser ini;
    parse(ini, "[S]\nk=v\n");
    // The unnamed section has no header, so its lines must come before the first one. Written at
    // the end, "top" would be read back as a key of [S].
    ini.SetStr("", "top", "1");
    EXPECT_EQ(rewrite(ini, true), "top=1\n[S]\nk=v\n");
}

TEST(IniBase, GetIntChecksTheRange)
{
    IniBase ini;
    parse(ini, "[S]\nhex=0x10\noct=010\nneg=-5\nbig=500\nhuge=99999999999\ntext=abc\nempty=\n");
    // Prefixes choose the base: 0x10 is 16 and 010 is 8. Text that is no number takes the default
    // without a warning. The default goes through the range check as well, so 200 for a missing
    // key is warned about and returned all the same. The warning shows 99999999999 in full, so the
    // number must not be cut to 32 bits before the check.
    struct Case
    {
        const char* key;
        int defaultValue;
        int expected;
        const char* warning; // a part of the warning, or "" for none
    } cases[] = {
        {"hex", 1, 16, ""},
        {"oct", 1, 8, ""},
        {"neg", 1, -5, ""},
        {"big", 7, 7, "value 500 is out of range [-10..100], taking the default 7"},
        {"huge", 7, 7, "value 99999999999 is out of range [-10..100], taking the default 7"},
        {"text", 7, 7, ""},
        {"empty", 7, 7, ""},
        {"missing", 7, 7, ""},
        {"missing", 200, 200, "value 200 is out of range [-10..100], taking the default 200"},
    };
    for (const Case& c : cases)
    {
        int got = 0;
        const std::string trace =
            vtltest::captureStderr([&] { got = ini.GetInt("S", c.key, c.defaultValue, -10, 100); });
        EXPECT_EQ(got, c.expected) << c.key;
        if (*c.warning)
            EXPECT_NE(trace.find(std::string("IniBase::GetInt: ") + c.warning), std::string::npos) << trace;
        else
            EXPECT_EQ(trace.find("IniBase::GetInt"), std::string::npos) << trace;
    }
}

TEST(IniBuf, FlushToWritesTheCompactFormIntoANewBuffer)
{
    Halvo::IniBuf ini;
    parse(ini, ";c\n[TabTable]\nGrid=1 ; note\nraw\n[Columns.Sequence]\nTime\n");
    // Parsing leaves the flag at 0; it is raised by hand so that the check after FlushTo can see
    // it cleared.
    ini.Modified = 1;
    Halvo::TextBuf out;
    ASSERT_TRUE(ini.FlushTo(out));
    EXPECT_EQ(ini.Modified, 0);
    const std::string compact = "[TabTable]\nGrid=1\nraw\n[Columns.Sequence]\nTime\n";
    EXPECT_EQ(std::string(out.GetBuffer()->Str), compact);

    // Read back as the list file does, over the buffer itself.
    Halvo::TextBuf in(out.GetBuffer());
    Halvo::IniBase back;
    back.Construct(in);
    EXPECT_EQ(rewrite(back, true), compact);
}

TEST(IniFile, ReadModifyFlushRoundTrip)
{
    TempDir dir;
    writeFile(dir.File("Vantrel.ini"), ";settings\n[General]\nDebugLevel = 1 ; verbose\n");
    Halvo::IniFile ini;
    // The path is put together from folder, name and extension. Other tests pass the whole path
    // first and null for the other two.
    ini.Construct((dir.Path + "/").c_str(), "Vantrel", "ini", false);
    EXPECT_EQ(ini.GetPath(), dir.File("Vantrel.ini"));
    EXPECT_STREQ(ini.GetStr("General", "DebugLevel"), "1");
    EXPECT_NE(ini.FileTime, 0u);

    // Having nothing to write counts as success. The blanks in "DebugLevel = 1" show that the file
    // was not touched, since a rewrite would drop them.
    EXPECT_EQ(ini.Flush(false), 1); // unmodified: nothing written
    EXPECT_EQ(readFile(dir.File("Vantrel.ini")), ";settings\n[General]\nDebugLevel = 1 ; verbose\n");

    ini.SetStr("General", "Fonts", "Courier;10");
    EXPECT_EQ(ini.Flush(false), 1);
    EXPECT_EQ(ini.Modified, 0);
    EXPECT_EQ(readFile(dir.File("Vantrel.ini")),
              ";settings\n\n[General]\nDebugLevel=1 ; verbose\nFonts=Courier;10\n\n");
    // A single entry means that no temporary file is left beside the result.
    EXPECT_EQ(dir.Entries(), 1u);

    // The new value differs from "1 ; verbose", so the comment goes together with the old value.
    ini.SetStr("General", "DebugLevel", "3");
    ini.Destruct(); // flushes the modified model
    EXPECT_EQ(ini.Constructed, 0);
    EXPECT_EQ(readFile(dir.File("Vantrel.ini")),
              ";settings\n\n[General]\nDebugLevel=3\nFonts=Courier;10\n\n");
}

TEST(IniFile, MissingFileGivesAnEmptyModelAndIsCreatedOnFlush)
{
    TempDir dir;
    Halvo::IniFile ini;
    ini.Construct(dir.File("new.ini").c_str(), nullptr, nullptr, false);
    // Returns 0 for a missing file, yet the model is empty and ready for use.
    EXPECT_EQ(ini.ReadTextFile(), 0);
    EXPECT_TRUE(ini.Sections.IsEmpty());
    // Without a change the flush succeeds and creates no file; the first real change does that.
    EXPECT_EQ(ini.Flush(false), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.ini")));
    ini.SetStr("S", "k", "v");
    EXPECT_EQ(ini.Flush(true), 1);
    EXPECT_EQ(readFile(dir.File("new.ini")), "[S]\nk=v\n");
}

TEST(IniFile, LongValueSurvivesReadSaveRead)
{
    TempDir dir;
    // Both lengths are far above usual line buffers, so a reader or writer with a fixed line
    // length would cut the values or split them into several lines.
    const std::string value(3000, 'v');
    const std::string huge(200000, 'h');
    writeFile(dir.File("a.ini"), "[S]\nlong=" + value + " ; tail\nnext=1\n");
    {
        // There is no Flush in this block: the end of the object's life has to save the change,
        // which the second object then reads.
        Halvo::IniFile ini;
        ini.Construct(dir.File("a.ini").c_str(), nullptr, nullptr, false);
        EXPECT_EQ(ini.GetStr("S", "long"), value);
        EXPECT_STREQ(ini.GetStr("S", "next"), "1");
        ini.SetStr("S", "huge", huge.c_str());
    }
    Halvo::IniFile again;
    again.Construct(dir.File("a.ini").c_str(), nullptr, nullptr, false);
    EXPECT_EQ(again.GetStr("S", "long"), value);
    EXPECT_EQ(again.GetStr("S", "huge"), huge);
    std::string text;
    ASSERT_TRUE(again.GetText("S", "long", text));
    // GetStr gives the value alone, GetText the value with its comment.
    EXPECT_EQ(text, value + " ; tail");
}

TEST(IniFile, FailedCreateKeepsTheModelModified)
{
    TempDir dir;
    Halvo::IniFile ini;
    // The folder does not exist yet, so creating the file fails with ENOENT.
    ini.Construct(dir.File("missing/a.ini").c_str(), nullptr, nullptr, true);
    ini.SetStr("S", "k", "v");
    const std::string trace = vtltest::captureStderr([&] { EXPECT_EQ(ini.Flush(false), 0); });
    // a file the user cannot write is no program fault: no internal check,
    // the reason kept for the caller's message
    EXPECT_EQ(trace.find("VERIFY"), std::string::npos) << trace;
    EXPECT_EQ(ini.Error(), Halvo::FileError::System(ENOENT));
    EXPECT_EQ(ini.Modified, 1);

    std::filesystem::create_directory(dir.File("missing"));
    // Works because the failed flush left Modified set; with the flag cleared this call would
    // succeed without writing.
    EXPECT_EQ(ini.Flush(false), 1); // tried again at the next flush
    EXPECT_EQ(readFile(dir.File("missing/a.ini")), "[S]\nk=v\n\n");
}

TEST(IniFile, FailedWriteRemovesTheTemporaryFileAndKeepsThePrevious)
{
    TempDir dir;
    const std::string previous = "[S]\nk=old\n";
    writeFile(dir.File("a.ini"), previous);
    Halvo::IniFile ini;
    ini.Construct(dir.File("a.ini").c_str(), nullptr, nullptr, false);
    const std::string big(100000, 'x');
    ini.SetStr("S", "k", big.c_str());

    // A file size limit makes the write fail part way, as a full disk would.
    int result;
    {
        // The limit covers the flush alone. The result is kept and checked after the block, so the
        // test's own output is not subject to it.
        vtltest::FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.Holds());
        result = ini.Flush(false);
    }

    EXPECT_EQ(result, 0);
    EXPECT_EQ(ini.Modified, 1);
    // The old file is whole because the new text goes to a temporary file first and takes its
    // place only when complete; the entry count shows that this file was removed.
    EXPECT_EQ(readFile(dir.File("a.ini")), previous);
    EXPECT_EQ(dir.Entries(), 1u);

    EXPECT_EQ(ini.Flush(false), 1);
    EXPECT_EQ(readFile(dir.File("a.ini")), "[S]\nk=" + big + "\n\n");
}

// Damaged files: whatever the bytes, reading never fails hard and the full
// rewrite is stable after one pass.
TEST(IniParser, DamagedInputIsReadAndRewrittenStably)
{
    // The string with zero bytes is given its length of 16, since without it the text would end
    // after "k=v". The runs of 70000 characters exceed what 16 bits can count.
    std::vector<std::string> corpus = {
        "",
        "[",
        "[[[[",
        "]=;",
        std::string(70000, '['),
        std::string(70000, ';'),
        "k=" + std::string(70000, ' ') + ";",
        std::string("k=v\0hidden\n[S\0]\n", 16),
        "\r\r\r\n=\n==\n;\n\"\n",
        "[A]\n[A]\n[A]\nk=1\n",
        "\xFF\xFE[\x80]\n\x80=\x81;\x82\n",
    };
    std::mt19937 random(12345);
    for (int i = 0; i < 50; ++i)
    {
        std::string garbage(static_cast<size_t>(random() % 3000), '\0');
        for (char& c : garbage)
        {
            // Picks 0 to 8 take one of the nine characters that matter to the parser, 9 to 15 an
            // arbitrary byte. Purely random bytes would seldom form headers, keys or comments.
            const unsigned pick = random() % 16;
            const char frequent[] = "[]=;\"\n \t\r";
            c = pick < 9 ? frequent[pick] : static_cast<char>(random());
        }
        corpus.push_back(garbage);
    }
    for (const std::string& text : corpus)
    {
        // The first pass may change the text, as it places empty lines and drops blanks. From then
        // on a further pass must change nothing.
        const std::string once = rewriteText(text, false);
        EXPECT_EQ(rewriteText(once, false), once);
        const std::string compact = rewriteText(text, true);
        EXPECT_EQ(rewriteText(compact, true), compact);
    }

    TempDir dir;
    writeFile(dir.File("bin.ini"), std::string(corpus.back()));
    Halvo::IniFile ini;
    ini.Construct(dir.File("bin.ini").c_str(), nullptr, nullptr, false);
    EXPECT_EQ(ini.Modified, 0);
    // Constructing a bound object again replaces its model, so nothing of the file read before may
    // remain.
    ini.Construct(dir.Path.c_str(), nullptr, nullptr, false); // a directory reads as empty
    EXPECT_TRUE(ini.Sections.IsEmpty());
}

// Line ends of a carriage return alone are line ends, mixed with the others;
// a file read from memory needs no line feed after its last line.
TEST(IniParser, CarriageReturnsAloneEndLines)
{
    const std::string text = "[A]\rx=1\r\ry=2\r\n[B]\r\r\nz=3\r";
    IniParser fromLines;
    // StringIo splits at line feeds only, so the first piece handed over is "[A]\rx=1\r\ry=2\r\n",
    // and the parser itself has to split it at the lone carriage returns.
    parse(fromLines, text);
    IniParser fromMemory;
    // The second way in takes the whole text with its length; both must build the same model.
    fromMemory.Construct(text.data(), text.size());
    for (IniParser* ini : {&fromLines, &fromMemory})
        EXPECT_EQ(dump(*ini), (std::vector<std::string>{"[A]|-", "x|1|-|-", "y|2|-|-", "[B]|-", "z|3|-|-"}));
    EXPECT_EQ(rewrite(fromMemory, true), "[A]\nx=1\ny=2\n[B]\nz=3\n");
}

// A section named again is found only by its first; lookups go on finding
// the right one while sections of one name come and go.
TEST(IniParser, RepeatedSectionsAndLookups)
{
    IniParser ini;
    parse(ini, "[A]\nx=1\n[B]\ny=2\n[A]\nx=3\n[A]\nx=4\n");
    EXPECT_STREQ(ini.GetStr("A", "x"), "1");
    // Removes the first [A] only. The lookup must then move on to the next one, where x is 3, and
    // not keep pointing at the deleted section.
    EXPECT_TRUE(ini.DeleteSection("A"));
    EXPECT_STREQ(ini.GetStr("A", "x"), "3");
    // Keeps the first section of each name: the [A] with x=3 stays, the one with x=4 goes. A
    // second call finds nothing to drop, returns 0 and changes nothing.
    EXPECT_EQ(ini.DropRepeatedSections(), 1);
    EXPECT_EQ(ini.Modified, 1);
    EXPECT_EQ(rewrite(ini, true), "[B]\ny=2\n[A]\nx=3\n");
    EXPECT_EQ(ini.DropRepeatedSections(), 0);
    EXPECT_TRUE(ini.DeleteSection("A"));
    EXPECT_EQ(ini.FindSection("A"), nullptr);
    // The section was deleted just before, so a lookup remembered from then must not be used; a
    // new [A] is made at the end.
    ini.SetStr("A", "x", "5");
    ini.SetStr("", "top", "1");
    EXPECT_STREQ(ini.GetStr("A", "x"), "5");
    EXPECT_STREQ(ini.GetStr("", "top"), "1");
    EXPECT_EQ(rewrite(ini, true), "top=1\n[B]\ny=2\n[A]\nx=5\n");
    ini.Destruct();
    // After Destruct a lookup must find nothing rather than a section that is gone.
    EXPECT_EQ(ini.FindSection("B"), nullptr);
}

// A number set again keeps the comment the user wrote behind it.
TEST(IniParser, SetValueKeepsTheComment)
{
    IniParser ini;
    parse(ini, "[G]\nn=1 ; mine\nm=22;x\n");
    // Compared with the value alone, so "1" is no change here. SetStr compares the comment too and
    // would have dropped it.
    ini.SetValue("G", "n", "1");
    EXPECT_EQ(ini.Modified, 0);
    // Longer than the old value, so it cannot stay in place; the separator and the comment behind
    // it must be kept all the same.
    ini.SetValue("G", "n", "300");
    ini.SetValue("G", "m", "3");
    ini.SetValue("G", "new", "4");
    EXPECT_EQ(rewrite(ini, false), "[G]\nn=300 ; mine\nm=3;x\nnew=4\n\n");
}

// A file held, for whatever reason, is never written, by a flush or at its
// end; binding it again ends the hold, but not what the user was told of it.
TEST(IniFile, AHeldFileIsNotWritten)
{
    TempDir dir;
    for (const Halvo::IniHold why :
         {Halvo::IniHold::Unread, Halvo::IniHold::NotRegular, Halvo::IniHold::ReadOnly,
          Halvo::IniHold::FolderReadOnly, Halvo::IniHold::Damaged})
    {
        SCOPED_TRACE(static_cast<int>(why));
        // Written anew in each round, because the round before ends with a changed file.
        writeFile(dir.File("a.ini"), "[S]\nk=v\n");
        Halvo::IniFile ini;
        ini.Construct((dir.Path + "/").c_str(), "a", "ini", false);
        EXPECT_EQ(ini.Found, "[S]\nk=v\n");
        ini.Hold(why, Halvo::FileError::System(EACCES));
        ASSERT_TRUE(ini.IsHeld());
        // The model still takes changes while the file is held; it is the write that is refused,
        // with 0 and Modified left set, as after a failed one.
        ini.SetStr("S", "k", "w");
        EXPECT_EQ(ini.Flush(false), 0);
        EXPECT_EQ(ini.Modified, 1);
        // Set before Destruct to show that it outlasts both the end and the new binding of the
        // object, while the hold and its reason do not.
        ini.HeldTold = 1;
        // Would normally save the modified model; for a held file the change is given up and the
        // file stays as it was.
        ini.Destruct();
        EXPECT_EQ(readFile(dir.File("a.ini")), "[S]\nk=v\n");

        ini.Construct((dir.Path + "/").c_str(), "a", "ini", false);
        EXPECT_FALSE(ini.IsHeld());
        EXPECT_FALSE(ini.HeldReason);
        EXPECT_EQ(ini.HeldTold, 1);
        ini.SetStr("S", "k", "w");
        EXPECT_EQ(ini.Flush(false), 1);
        // A find from the end limited to position 0 is a test for the beginning of the text, so
        // what follows these lines is left open.
        EXPECT_EQ(readFile(dir.File("a.ini")).rfind("[S]\nk=w\n", 0), 0u) << readFile(dir.File("a.ini"));
    }
}
