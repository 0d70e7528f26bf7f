#pragma once
// The highlighted spans of one row: which texts the conditional highlight
// and the pinned phrases mark in its cells. A row is matched once against
// every expression; a cell then only searches the texts those matches left
// behind, to paint bands behind them or to cut the text into RTF colour runs.

#include "Fields.h"

#include <QColor>
#include <QList>

#include <cstdint>
#include <string>
#include <vector>

class QPainter;
class QRect;
class QString;
class ScriptLogicalExpParser;
class TabBase;
class TqdMsg;

class SearchHighliteCalc
{
public:
    // What a match left in one field: a part of the cell (the text as it
    // stands there) or the whole cell.
    struct FieldHit
    {
        bool Valid = false;
        uint32_t Kind = 0;
        std::string Text;
    };

    // One highlight term of the prepared row.
    struct Term
    {
        QColor Color;
        int Mode = 0; // -2 for the conditional highlight
        bool MatchCase = false;
        FieldHit Hits[FIELD_Nums];
    };

    // The kind of hit that marks a part of a cell rather than all of it.
    static constexpr uint32_t PartHit = 8;

    explicit SearchHighliteCalc(TabBase* tab);
    ~SearchHighliteCalc();
    SearchHighliteCalc(const SearchHighliteCalc&) = delete;
    SearchHighliteCalc& operator=(const SearchHighliteCalc&) = delete;

    // The terms of one record: the conditional highlight when it applies,
    // then every pinned phrase that matches, in pin order. defaultColour is
    // the row's RTF colour number; row, the record's view row (-1: not
    // known), names the row when the search expression gives up on it.
    void PrepareArrayFromRec(const TqdMsg& record, int defaultColour, int row = -1);
    // Adds a term as matching the expression left it (tests and callers
    // that prepare terms of their own).
    void AddTerm(ScriptLogicalExpParser& expr, const QColor& color, int mode, bool matchCase);
    void ClearTerms() { TermCount = 0; }
    int Terms() const { return TermCount; }
    const Term& TermAt(int i) const { return TermList[i]; }

    // Paints one band behind every marked text of the cell; rect and flags
    // are where and how the caller then draws the text.
    void CalculateSeacrhExp(const QString& text, QPainter* painter, int field, const QRect& rect,
                            int flags) const;
    // The cell text as escaped RTF with a background-colour run per marked
    // stretch; valid until the next call. Positions count on the text as
    // given, not on its escaped form.
    const char* CalculateSeacrhExpForRtf(const char* text, int field);

    // The RTF colour table of the copy being written (owned by the caller)
    // and the number of its first entry in the document's table.
    const QList<QColor>* RtfColors = nullptr;
    int RtfIndexBase = 0;

    // The same runs for given terms, appended to out.
    static void RtfRuns(const char* text, const Term* terms, int count, int field,
                        const QList<QColor>& colours, int indexBase, int defaultColour, std::string& out);
    // The text a term searches for in a field: its part hit, or the whole
    // cell; null when the term marks nothing there.
    static const char* SearchString(const Term& term, int field, const char* cell);

private:
    Term& NextTerm();
    void ReleaseExpr();

    TabBase* Tab;
    std::vector<Term> TermList; // kept between rows, so a row allocates nothing
    int TermCount = 0;
    int DefaultColour = 0;
    ScriptLogicalExpParser* Expr = nullptr; // a share of the table's search expression
    std::string Rtf;
};
