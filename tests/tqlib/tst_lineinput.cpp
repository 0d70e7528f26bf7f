// The line input of the text readers against a plain reference split, over
// lines of every length around the buffer size and the line limit, ended by
// LF or by CR alone.

#include "ImportTestUtil.h"
#include "LineInput.h"
#include "TextContent.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace
{
struct Line
{
    std::string Text; // as handed out
    int Consumed;
    bool Cut;
    bool Held; // its whole text holds the line end not chosen
};

// The reference: split at the line end; with LF, drop the CRs before it (and
// those at the end of the input); cut to the limit.
std::vector<Line> reference(const std::string& data, char eol)
{
    const char other = eol == '\n' ? '\r' : '\n';
    std::vector<Line> lines;
    size_t at = 0;
    while (at < data.size())
    {
        size_t end = data.find(eol, at);
        const size_t next = end == std::string::npos ? data.size() : end + 1;
        std::string text = data.substr(at, next - at);
        if (!text.empty() && text.back() == eol) text.pop_back();
        while (eol == '\n' && !text.empty() && text.back() == '\r')
            text.pop_back();
        const bool cut = text.size() > static_cast<size_t>(LineInput::MAX_LINE);
        const bool held = text.find(other) != std::string::npos;
        if (cut) text.resize(LineInput::MAX_LINE);
        lines.push_back({text, static_cast<int>(next - at), cut, held});
        at = next;
    }
    return lines;
}

// Lines of every length around the buffer size and the line limit, ended by
// eol; with LF, some lines hold a CR inside or before their LF.
std::string randomLines(char eol, bool lastLineEnd)
{
    std::mt19937 rng(5);
    const size_t lengths[] = {
        0, 1, 1098, 1099, 1100, 1101, 4095, 256 * 1024 - 1, 256 * 1024, 256 * 1024 + 1, 700000};
    // the head shows the line end even when a long line follows
    std::string data = std::string("first") + eol;
    for (int i = 0; i < 60; ++i)
    {
        const size_t n = i % 3 == 0 ? lengths[rng() % 11] : rng() % 300;
        for (size_t k = 0; k < n; ++k)
            data += static_cast<char>('a' + rng() % 26);
        if (n > 0 && rng() % 4 == 0) data[data.size() - 1 - rng() % n] = eol == '\n' ? '\r' : '\n';
        if (eol == '\n' && rng() % 5 == 0) data += '\r';
        data += eol;
    }
    data += "tail";
    if (lastLineEnd) data += eol;
    return data;
}
} // namespace

namespace
{
// Reads data through a line input and compares every line with the
// reference split at eol; the input must have chosen eol.
void expectSplitBy(const std::string& data, char eol)
{
    TempDir dir;
    const std::string path = dir.File("lines.txt");
    writeText(path, data);
    std::unique_ptr<FILE, int (*)(FILE*)> f(fopen(path.c_str(), "rb"), fclose);
    ASSERT_NE(f, nullptr);
    LineInput input;
    input.Attach(f.get());
    const std::vector<Line> expected = reference(data, eol);
    size_t i = 0;
    int length = 0;
    int consumed = 0;
    bool cut = false;
    while (char* line = input.Next(&length, &consumed, &cut))
    {
        ASSERT_LT(i, expected.size());
        ASSERT_EQ(std::string(line, static_cast<size_t>(length)), expected[i].Text) << i;
        EXPECT_EQ(line[length], 0) << i;
        EXPECT_EQ(consumed, expected[i].Consumed) << i;
        EXPECT_EQ(cut, expected[i].Cut) << i;
        EXPECT_EQ(input.HeldOtherEnd(), expected[i].Held) << i;
        ++i;
    }
    EXPECT_EQ(input.LineEnd(), eol);
    EXPECT_EQ(i, expected.size());
    EXPECT_FALSE(input.Failed());
}

std::string numbered(int from, int to, const char* eol)
{
    std::string text;
    for (int i = from; i < to; ++i)
        text += "row " + std::to_string(i) + eol;
    return text;
}

constexpr size_t BUFFER = 256 * 1024; // the input's read buffer
} // namespace

// Lines ended by LF (with CRs inside and before it) and lines ended by CR
// alone (with LFs inside), as the head of the input tells, come out as the
// reference splits them: their text, the bytes consumed, whether they were
// cut and whether they held the line end not chosen.
TEST(LineInput, MatchesTheReferenceSplit)
{
    for (char eol : {'\n', '\r'})
        for (bool lastLineEnd : {true, false})
        {
            SCOPED_TRACE(std::string(eol == '\n' ? "LF" : "CR") + (lastLineEnd ? " ended" : " open"));
            expectSplitBy(randomLines(eol, lastLineEnd), eol);
        }
}

// A head without any line end (a first line longer than the head) leaves
// the choice to the first CR or LF of the input, wherever it lies: in the
// first read, at the end of a read (a run of CRs whose next byte is not read
// yet), or reads later; the long first line is one cut line, and no line
// after it is lost.
TEST(LineInput, TheFirstLineEndOfTheInputChoosesWhenTheHeadHoldsNone)
{
    const struct
    {
        const char* Name;
        const char* FirstEnd; // ends the long first line
        const char* Then;     // ends the lines after it
        char Chosen;
    } endings[] = {
        {"CR", "\r", "\r", '\r'},           {"LF", "\n", "\n", '\n'},      {"CR LF", "\r\n", "\r\n", '\n'},
        {"CR CR LF", "\r\r\n", "\n", '\n'}, {"CR CR", "\r\r", "\r", '\r'}, {"CR, LF after", "\r", "\n", '\r'},
    };
    const size_t firstLengths[] = {TQ_TEXT_HEAD, 70000, BUFFER - 2, BUFFER - 1, BUFFER, 600000};
    for (const auto& e : endings)
        for (size_t first : firstLengths)
        {
            SCOPED_TRACE(std::string(e.Name) + " after " + std::to_string(first));
            const std::string data = std::string(first, 'f') + e.FirstEnd + numbered(1, 40, e.Then);
            expectSplitBy(data, e.Chosen);
        }
    // no line end anywhere, or only at the end of the input
    for (const char* tail : {"", "\r", "\r\r", "\n", "\r\n"})
    {
        SCOPED_TRACE(std::string("the input ends after ") + (tail[0] ? tail : "nothing"));
        const bool crOnly = tail[0] == '\r' && tail[strlen(tail) - 1] == '\r';
        expectSplitBy(std::string(300000, 'f') + tail, crOnly ? '\r' : '\n');
        expectSplitBy(std::string(900, 'f') + tail, crOnly ? '\r' : '\n');
    }
}

// A head holding lone CRs and LFs: the more frequent ends the lines (LF on a
// tie); a CR before LF belongs to it. A CR-ended file with one LF in its
// third line, or a CR LF line among CR lines, is read by CR; an LF file with
// a few lone CRs inside its lines by LF. Only the head counts: a CR tail
// after a head of LF lines is one cut line.
TEST(LineInput, TheMoreFrequentLineEndOfTheHeadChooses)
{
    const std::string lfHead = numbered(0, 8000, "\n");
    ASSERT_GT(lfHead.size(), TQ_TEXT_HEAD);
    const struct
    {
        const char* Name;
        std::string Data;
        char Chosen;
    } cases[] = {
        {"CR lines, one LF in the third", numbered(0, 2, "\r") + "row 2a\nrow 2b\r" + numbered(3, 400, "\r"),
         '\r'},
        {"CR lines, two CR LF lines", numbered(0, 5, "\r") + numbered(5, 7, "\r\n") + numbered(7, 400, "\r"),
         '\r'},
        {"LF lines, lone CRs inside", "a\rb\n" + numbered(0, 3, "\n") + "c\rd\re\n" + numbered(3, 400, "\n"),
         '\n'},
        {"CR LF lines, lone CRs inside", "a\rb\r\n" + numbered(0, 400, "\r\n"), '\n'},
        {"two lone CRs, one LF", "a\rb\rc\n", '\r'},
        {"a tie", "a\rb\nc", '\n'},
        {"CR LF, more CR LF than lone CRs", "a\r\nb\r\nc\rd", '\n'},
        {"a CR tail after the head", lfHead + numbered(0, 300, "\r"), '\n'},
        {"a LF tail after the head", numbered(0, 8000, "\r") + numbered(0, 300, "\n"), '\r'},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        expectSplitBy(c.Data, c.Chosen);
    }
}

// The line end not chosen is told wherever it lies in a line: at the last
// byte of a read of the input, in a line longer than the read buffer at the
// edge of a piece it drops, or in a run of CRs that the next piece shows to
// be lone or the start of a CR LF; a run of CRs at the end of the input
// ends it.
TEST(LineInput, TheOtherLineEndIsToldAtTheEdgesOfReads)
{
    const std::string first = "first\n";
    // a line whose byte at the end of the first read is its last
    const std::string toEdge(BUFFER - first.size() - 1, 'a');
    // a line longer than the buffer: its first piece ends at BUFFER bytes
    const std::string longLine(BUFFER - 1, 'b');
    const struct
    {
        const char* Name;
        std::string Data;
        char Chosen;
    } cases[] = {
        {"a CR LF astride a read", first + toEdge + "\r\nnext\n", '\n'},
        {"a lone CR at the end of a read", first + toEdge + "\rx\nnext\n", '\n'},
        {"a lone CR after a read", first + toEdge + "x\ry\nnext\n", '\n'},
        {"a long line, CR LF astride its pieces", first + longLine + "\r\nnext\n", '\n'},
        {"a long line, CR CR LF astride its pieces", first + longLine + "\r\r\nnext\n", '\n'},
        {"a long line, a lone CR at its piece's end", first + longLine + "\rc\nnext\n", '\n'},
        {"a long line, lone CRs astride its pieces", first + longLine + "\r\rc\nnext\n", '\n'},
        {"a long line, a lone CR in a later piece",
         first + longLine + std::string(BUFFER, 'c') + "\rd\nnext\n", '\n'},
        {"a long line, CRs ending the input", first + longLine + "\r\r", '\n'},
        {"a long line, CRs then a line", first + longLine + "\r\rnext", '\n'},
        {"CR lines, an LF at the end of a read", "first\r" + toEdge + "\nx\rnext\r", '\r'},
        {"CR lines, an LF in a long line's later piece",
         "first\r" + longLine + std::string(BUFFER, 'c') + "\nd\rnext\r", '\r'},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        expectSplitBy(c.Data, c.Chosen);
    }
}
