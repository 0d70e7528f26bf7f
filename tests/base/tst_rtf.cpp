/*
 * Drives RTF_WRITER and compares the RTF text it builds with exact expected strings. A document
 * test starts the writer, which puts the header into the buffer, then adds paragraphs, text runs
 * or a picture, and may close the document with rtf_end, which also takes a path to save to.
 * Paragraph settings are not passed as arguments: they sit in the global rtfParFormat, which
 * rtf_start_paragraph reads. The last two groups need no document and check the static name
 * lookups and the escaping of text.
 */
#include "rtflib.h"

#include "replace_targets.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
const char* const Colours = R"(\red0\green0\blue0;\red255\green255\blue255;)";
// Begins with the brace that closes whichever header group is still open: the colour table, or the
// font table when no colours are given. The expected headers below therefore stop short of that
// brace.
const std::string Generator =
    "}{\\*\\generator rtflib ver. 1.0;}\n{\\info{\\author Tessory}{\\company Software\\Tessory}}";

class RtfTest : public ::testing::Test
{
protected:
    // The format is global and outlives the writer, so a value left by one test would show up in
    // the next one's paragraphs.
    void SetUp() override { rtfParFormat = RTF_PARFORMAT{}; }
    void TearDown() override { rtfParFormat = RTF_PARFORMAT{}; }

    // The document text after the header that rtf_start wrote.
    std::string Body() const { return std::string(Writer.rtf_get_buffer()).substr(HeaderLength); }
    // Must run before Body, which cuts the buffer at the HeaderLength taken here. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    void Start(const char* fonts = "Arial", const char* colours = Colours)
    {
        ASSERT_EQ(Writer.rtf_start(65536, fonts, colours), RTF_SUCCESS);
        HeaderLength = Writer.rtf_get_length();
    }

    RTF_WRITER Writer;
    size_t HeaderLength = 0;
};

} // namespace

TEST_F(RtfTest, HeaderHoldsFontEntriesInOrderAndTheColourTable)
{
    // The empty entry between the two semicolons and the one after the last take no font number,
    // so Courier New becomes \f1 and not \f2.
    ASSERT_EQ(Writer.rtf_start(4096, "Arial;;Courier New;", Colours), RTF_SUCCESS);
    EXPECT_EQ(
        std::string(Writer.rtf_get_buffer()),
        R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fnil\fcharset0\cpg1252 Arial})"
        R"({\f1\fnil\fcharset0\cpg1252 Courier New}}{\colortbl\red0\green0\blue0;\red255\green255\blue255;)" +
            Generator);
}

TEST_F(RtfTest, HeaderWithoutColourTableHasNoColourGroup)
{
    for (const char* colours : {static_cast<const char*>(nullptr), ""})
    {
        ASSERT_EQ(Writer.rtf_start(4096, "Arial", colours), RTF_SUCCESS);
        EXPECT_EQ(std::string(Writer.rtf_get_buffer()),
                  R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fnil\fcharset0\cpg1252 Arial})" + Generator);
        Writer.rtf_finish();
    }
}

TEST_F(RtfTest, BufferTooSmallForTheHeaderGrowsInsteadOfDroppingIt)
{
    // Ten bytes cannot hold even the opening control words, so the header arrives whole only if
    // the buffer grows. Null fonts leave the font table without entries.
    ASSERT_EQ(Writer.rtf_start(10, nullptr, nullptr), RTF_SUCCESS);
    EXPECT_EQ(std::string(Writer.rtf_get_buffer()), R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl)" + Generator);
}

TEST_F(RtfTest, ZeroFormatParagraph)
{
    Start();
    // With false the paragraph begins with a line feed only; true adds \par. Bold and its like are
    // written out as \b0 when off, while \embo, \impr, \sub and \super are left out.
    EXPECT_EQ(Writer.rtf_start_paragraph("x", false), RTF_SUCCESS);
    EXPECT_EQ(Body(), R"(
\plain\ql\fi0\li0\ri0\sb0\sa0\sl0\animtext0\expndtw0\kerning0\charscalex0\f0\fs0\cf0)"
                      R"(\b0\caps0\striked0\i0\outl0\shad0\scaps0\strike0\ulnone x)");
    // The caller's text must not stay referenced in the global format after the call.
    EXPECT_EQ(rtfParFormat.Text, nullptr);
}

TEST_F(RtfTest, TableCopyParagraphFormat)
{
    Start();
    RTF_PARFORMAT* format = RTF_WRITER::rtf_get_paragraphformat();
    // Shading switches on the \shading, \cfpat and \cbpat words; at 0, as in the test above, none
    // of them appears. The settings stay in force after a paragraph, so both carry \fs20.
    format->Shading = 1;
    format->PatternBackground = 1;
    format->FontSize = 20;
    EXPECT_EQ(Writer.rtf_start_paragraph("\\chcbpat1 ", false), RTF_SUCCESS);
    EXPECT_EQ(Writer.rtf_start_paragraph("y", true), RTF_SUCCESS);
    const std::string words =
        R"(\plain\ql\shading0\cfpat0\cbpat1\fi0\li0\ri0\sb0\sa0\sl0\animtext0\expndtw0)"
        R"(\kerning0\charscalex0\f0\fs20\cf0\b0\caps0\striked0\i0\outl0\shad0\scaps0\strike0\ulnone)";
    EXPECT_EQ(Body(), "\n" + words + " \\chcbpat1 \n\\par" + words + " y");
}

TEST_F(RtfTest, EveryParagraphAndCharacterPropertyInItsPlace)
{
    Start();
    RTF_PARFORMAT& f = rtfParFormat;
    f.ResetParagraph = f.InTable = 1;
    f.BreakKind = 1;
    f.Alignment = 2;
    f.TabStop = 1;
    f.TabKind = 3;
    f.TabLeader = 1;
    f.TabPosition = 720;
    f.Numbering = 1;
    f.NumberingLevel = 1;
    f.NumberingSpacing = 2;
    f.NumberingChar = '*';
    f.Border = 1;
    f.BorderSide = 5;
    f.BorderStyle = 3;
    f.BorderWidth = 10;
    f.BorderColour = 2;
    f.BorderSpace = 20;
    f.Shading = 1;
    f.ShadingPercent = 50;
    f.ShadingPattern = 12;
    f.PatternForeground = 3;
    f.PatternBackground = 4;
    f.FirstIndent = 1;
    f.LeftIndent = 2;
    f.RightIndent = 3;
    f.SpaceBefore = 4;
    f.SpaceAfter = 5;
    f.LineSpacing = 6;
    f.Animation = 1;
    f.Expansion = 2;
    f.Kerning = 3;
    f.CharScale = 100;
    f.Font = 1;
    f.FontSize = 24;
    f.Colour = 5;
    f.Bold = f.Caps = f.DoubleStrike = f.Emboss = f.Engrave = f.Italic = f.Outline = 1;
    f.Shadow = f.SmallCaps = f.Strike = f.Subscript = f.Superscript = 1;
    f.Underline = 17;
    EXPECT_EQ(Writer.rtf_start_paragraph("t", true), RTF_SUCCESS);
    EXPECT_EQ(
        Body(),
        R"(
\par\pard\intbl\page\qr\tqdec\tldot\tx720{\*\pn\pnlvl1\pnsp2\pntxtb *}\box\brdrdb\brdrw10\brsp20\brdrcf2)"
        R"(\shading50\bgdkdcross\cfpat3\cbpat4\fi1\li2\ri3\sb4\sa5\sl6\animtext1\expndtw2\kerning3)"
        R"(\charscalex100\f1\fs24\cf5\b\caps\striked1\embo\impr\i\outl\shad\scaps\strike\sub\super\ulwave t)");
}

TEST_F(RtfTest, TabTextParagraphIsTheTextAlone)
{
    Start();
    // TabText overrides the rest of the format: neither Bold nor the request for a new paragraph
    // leaves a trace in the output.
    rtfParFormat.TabText = 1;
    rtfParFormat.Bold = 1;
    EXPECT_EQ(Writer.rtf_start_paragraph("cell", true), RTF_SUCCESS);
    EXPECT_EQ(Body(), "\\tab cell");
}

TEST_F(RtfTest, TextRunsPicturesAndEnd)
{
    Start();
    EXPECT_TRUE(Writer.rtf_add_only_text_paragraph("\\b bold\\b0"));
    EXPECT_TRUE(Writer.rtf_add_only_string_paragraph("\\chcbpat2 row"));
    EXPECT_TRUE(Writer.rtf_load_image_buffer("89504E47", 50, 50));
    EXPECT_EQ(Writer.rtf_end(nullptr), RTF_SUCCESS);
    EXPECT_EQ(Body(), "\\b bold\\b0\n \\line \\chcbpat2 row"
                      "\n{\\pict\\pngblip\\picscalex50\\picscaley50\\picw423\\pich423\n89504E47}\n\\par}");
}

TEST_F(RtfTest, DocumentGrowsWithoutDroppingAnyPiece)
{
    Writer.rtf_start(64, nullptr, nullptr);
    const std::string run(5000, 'r'); // longer than any fixed paragraph buffer
    std::string expected = Writer.rtf_get_buffer();
    // Each round adds 5008 bytes, eight for the \line prefix and 5000 for the run, so 200 rounds
    // bring over a million bytes into a buffer started at 64.
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_TRUE(Writer.rtf_add_only_string_paragraph(run.c_str()));
        expected += "\n \\line " + run;
    }
    ASSERT_EQ(Writer.rtf_end(nullptr), RTF_SUCCESS);
    expected += "\n\\par}";
    EXPECT_EQ(std::string(Writer.rtf_get_buffer()), expected);
    EXPECT_EQ(Writer.rtf_get_length(), expected.size());
}

TEST_F(RtfTest, EndWritesTheDocumentToAFile)
{
    vtltest::TempDir dir;
    const std::string path = dir.File("copy.rtf");
    Start();
    Writer.rtf_add_only_text_paragraph("abc");
    ASSERT_EQ(Writer.rtf_end(path.c_str()), RTF_SUCCESS);
    // Copied before rtf_finish, since that call empties the buffer.
    const std::string document = Writer.rtf_get_buffer();
    EXPECT_EQ(Writer.rtf_finish(), RTF_SUCCESS);
    EXPECT_EQ(vtltest::readFile(path), document);
    EXPECT_STREQ(Writer.rtf_get_buffer(), "");

    Start();
    EXPECT_EQ(Writer.rtf_end(dir.File("missing/copy.rtf").c_str()), RTF_OPEN_ERROR);
}

// The copy on disk is a save like the program's others, as the user nobody.
TEST_F(RtfTest, EndFollowsTheSaveRule)
{
    vtltest::checkEveryTarget(".rtf",
                              [this](const std::string& path) -> std::string
                              {
                                  Start();
                                  Writer.rtf_add_only_text_paragraph("new");
                                  const int result = Writer.rtf_end(path.c_str());
                                  if (result == RTF_SUCCESS) return vtltest::Saved;
                                  // the reason, as the rule gives it to every save
                                  return "refused: " +
                                         std::string(Halvo::FILEB::ReplaceError(path.c_str()).Text());
                              });
}

TEST(RtfNames, LookupsByIndexAndOutOfRange)
{
    // Just past either end a lookup gives an empty string and not null, which EXPECT_STREQ would
    // tell apart. Shading index 0 is empty too, and its flag selects the \cl form of the word.
    struct Case
    {
        const char* got;
        const char* expected;
    } cases[] = {
        {RTF_WRITER::rtf_get_bordername(0), "\\brdrs"},
        {RTF_WRITER::rtf_get_bordername(17), "\\brdrengrave"},
        {RTF_WRITER::rtf_get_bordername(18), ""},
        {RTF_WRITER::rtf_get_bordername(-1), ""},
        {RTF_WRITER::rtf_get_shadingname(0, false), ""},
        {RTF_WRITER::rtf_get_shadingname(1, false), "\\bghoriz"},
        {RTF_WRITER::rtf_get_shadingname(12, true), "\\clbgdkdcross"},
        {RTF_WRITER::rtf_get_shadingname(13, true), ""},
        {RTF_WRITER::rtf_get_underlinename(0), "\\ulnone"},
        {RTF_WRITER::rtf_get_underlinename(15), "\\ululdbwave"},
        {RTF_WRITER::rtf_get_underlinename(18), ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.got, c.expected);
}

TEST(RtfEscape, FieldTextsBecomeRtfSafe)
{
    // Codes above 32767 are written as signed 16-bit numbers: U+FFFD is 65533, and less 65536 that
    // is -3. U+1F600 splits into D83D and DE00, or 55357 and 56832, hence -10179 and -8704. Bytes
    // that do not form valid UTF-8 are taken singly as Latin-1. A carriage return disappears.
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"plain text 1.2", "plain text 1.2"},
        {"a\\b{c}", "a\\\\b\\{c\\}"},
        {"a\tb\nc\r", "a\\tab b\\line c"},
        {"\xC3\xA4", "\\u228?"},                     // U+00E4
        {"\xE2\x82\xAC", "\\u8364?"},                // U+20AC
        {"\xEF\xBF\xBD", "\\u-3?"},                  // U+FFFD, signed 16 bits
        {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"}, // U+1F600 as a surrogate pair
        {"\xE4x", "\\u228?x"},                       // Latin-1, not UTF-8
        {"\xC3", "\\u195?"},                         // truncated sequence
        {"\xC0\xAF", "\\u192?\\u175?"},              // overlong form is no UTF-8
        {"\xED\xA0\x80", "\\u237?\\u160?\\u128?"},   // encoded surrogate is no UTF-8
        {"", ""},
    };
    for (const Case& c : cases)
    {
        // The character already there shows that rtf_escape appends to the string and does not
        // replace it.
        std::string out = "<";
        RTF_WRITER::rtf_escape(c.text, out);
        EXPECT_EQ(out, std::string("<") + c.expected) << c.text;
    }
}
