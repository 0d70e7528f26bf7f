/*
 * Writes a loaded table as tab-separated text. The header and the record lines walk the fields in
 * the same order, 0 to FIELD_Nums - 1, with the error code last, so columns and titles match.
 * Field texts and outline values pass through the escaper, so a tab or line feed inside one cannot
 * split a column or a line.
 */
#include "TqDump.h"

#include "str.h"

#include <cstring>

void TqDumpEscaped(const char* text, FILE* out)
{
    const char* run = text;
    for (const char* p = text;; ++p)
    {
        const char c = *p;
        // Plain bytes gather into a run that goes out in one write, so a\tb becomes the run a, the
        // two escape characters, then the run b.
        if (c != 0 && c != '\t' && c != '\n' && c != '\\') continue;
        fwrite_unlocked(run, 1, static_cast<size_t>(p - run), out);
        if (c == 0) return;
        fputc_unlocked('\\', out);
        fputc_unlocked(c == '\t' ? 't' : c == '\n' ? 'n' : '\\', out);
        run = p + 1;
    }
}

void TqDumpHeader(FILE* out)
{
    for (int f = 0; f < FIELD_Nums; ++f)
    {
        fputs(enumTable_FIELD[f].Key, out);
        fputc('\t', out);
    }
    fputs("ERR\n", out);
}

void TqDumpRecords(const TqTable& table, FILE* out)
{
    char digits[24];
    char text[FIELDTEXT_MAX];
    for (OriginalIndex j(0); j.get() < table.RecordCount; ++j)
    {
        const TqdRecord& r = table.GetRecordByOriginalIndex(j);
        for (int f = 0; f < FIELD_Nums; ++f)
        {
            TqDumpEscaped(r.DisplayText(f, text), out);
            fputc_unlocked('\t', out);
        }
        // The line feed goes right after the n digits; a 64-bit number has at most 20, so 21 bytes
        // fit in digits.
        const int n = Halvo::StrBase::u64tostr(r.Error, digits);
        digits[n] = '\n';
        fwrite_unlocked(digits, 1, static_cast<size_t>(n + 1), out);
    }
}

void TqDumpOutline(const TqTable& table, FILE* out)
{
    const AuxTreeList& tree = table.AuxTree;
    fprintf(out, "# outline %s %s\n", tree.Field1 >= 0 ? enumTable_FIELD[tree.Field1].Key : "-",
            tree.Field2 >= 0 ? enumTable_FIELD[tree.Field2].Key : "-");
    for (const AuxTreeNode1* n = tree.First; n; n = n->Next)
    {
        fprintf(out, "%u\t", n->Number);
        TqDumpEscaped(n->Value, out);
        fputc('\n', out);
        for (const AuxTreeNode2* c = n->First; c; c = c->Next)
        {
            fprintf(out, "\t%u\t", c->Number);
            TqDumpEscaped(c->Value, out);
            fputc('\n', out);
        }
    }
}

void TqDumpCount(int records, int bad, FILE* out)
{
    fprintf(out, "# records %d bad %d\n", records, bad);
}
