#pragma once

#include "regex_buffer.h"
#include "regex_elx.h"

#include <string>
#include <vector>

class CListElxT;
class CDelegateElxT;
class CConditionElxT;
class CRangeElxT;
class CGreedyElxT;

template <class CHART> class CBuilderT;

// The compiler and the owner of every element of one pattern.
template <> class CBuilderT<char>
{
public:
    // Mode flags of a pattern (bits of the flags value).
    static constexpr int kDotAll = 1;    // '.' also matches a line feed
    static constexpr int kMultiLine = 2; // '^' and '$' at line starts and ends
    static constexpr int kGlobal = 4;    // '\G' honoured
    static constexpr int kIgnoreCase = 8;
    static constexpr int kRightToLeft = 16;
    static constexpr int kExtended = 32; // white space and '#' comments skipped

    // Groups may nest this deep; a deeper pattern never matches.
    static constexpr int kMaxNesting = 200;

    CBuilderT();
    ~CBuilderT();
    CBuilderT(const CBuilderT&) = delete;
    CBuilderT& operator=(const CBuilderT&) = delete;

    ElxInterface* Build(const CBufferRefT<char>& pattern, int flags);
    void Clear();

    // One unit of the pattern as the tokenizer delivers it.
    struct Token
    {
        int ch = 0;      // the byte, 0-255
        int control = 0; // 1: the token has syntactic meaning
        int pos = 0;
        int len = 0;

        bool IsEnd() const { return ch == 0 && control == 1; }
        bool Is(int c) const { return control && ch == c; }
    };

    ElxInterface* m_pTopElx = nullptr;
    int m_nFlags = 0;
    int m_nMaxNumber = 0;
    int m_nNextNamed = 0;
    int m_nGroupCount = 0;

    std::vector<ElxInterface*> m_objlist;
    std::vector<ElxInterface*> m_grouplist;
    std::vector<CDelegateElxT*> m_recursivelist;
    std::vector<CListElxT*> m_namedlist;
    std::vector<CBackrefElxT*> m_namedbackreflist;
    std::vector<CConditionElxT*> m_namedconditionlist;

    CBufferRefT<char> m_pattern;
    Token prev, curr, next, nex2;
    int m_nNextPos = 0;
    int m_nCharsetDepth = 0;
    int m_bQuoted = 0;
    int (*m_quote_fun)(int) = nullptr;

    ElxInterface* m_pStockElxs[17] = {};

    // Whole-string matches can be refused at once when the first byte cannot
    // start any way of the pattern.
    bool m_bFirstCheck = false;
    CByteSet m_firstBytes;

    unsigned char m_upper[256] = {}; // case mapping used for ignore case

protected:
    ElxInterface* BuildAlternative(int vaflags);
    ElxInterface* BuildList(int& flags);
    ElxInterface* BuildRepeat(int& flags);
    ElxInterface* BuildSimple(int& flags);
    ElxInterface* BuildCharset(int& flags);
    ElxInterface* BuildRecursive(int& flags);
    ElxInterface* BuildBoundary(int& flags);
    ElxInterface* BuildBackref(int& flags);

    ElxInterface* GetStockElx(int nStockId);
    void MoveNext();
    static int Hex2Int(const char* pcsz, int nLength, int& used);
    static int ReadDec(char*& str, unsigned int& dec);

private:
    // White space between the parts of a construct, the same in every part
    // of the compiler (never the C locale's).
    static bool IsPatternSpace(int c)
    {
        return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
    }

    template <class T, class... Args> T* Make(Args&&... args)
    {
        T* elx = new T(static_cast<Args&&>(args)...);
        m_objlist.push_back(elx);
        return elx;
    }

    struct TokenizerState
    {
        Token prev, curr, next, nex2;
        int nextPos, charsetDepth, quoted;
        int (*quoteFun)(int);
    };
    TokenizerState SaveState() const;
    void RestoreState(const TokenizerState& state);

    Token ReadToken();
    bool ReadEscape(int pos, Token& token);
    void SkipToEnd();
    void Consume(int ch);

    ElxInterface* BuildBracketClass(int& flags);
    ElxInterface* BuildPosix(int& flags, bool& recognised);
    void WidenIgnoreCase(CRangeElxT* range) const;
    ElxInterface* MakeRepeat(ElxInterface* operand, int nmin, int nmax, int kind);

    ElxInterface* BuildGroup(int& flags);
    ElxInterface* BuildNamedGroup(int& flags, int close);
    ElxInterface* BuildRecursion();
    ElxInterface* BuildRecursionByNumber();
    ElxInterface* BuildCondition(int& flags);
    ElxInterface* BuildInlineFlags(int& flags);
    std::string ReadName(int close);
    std::string CollectUntil(int control);
    static bool ReadNumericName(const std::string& name, int& number);
    CListElxT* MakeGroup(int number, const std::string& name, int& flags);

    void Resolve();
    void Analyse();
    ElxInterface* FindGroupElx(int number) const;
    int FindNamedNumber(const std::string& name) const;
    static bool SameName(const std::string& a, const std::string& b);

    int m_nNesting = 0;
    bool m_bTooDeep = false;
    // Back references, conditions or recursion: what follows a repeat may
    // depend on the captures made inside it.
    bool m_bCapturesMatter = false;
    std::vector<CGreedyElxT*> m_greedylist;
};
