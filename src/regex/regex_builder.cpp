/*
 * Compiles one byte pattern into linked match elements and settles what parsing alone cannot.
 * Build resets the parser state, parses, then runs Resolve before Analyse, since a name may refer
 * to a group that comes later in the pattern. Elements created through Make belong to m_objlist;
 * the group, name and stock lists only borrow them, so an element pointer handed out here is valid
 * until Clear or the destructor.
 */
#include "regex_builder.h"

#include "regex_class.h"
#include "regex_repeat.h"
#include "regex_structure.h"

#include <cctype>
#include <climits>

CBuilderT<char>::CBuilderT()
{
    for (int b = 0; b < 256; ++b)
        m_upper[b] = static_cast<unsigned char>(toupper(b));
}

CBuilderT<char>::~CBuilderT()
{
    Clear();
}

void CBuilderT<char>::Clear()
{
    // The one place that frees elements. The other lists and the stock slots point into the same
    // objects, so they have to be emptied along with it; a stock slot left set would make
    // GetStockElx return a deleted element.
    for (ElxInterface* elx : m_objlist)
        delete elx;
    m_objlist.clear();
    m_grouplist.clear();
    m_recursivelist.clear();
    m_namedlist.clear();
    m_namedbackreflist.clear();
    m_namedconditionlist.clear();
    m_greedylist.clear();
    m_pTopElx = nullptr;
    m_nMaxNumber = 0;
    m_nGroupCount = 0;
    m_bFirstCheck = false;
    for (ElxInterface*& stock : m_pStockElxs)
        stock = nullptr;
}

ElxInterface* CBuilderT<char>::GetStockElx(int nStockId)
{
    // An id outside 0 to 16 falls back to the empty element. Each element is made on first use and
    // then shared by the whole pattern.
    if (nStockId < 0 || nStockId >= 17) nStockId = 0;
    ElxInterface*& stock = m_pStockElxs[nStockId];
    if (stock) return stock;
    if (nStockId == 0)
    {
        stock = Make<CEmptyElxT>();
        return stock;
    }
    // Ids 1 to 8 read left to right, 9 to 16 are the same eight classes right to left. Id 12 gives
    // kind 3, \W, with rightleft 1; odd kinds negate the set of the even kind before them.
    const int kind = (nStockId - 1) % 8; // ., . without LF, \w \W \s \S \d \D
    const int rightleft = nStockId >= 9;
    const int positive = kind >= 2 && kind % 2 == 0;
    CRangeElxT* range = Make<CRangeElxT>(rightleft, positive);
    switch (kind)
    {
        case 1:
            range->m_chars.push_back('\n');
            break;
        case 2:
        case 3:
            // Ranges are stored as pairs of first and last byte.
            range->m_ranges = {'A', 'Z', 'a', 'z', '0', '9'};
            range->m_chars.push_back('_');
            break;
        case 4:
        case 5:
            range->m_chars = {' ', '\t', '\r', '\n', '\f', '\v'};
            break;
        case 6:
        case 7:
            range->m_ranges = {'0', '9'};
            break;
        default:
            break;
    }
    range->Finish();
    stock = range;
    return stock;
}

ElxInterface* CBuilderT<char>::Build(const CBufferRefT<char>& pattern, int flags)
{
    m_pattern = pattern;
    m_nFlags = flags;
    m_nMaxNumber = 0;
    m_nNextNamed = 0;
    m_nNextPos = 0;
    m_nCharsetDepth = 0;
    m_bQuoted = 0;
    m_quote_fun = nullptr;
    m_nNesting = 0;
    m_bTooDeep = false;
    m_bCapturesMatter = false;
    m_greedylist.clear();
    m_grouplist.clear();
    m_recursivelist.clear();
    m_namedlist.clear();
    m_namedbackreflist.clear();
    m_namedconditionlist.clear();
    prev = curr = next = nex2 = Token();
    MoveNext();
    MoveNext();
    MoveNext();

    m_pTopElx = BuildAlternative(flags);
    Resolve();
    // Has to wait for the end of the parse, because a back reference late in the pattern can still
    // set m_bCapturesMatter. Only unbounded repeats qualify: with m_nfixed 2, m_nvart must be
    // INT_MAX - 2.
    for (CGreedyElxT* greedy : m_greedylist)
        greedy->m_bDedupe = !m_bCapturesMatter && greedy->m_nvart == INT_MAX - greedy->m_nfixed;
    if (m_bTooDeep)
    {
        // A positive class without members: never matches.
        CRangeElxT* never = Make<CRangeElxT>(0, 1);
        never->Finish();
        m_pTopElx = never;
        m_grouplist[0] = never;
    }
    Analyse();
    return m_pTopElx;
}

bool CBuilderT<char>::SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        // Widened through unsigned char because toupper is undefined for negative values other
        // than EOF.
        const int x = static_cast<unsigned char>(a[i]);
        const int y = static_cast<unsigned char>(b[i]);
        if (x != y && toupper(x) != toupper(y)) return false;
    }
    return true;
}

namespace
{
CBracketElxT* OpeningEdge(const CListElxT* group)
{
    return static_cast<CBracketElxT*>(group->m_elxlist.front());
}

CBracketElxT* ClosingEdge(const CListElxT* group)
{
    return static_cast<CBracketElxT*>(group->m_elxlist.back());
}
} // namespace

int CBuilderT<char>::FindNamedNumber(const std::string& name) const
{
    // The first group of that name decides. The result is -3 both for an unknown name and for a
    // group that has no number yet.
    for (const CListElxT* group : m_namedlist)
    {
        const CBracketElxT* edge = OpeningEdge(group);
        if (SameName(edge->m_szNamed, name)) return edge->m_nnumber >= 0 ? edge->m_nnumber : -3;
    }
    return -3;
}

ElxInterface* CBuilderT<char>::FindGroupElx(int number) const
{
    if (number == 0) return m_pTopElx;
    // Compares numbers instead of indexing, because Resolve appends named groups at the end, where
    // index and number can differ. Slots may be null for numbers without a group.
    for (size_t i = 1; i < m_grouplist.size(); ++i)
    {
        const auto* group = static_cast<const CListElxT*>(m_grouplist[i]);
        if (group && OpeningEdge(group)->m_nnumber == number) return m_grouplist[i];
    }
    return nullptr;
}

// Numbers the named groups after the numbered ones and points recursions,
// named back references and named conditions at their groups.
void CBuilderT<char>::Resolve()
{
    // With two numbered groups and then unnumbered a, b, a, the list grows from 3 slots to 6,
    // while the numbers become 3, 4 and 3: groups that share a name share its number.
    if (m_grouplist.size() < static_cast<size_t>(m_nMaxNumber) + 1)
        m_grouplist.resize(static_cast<size_t>(m_nMaxNumber) + 1, nullptr);
    m_grouplist[0] = m_pTopElx;
    m_nGroupCount = static_cast<int>(m_grouplist.size());

    for (CListElxT* group : m_namedlist)
    {
        m_grouplist.push_back(group);
        ++m_nGroupCount;
        CBracketElxT* open = OpeningEdge(group);
        if (open->m_nnumber > 0) continue;
        int number = -1;
        for (const CListElxT* holder : m_namedlist)
        {
            if (SameName(OpeningEdge(holder)->m_szNamed, open->m_szNamed))
            {
                number = OpeningEdge(holder)->m_nnumber;
                break;
            }
        }
        if (number < 0) number = ++m_nMaxNumber;
        open->m_nnumber = number;
        ClosingEdge(group)->m_nnumber = number;
    }

    // A named group may carry its own, higher number; the range check on recursions below needs
    // the true maximum.
    for (size_t i = 1; i < m_grouplist.size(); ++i)
    {
        const auto* group = static_cast<const CListElxT*>(m_grouplist[i]);
        if (group && OpeningEdge(group)->m_nnumber > m_nMaxNumber)
            m_nMaxNumber = OpeningEdge(group)->m_nnumber;
    }

    for (CDelegateElxT* recursion : m_recursivelist)
    {
        // A name that is not found keeps -3, fails the range check and leaves m_pelx untouched.
        if (recursion->m_ndata == -3 && !recursion->m_szNamed.empty())
            recursion->m_ndata = FindNamedNumber(recursion->m_szNamed);
        if (recursion->m_ndata >= 0 && recursion->m_ndata <= m_nMaxNumber)
            recursion->m_pelx = FindGroupElx(recursion->m_ndata);
    }

    for (CBackrefElxT* backref : m_namedbackreflist)
        backref->m_nnumber = FindNamedNumber(backref->m_szNamed);

    for (CConditionElxT* condition : m_namedconditionlist)
    {
        const int number = FindNamedNumber(condition->m_szNamed);
        // The name was a group after all, so the condition tests that group and its alternative
        // reading as an expression is dropped.
        if (number >= 0)
        {
            condition->m_nnumber = number;
            condition->m_pelxask = nullptr;
        }
    }
}

// Compile-time analysis for the fast paths: which bytes may follow each
// single-byte repeat, and which bytes may start the whole pattern. Patterns
// with recursion enter groups from elsewhere, so they get no follow sets.
void CBuilderT<char>::Analyse()
{
    m_bFirstCheck = false;
    if (!m_pTopElx || (m_nFlags & kRightToLeft)) return;
    if (m_recursivelist.empty()) m_pTopElx->SetFollow(CFollowInfo::Any());
    const CFirstInfo first = m_pTopElx->GetFirst();
    // A nullable pattern can match without consuming a byte, and a full set would refuse nothing,
    // so neither gets the check.
    if (!first.nullable && !first.bytes.all())
    {
        m_bFirstCheck = true;
        m_firstBytes = first.bytes;
    }
}
