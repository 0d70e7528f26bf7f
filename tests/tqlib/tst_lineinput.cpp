// The line input of the text readers against a plain reference split, over
// lines of every length around the buffer size and the line limit.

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
};

// The reference: split at LF, drop trailing CR/LF, cut to the limit.
std::vector<Line> reference(const std::string& data)
{
    std::vector<Line> lines;
    size_t at = 0;
    while (at < data.size())
    {
        size_t end = data.find('\n', at);
        const size_t next = end == std::string::npos ? data.size() : end + 1;
        std::string text = data.substr(at, next - at);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (text.size() > static_cast<size_t>(LineInput::MAX_LINE)) text.resize(LineInput::MAX_LINE);
        lines.push_back({text, static_cast<int>(next - at)});
        at = next;
    }
    return lines;
}
} // namespace

TEST(LineInput, MatchesTheReferenceSplit)
{
    std::mt19937 rng(5);
    const size_t lengths[] = {
        0, 1, 1098, 1099, 1100, 1101, 4095, 256 * 1024 - 1, 256 * 1024, 256 * 1024 + 1, 700000};
    for (bool lastLineEnd : {true, false})
    {
        std::string data;
        for (int i = 0; i < 60; ++i)
        {
            const size_t n = i % 3 == 0 ? lengths[rng() % 11] : rng() % 300;
            for (size_t k = 0; k < n; ++k)
                data += static_cast<char>('a' + rng() % 26);
            if (rng() % 5 == 0) data += '\r';
            data += '\n';
        }
        data += "tail";
        if (lastLineEnd) data += '\n';

        TempDir dir;
        const std::string path = dir.File("lines.txt");
        writeText(path, data);
        FILE* f = fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        LineInput input;
        input.Attach(f);
        const std::vector<Line> expected = reference(data);
        size_t i = 0;
        int length = 0;
        int consumed = 0;
        while (char* line = input.Next(&length, &consumed))
        {
            ASSERT_LT(i, expected.size());
            EXPECT_EQ(std::string(line, static_cast<size_t>(length)), expected[i].Text) << i;
            EXPECT_EQ(line[length], 0) << i;
            EXPECT_EQ(consumed, expected[i].Consumed) << i;
            ++i;
        }
        EXPECT_EQ(i, expected.size());
        EXPECT_FALSE(input.Failed());
        fclose(f);
    }
}
