#pragma once
// The reader of regular-expression import formats (text logs): each line is
// matched whole against up to 8 templates, and the capture groups of the
// first template that matches fill that template's fields.

#include "TqLineReader.h"

#include <atomic>
#include <cstdint>

template <class CHART> class CRegexpT;
template <int x> class MatchResultT;

// ERRCODE of the reader exception for a line on which a template's regular
// expression gave up (spent its step budget): the line is neither matched
// nor unmatched, so it makes no record. Its message names the line.
constexpr uint32_t IMPORT_ERR_TOO_COMPLEX = 21;

class Log2TqdMulti : public TqLineReader
{
public:
    static constexpr int MAX_TEMPLATES = 8;

    explicit Log2TqdMulti(const char* path);
    ~Log2TqdMulti() override;

    // Compiles the pattern and stores it with its own field list (group k
    // fills fields[k - 1]; at most 25) and the error flag. A ninth and later
    // call adds nothing and returns false.
    bool AddTemplate(const char* pattern, const FIELD* fields, int n, bool error);
    int TemplateCount() const { return NumTemplates; }

    // An unmatched line (a stack-trace line, a marker, a wrapped line) is a
    // record with STIME, LEVEL 2 and the whole line in TEXT, so that its
    // words can be seen and searched; a line on
    // which a template gives up is a bad line (IMPORT_ERR_TOO_COMPLEX), and
    // later templates are not tried; a matched line with a number too large
    // for its field is a bad line (IMPORT_ERR_OUT_OF_RANGE).
    Parsed Parse(const Line& line, TqdProt& image) const override;

    // The level of a syslog severity word (case-sensitive; the length is
    // not needed).
    static int TrySyslogSeverity2Level(const char* text, int length);

    // Besides the head's refusal: lines were read and not one matched.
    TqTextRefusal Refusal() const override;

    // A line before the first that carries a time (a TIME group of its
    // template took part) takes that line's time; the load keeps its record
    // back until then. Never while no template has a TIME group: no line
    // would bring one.
    bool AwaitsTime() const override { return Awaiting; }

    // Lines that no template matched, and the time spent in the matcher
    // when Profile is set (nanoseconds), for the benchmarks.
    int64_t Unmatched = 0;
    bool Profile = false;
    mutable std::atomic<int64_t> MatchNanos{0};

protected:
    // An unmatched line takes the TIME of the record before it: a stack
    // trace or a wrapped line belongs to it, and a TIME of 0 showed as a
    // time rollback on every such line.
    void Accepted(const Parsed& parsed, TqdProt& image) override;
    // Warns of the line as well.
    TqLibExcept BadLine(int line, const Parsed& parsed) override;

private:
    struct Template
    {
        CRegexpT<char>* Pattern = nullptr;
        bool Error = false;
        int Count = 0;
        FIELD Fields[FIELD_Nums] = {};
    };

    // Fills the fields of the groups; 0, or the first group whose value its
    // field cannot hold. `timed` says whether a TIME group took part.
    static int Fill(const Template& t, const char* line, const MatchResultT<0>& match, TqdProt& r,
                    bool& timed);

    int NumTemplates = 0;
    Template Templates[MAX_TEMPLATES];
    // The TIME of the last matched line and whether a line carried a time
    // yet, written for every line on a cache line of their own: the workers
    // read the templates for every line.
    alignas(64) uint64_t LastTime = 0;
    bool TimeSeen = false;
    bool Awaiting = false;
    bool MapsTime = false; // a template has a TIME group
};
