#pragma once
// The reader of regular-expression import formats (text logs): each line is
// matched whole against up to 8 templates, and the capture groups of the
// first template that matches fill that template's fields.

#include "File2Tqd.h"
#include "LineInput.h"

#include <cstdint>

template <class CHART> class CRegexpT;
template <int x> class MatchResultT;

class Log2TqdMulti : public File2Tqd
{
public:
    static constexpr int MAX_TEMPLATES = 8;

    explicit Log2TqdMulti(const char* path);
    ~Log2TqdMulti() override;

    int Open() override;
    // Compiles the pattern and stores it with its own field list (group k
    // fills fields[k - 1]; at most 25) and the error flag. A ninth and later
    // call adds nothing and returns false.
    bool AddTemplate(const char* pattern, const FIELD* fields, int n, bool error);
    int TemplateCount() const { return NumTemplates; }
    // The reader clears the whole image itself, so the loader must not clear
    // NUM1, NUM2, NEST, ETIME and COUNT: a column or group may have filled them.
    bool CarriesComputedFields() const override { return true; }

    // The bytes of the line read; an unmatched line is a record with only
    // STIME and LEVEL 2. Throws TqLibExcept: the end of the file (code 1), a
    // read error (code 7, once; then the end).
    int ReadRecord() override;

    // The level of a syslog severity word (case-sensitive; the length is
    // not needed).
    static int TrySyslogSeverity2Level(const char* text, int length);

    // Lines that no template matched, and the time spent in the matcher
    // when Profile is set (nanoseconds), for the benchmarks.
    int64_t Unmatched = 0;
    bool Profile = false;
    int64_t MatchNanos = 0;

private:
    struct Template
    {
        CRegexpT<char>* Pattern = nullptr;
        bool Error = false;
        int Count = 0;
        FIELD Fields[FIELD_Nums] = {};
    };

    void Fill(const Template& t, const char* line, const MatchResultT<0>& match);

    int NumTemplates = 0;
    Template Templates[MAX_TEMPLATES];
    int Lines = 0;
    LineInput Input;
};
