/*
 * Finds which texts of a row's cells are to be marked and gives them out as painted bands or RTF
 * background runs. PrepareArrayFromRec must come first for each record: it matches the record
 * against the search expression and the pinned ones and keeps a term for each that hits. The cell
 * methods then only look up those terms through SearchString and search the cell's text for them.
 * Term slots, the RTF buffer and the share of the search expression are kept from row to row, so a
 * result holds only until the next row or call.
 */
#include "SearchHighliteCalc.h"

#include "ScriptLogicalExpParser.h"
#include "ShellServices.h"
#include "TabBase.h"
#include "TabPins.h"
#include "TabQuickSearch.h"
#include "TqTableSearch.h"
#include "rtflib.h"

#include <QPainter>
#include <QString>
#include <QTextOption>

#include <cstring>

namespace
{
char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The first place of needle in text at or after from; letters fold as
// ASCII letters only, as the engine's own case-blind search does.
const char* findBytes(const char* text, size_t length, const char* needle, size_t needleLength, size_t from,
                      bool matchCase)
{
    // An empty needle would match everywhere without moving the caller on, so it counts as not
    // found.
    if (needleLength == 0 || needleLength > length) return nullptr;
    for (size_t p = from; p + needleLength <= length; ++p)
    {
        size_t k = 0;
        if (matchCase)
            while (k < needleLength && text[p + k] == needle[k])
                ++k;
        else
            while (k < needleLength && foldAscii(text[p + k]) == foldAscii(needle[k]))
                ++k;
        if (k == needleLength) return text + p;
    }
    return nullptr;
}

int colourNumber(const QList<QColor>& colours, const QColor& colour, int indexBase)
{
    // Compares rgb() and so ignores alpha. A colour that is not in the table gives indexBase - 1,
    // the number just before the table's first entry.
    for (int i = 0; i < colours.size(); ++i)
        if (colours[i].rgb() == colour.rgb()) return i + indexBase;
    return -1 + indexBase;
}

void appendEscaped(const char* from, size_t length, std::string& scratch, std::string& out)
{
    // The escaper is given a zero-terminated string, so a stretch from the middle of a cell is
    // copied out first.
    scratch.assign(from, length);
    RTF_WRITER::rtf_escape(scratch.c_str(), out);
}
} // namespace

SearchHighliteCalc::SearchHighliteCalc(TabBase* tab) : Tab(tab) {}

SearchHighliteCalc::~SearchHighliteCalc()
{
    ReleaseExpr();
}

void SearchHighliteCalc::ReleaseExpr()
{
    if (Expr) Expr->Release();
    Expr = nullptr;
}

SearchHighliteCalc::Term& SearchHighliteCalc::NextTerm()
{
    // Slots past TermCount are leftovers of earlier rows and are used again, so the caller must
    // overwrite all their fields. The reference holds only until a later call grows the vector.
    if (TermCount == static_cast<int>(TermList.size())) TermList.emplace_back();
    return TermList[TermCount++];
}

void SearchHighliteCalc::AddTerm(ScriptLogicalExpParser& expr, const QColor& color, int mode, bool matchCase)
{
    Term& term = NextTerm();
    term.Color = color;
    term.Mode = mode;
    term.MatchCase = matchCase;
    for (int field = 0; field < FIELD_Nums; ++field)
    {
        FieldHit& hit = term.Hits[field];
        hit.Valid = expr.IsHit(field);
        hit.Kind = expr.HitKind(field);
        // Only a part hit needs its text copied, as the term outlives the expression's current
        // match. For a whole-cell hit SearchString uses the cell itself.
        if (hit.Valid && hit.Kind == PartHit)
            hit.Text.assign(expr.HitText(field));
        else
            hit.Text.clear();
    }
}

void SearchHighliteCalc::PrepareArrayFromRec(const TqdMsg& record, int defaultColour, int row)
{
    DefaultColour = defaultColour;
    TermCount = 0;
    if (!Tab) return;
    const TabQuickSearch& quick = Tab->QuickSearch();
    const TabPins& pins = Tab->Pins();
    const TqTableSearch* search = quick.TableSearch();
    // The conditional highlight gives way while a pinned phrase is current; the pinned phrases
    // below are matched either way.
    if (quick.HighlightMatchesOn() && pins.Current() == -1 && search && search->SearchState >= 0 &&
        search->SearchExpr)
    {
        // The share is swapped only when the search has another expression, and it keeps the old
        // one alive until then even if the search drops it.
        if (Expr != search->SearchExpr)
        {
            ReleaseExpr();
            Expr = search->SearchExpr;
            Expr->AddRef();
        }
        // a spent expression answers at once and marks nothing
        const bool spent = Expr->Spent();
        // Whether the expression was spent is read before Match, so a give-up is noted only when
        // it was not already spent as this row came in.
        if (Expr->Match(record))
            AddTerm(*Expr, QColor::fromRgb(Tab->ViewPrefs().ColorHighlight), -2, quick.MatchCase());
        else if (!spent && Expr->GaveUp())
            Tab->QuickSearch().NoteGiveUpAt(row);
    }
    for (const PinnedStruct& pinned : pins.Phrases())
        if (pinned.Expr && pinned.Expr->Match(record))
            AddTerm(*pinned.Expr, pinned.Color, pinned.Mode, pinned.MatchCase);
}

const char* SearchHighliteCalc::SearchString(const Term& term, int field, const char* cell)
{
    if (field < 0 || field >= FIELD_Nums) return nullptr;
    const FieldHit& hit = term.Hits[field];
    if (!hit.Valid) return nullptr;
    const char* text = hit.Kind == PartHit ? hit.Text.c_str() : cell;
    // An empty text would be found at one place forever.
    return text && *text ? text : nullptr;
}

void SearchHighliteCalc::CalculateSeacrhExp(const QString& text, QPainter* painter, int field,
                                            const QRect& rect, int flags) const
{
    if (text.isEmpty() || TermCount == 0) return;
    const QRect bounds = painter->boundingRect(rect, flags, text);
    const int height = rect.height();
    const QRectF area(rect);
    const QByteArray cell = text.toUtf8();
    for (int i = 0; i < TermCount; ++i)
    {
        const Term& term = TermList[i];
        const char* wanted = SearchString(term, field, cell.constData());
        if (!wanted) continue;
        // SearchString returns the cell's own pointer for a whole-cell hit. Comparing pointers
        // thus tells that case apart and saves converting the text back.
        const QString needle = wanted == cell.constData() ? text : ShellServices::FromEngine(wanted);
        const Qt::CaseSensitivity sensitivity = term.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        // Goes on after the end of each hit, so hits of one term do not overlap: "aa" is marked
        // once in "aaa".
        for (int p = text.indexOf(needle, 0, sensitivity); p >= 0;
             p = text.indexOf(needle, p + needle.size(), sensitivity))
        {
            // The band is what remains of the text's width without the parts before and after the
            // hit. With a text 100 wide, 30 before and 50 after, it is 20 wide and starts 30 from
            // the left.
            const int left =
                static_cast<int>(painter->boundingRect(area, text.left(p), QTextOption()).width());
            const int right = static_cast<int>(
                painter->boundingRect(area, text.mid(p + needle.size()), QTextOption()).width());
            painter->fillRect(QRect(bounds.x() + left, bounds.y(), bounds.width() - left - right, height + 2),
                              term.Color);
        }
    }
}

const char* SearchHighliteCalc::CalculateSeacrhExpForRtf(const char* text, int field)
{
    Rtf.clear();
    if (!text) return Rtf.c_str();
    static const QList<QColor> none;
    RtfRuns(text, TermList.data(), TermCount, field, RtfColors ? *RtfColors : none, RtfIndexBase,
            DefaultColour, Rtf);
    return Rtf.c_str();
}

void SearchHighliteCalc::RtfRuns(const char* text, const Term* terms, int count, int field,
                                 const QList<QColor>& colours, int indexBase, int defaultColour,
                                 std::string& out)
{
    // Kept per thread: a copy of thousands of rows allocates once.
    thread_local std::vector<int> numbers;
    thread_local std::string scratch;
    const size_t length = strlen(text);
    bool anyRun = false;
    for (int i = 0; i < count; ++i)
    {
        const char* wanted = SearchString(terms[i], field, text);
        if (!wanted) continue;
        const size_t wantedLength = strlen(wanted);
        const int number = colourNumber(colours, terms[i].Color, indexBase);
        for (const char* hit = findBytes(text, length, wanted, wantedLength, 0, terms[i].MatchCase); hit;
             hit =
                 findBytes(text, length, wanted, wantedLength, hit - text + wantedLength, terms[i].MatchCase))
        {
            // The colour per byte is set up at the first hit only, so a cell without hits takes
            // the short way below and gets no colour runs.
            if (!anyRun) numbers.assign(length, defaultColour);
            anyRun = true;
            // later runs win where runs overlap
            std::fill(numbers.begin() + (hit - text), numbers.begin() + (hit - text + wantedLength), number);
        }
    }
    if (!anyRun)
    {
        RTF_WRITER::rtf_escape(text, out);
        return;
    }
    // Writes one run per stretch of equal numbers, so touching hits of one colour merge. With "bc"
    // in "abcd" marked 5 and a default of 0, the numbers 0 5 5 0 give three runs: "a", "bc" and
    // "d".
    for (size_t start = 0; start < length;)
    {
        size_t end = start + 1;
        while (end < length && numbers[end] == numbers[start])
            ++end;
        // The blank ends the number, so a segment that starts with a digit
        // stays text; RTF readers drop it.
        out += "\\chcbpat";
        out += std::to_string(numbers[start]);
        out += ' ';
        appendEscaped(text + start, end - start, scratch, out);
        start = end;
    }
}
