// The line input of the text readers against a plain reference split, over
// lines of every length around the buffer size and the line limit, ended by
// LF or by CR alone.

#include "ImportTestUtil.h"
#include "LineInput.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
struct Line
{
    std::string Text; // as handed out
    int Consumed;
    bool Cut;
};

// The reference: split at the line end; with LF, drop the CRs before it (and
// those at the end of the input); cut to the limit.
std::vector<Line> reference(const std::string& data, char eol)
{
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
        if (cut) text.resize(LineInput::MAX_LINE);
        lines.push_back({text, static_cast<int>(next - at), cut});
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
        if (eol == '\n' && n > 0 && rng() % 4 == 0) data[data.size() - 1 - rng() % n] = '\r';
        if (eol == '\n' && rng() % 5 == 0) data += '\r';
        data += eol;
    }
    data += "tail";
    if (lastLineEnd) data += eol;
    return data;
}
} // namespace

// Lines ended by LF (with CRs inside and before it) and lines ended by CR
// alone, as the head of the input tells, come out as the reference splits
// them: their text, the bytes consumed and whether they were cut.
TEST(LineInput, MatchesTheReferenceSplit)
{
    for (char eol : {'\n', '\r'})
        for (bool lastLineEnd : {true, false})
        {
            SCOPED_TRACE(std::string(eol == '\n' ? "LF" : "CR") + (lastLineEnd ? " ended" : " open"));
            const std::string data = randomLines(eol, lastLineEnd);
            TempDir dir;
            const std::string path = dir.File("lines.txt");
            writeText(path, data);
            FILE* f = fopen(path.c_str(), "rb");
            ASSERT_NE(f, nullptr);
            LineInput input;
            input.Attach(f);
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
                ++i;
            }
            EXPECT_EQ(input.LineEnd(), eol);
            EXPECT_EQ(i, expected.size());
            EXPECT_FALSE(input.Failed());
            fclose(f);
        }
}
