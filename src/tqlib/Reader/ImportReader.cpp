/*
 * Picks the import format for a file and turns a format into a reader. A path's suffix is matched
 * against the masks in Visual order to give an index, and that index leads to one of two readers:
 * one with a field list and a separator byte for a one-delimiter format, or one with line
 * templates gathered from a main format and its sub-templates. That grouping rests on the names
 * alone and is worked out anew on each call. Formats travel as indexes into the caller's list, so
 * the list must not be reordered between finding an index and using it.
 */
#include "ImportReader.h"

#include "FileCsv.h"
#include "Log2Tqd.h"
#include "str.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

void setError(std::string* error, const std::string& text)
{
    if (error) *error = text;
}

// Strips blanks and tabs only, not line ends. A text of nothing else gives an empty string;
// without that early return substr would throw on npos.
std::string trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// The text after a name's first '#' read as a decimal number; 0 when it is
// none.
int subNumber(const std::string& name, size_t /*hash*/)
{
    return ImportSubTemplateNumber(name);
}

// The name before its first '#' without the character just before it (a
// whole UTF-8 character); false when the name has no '#' after its start.
bool mainPart(const std::string& name, std::string& main)
{
    const size_t hash = name.find('#');
    if (hash == std::string::npos || hash == 0) return false;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so that the cut never splits a
    // character. "SysLog #2" has its '#' at 7, so cut is 6 and main "SysLog"; in "Aé#1" cut moves
    // from 2 to 1 and leaves "A".
    size_t cut = hash - 1;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    main = name.substr(0, cut);
    return true;
}

// Lets the public functions take an index such as the -1 of a failed search. The pointer leads
// into list and holds only while list is unchanged.
const ImportFormatData* formatAt(const std::vector<ImportFormatData>& list, int index)
{
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(index)];
}

// First character of the delimiter when its code is below 256, else 0.
char separatorOf(const std::string& d)
{
    if (d.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(d[0]);
    if (c < 0x80) return static_cast<char>(c);
    // a UTF-8 character of Latin-1 (U+0080 to U+00FF) is that byte
    if ((c == 0xC2 || c == 0xC3) && d.size() >= 2)
        return static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(d[1]) & 0x3F));
    // A lone byte from 0x80 up is passed on as it is, while a longer character outside Latin-1
    // gives 0. For comparison, "é" (C3 A9) has become 0xE9 above.
    return d.size() == 1 ? static_cast<char>(c) : 0;
}

// Whichever member of a group is asked for, the reader gets the whole group: with "A", "A #1" and
// "A #2", the index of "A #2" leads back to "A" and from there to both sub-templates. The caller
// owns the reader returned.
TqReader* createLogReader(const std::vector<ImportFormatData>& list, int index, const char* path,
                          DocLoaderImportFormat& columns, ImportReaderMessages& messages)
{
    std::vector<int> subs;
    int main = index;
    // For a main format this call has already filled subs; for a sub-template it leaves subs
    // empty, so they are looked up again from the main format.
    if (ImportIsHasSubOrIsSub(list, index, subs) >= 1)
    {
        // a sub-template whose main format is gone is a template of its own
        main = ImportFindMainFromSub(list, index);
        if (main < 0)
            main = index;
        else
            ImportFindSubs(list, main, subs);
    }
    std::vector<int> templates{main};
    templates.insert(templates.end(), subs.begin(), subs.end());

    std::unique_ptr<Log2TqdMulti> reader(new Log2TqdMulti(path));
    bool first = true;
    for (int t : templates)
    {
        const ImportFormatData& f = list[static_cast<size_t>(t)];
        if (!f.Enabled) continue;
        std::string logLine;
        // A template that fails the check costs only itself; the others of the group are still
        // read.
        if (!ImportPureCheck(f, nullptr, &logLine))
        {
            messages.Log.push_back(logLine);
            continue;
        }
        // Tested after the check, so a template left out takes no place. As the main format comes
        // first and the others follow by number, the highest numbers are dropped at the limit.
        if (reader->TemplateCount() >= Log2TqdMulti::MAX_TEMPLATES) break;
        DocLoaderImportFormat local;
        std::string expression;
        if (!BuildRegexpString(f, local, expression, &messages.Error)) return nullptr;
        // The first usable template sets the columns with its own positions. If it brings two, a
        // field new in a later template gets index 2 and position 2, whatever Position that
        // template gives it.
        if (first)
        {
            columns = local;
            first = false;
        }
        else
        {
            // the table's columns: every field of any template, a new one at
            // the position of its index
            for (int k = 0; k < local.Size; ++k)
            {
                if (columns.Contains(local.Fields[k]) || columns.Size >= FIELD_Nums) continue;
                columns.Fields[columns.Size] = local.Fields[k];
                columns.Positions[columns.Size] = columns.Size;
                ++columns.Size;
            }
        }
        // each template fills its own fields
        reader->AddTemplate(expression.c_str(), local.Fields, local.Size, f.JavaException);
    }
    // with no template the reasons are in the log already
    return first ? nullptr : reader.release();
}

} // namespace

// Searches the first Size entries only: the rest are zero and would pass for the field of value 0.
bool DocLoaderImportFormat::Contains(FIELD f) const
{
    return std::find(Fields, Fields + Size, f) != Fields + Size;
}

// Expressions are joined without anything between them: "(\d+) " and "(.*)" give "(\d+)
// (.*)\r?\n?". Since group k + 1 fills Fields[k], each expression needs exactly one capturing
// group, or the fields after it shift.
bool BuildRegexpString(const ImportFormatData& format, DocLoaderImportFormat& fields, std::string& expression,
                       std::string* error)
{
    fields = DocLoaderImportFormat();
    expression.clear();
    const size_t n = std::min(format.Fields.size(), static_cast<size_t>(FIELD_Nums));
    for (size_t i = 0; i < n; ++i)
    {
        const ImportFormatField& field = format.Fields[i];
        const int f = fieldFromKey(field.Name.c_str());
        if (f < 0)
        {
            setError(error, "Incorrect field name in ini-file: " + field.Name);
            return false;
        }
        fields.Fields[fields.Size] = static_cast<FIELD>(f);
        fields.Positions[fields.Size] = field.Position;
        ++fields.Size;
        expression += field.Expression;
    }
    // No length limit: a template cut short would lose its closing brackets
    // and silently match nothing, and the editor saves templates of any length.
    if (trimmed(expression).empty())
    {
        // fields is complete by now, and ImportCreateReader relies on that for one-delimiter
        // formats, whose expressions may be blank.
        setError(error, "Expression is empty");
        return false;
    }
    expression += "\\r?\\n?";
    return true;
}

int ImportFindSubs(const std::vector<ImportFormatData>& list, int main, std::vector<int>& subs)
{
    subs.clear();
    const ImportFormatData* m = formatAt(list, main);
    // A name such as " #1" is cut to nothing, so a format without a name would otherwise claim it
    // as a sub-template.
    if (!m || m->Name.empty()) return 0;
    std::vector<std::pair<int, int>> found; // number, index
    for (size_t j = 0; j < list.size(); ++j)
    {
        std::string cut;
        if (static_cast<int>(j) == main || !mainPart(list[j].Name, cut) || cut != m->Name) continue;
        found.emplace_back(subNumber(list[j].Name, list[j].Name.find('#')), static_cast<int>(j));
    }
    // Sorts by number, not by text: "A #2" comes before "A #10". A name like "A #x" counts as 0
    // and comes first.
    std::stable_sort(found.begin(), found.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b)
                     { return a.first < b.first; });
    for (const auto& p : found)
        subs.push_back(p.second);
    return static_cast<int>(subs.size());
}

bool ImportSubTemplateMain(const std::string& name, std::string& main)
{
    return mainPart(name, main);
}

int ImportFindMainFromSub(const std::vector<ImportFormatData>& list, int index)
{
    const ImportFormatData* f = formatAt(list, index);
    std::string cut;
    if (!f || f->Name.find('#') == std::string::npos) return -1;
    if (!mainPart(f->Name, cut)) cut.clear();
    cut = trimmed(cut);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Name == cut) return static_cast<int>(i);
    return -1;
}

// Callers test for at least 1 to recognise a sub-template, because 0 also stands for a name like
// "A #x", and then subs is empty.
int ImportIsHasSubOrIsSub(const std::vector<ImportFormatData>& list, int index, std::vector<int>& subs)
{
    subs.clear();
    const ImportFormatData* f = formatAt(list, index);
    if (!f || f->Name.empty()) return -1;
    const size_t hash = f->Name.find('#');
    if (hash == std::string::npos || hash == 0) return ImportFindSubs(list, index, subs) > 0 ? 0 : -1;
    return subNumber(f->Name, hash);
}

std::string ImportCheckRegText(const std::string& expression)
{
    const size_t left = expression.find('(');
    const size_t right = expression.find(')');
    if (left == std::string::npos) return "No left Bracket";
    if (right == std::string::npos) return "No right Bracket";
    // Compares positions only: in "a)(b)" the first ')' is at 1 and the first '(' at 2, so it is
    // refused.
    if (left > right) return "Bad bracket sequence";
    return std::string();
}

bool ImportPureCheck(const ImportFormatData& format, std::string* message, std::string* logLine)
{
    const std::string prefix = "Import : " + format.Name + " - ";
    std::string why;
    std::string line;
    if (format.Fields.empty())
    {
        why = "Must be at least one field";
        line = prefix + why;
    }
    // Stops at the first fault, with the brackets tested before the name. Both texts are set on
    // success too, then to empty, so a caller's old text does not remain.
    for (size_t i = 0; i < format.Fields.size() && why.empty(); ++i)
    {
        const ImportFormatField& f = format.Fields[i];
        why = ImportCheckRegText(f.Expression);
        if (!why.empty())
            line = prefix + why + " - field RegExp: " + f.Expression;
        else if (f.Name.empty() || fieldFromKey(f.Name.c_str()) < 0)
        {
            why = "Need select field";
            line = prefix + why + " - field: " + f.Name;
        }
    }
    if (message) *message = why;
    if (logLine) *logLine = line;
    return why.empty();
}

bool ImportExtensionMatches(const std::string& masks, const char* path)
{
    // The directory is cut off first, so "/logs.d/trace" has an empty suffix and not "d/trace".
    const char* slash = strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const char* dot = strrchr(name, '.');
    const char* suffix = dot ? dot + 1 : "";
    size_t from = 0;
    // With "log," the last round starts at 4, the text's size, where substr still gives an empty
    // piece; the next start, 5, ends the loop. Empty masks are skipped, so an empty list matches
    // no file.
    while (from <= masks.size())
    {
        size_t comma = masks.find(',', from);
        if (comma == std::string::npos) comma = masks.size();
        const std::string mask = trimmed(masks.substr(from, comma - from));
        from = comma + 1;
        if (!mask.empty() && Halvo::StrBase::wildcmp(suffix, mask.c_str(), false)) return true;
    }
    return false;
}

// Returns each index exactly once, sub-templates included. Visual numbers 2, 0, 2 give 1, 0, 2:
// format 0 takes the second place, then formats 1 and 2 fill the first and third.
std::vector<int> ImportVisualOrder(const std::vector<ImportFormatData>& list)
{
    const size_t count = list.size();
    std::vector<int> slots(count, -1);
    std::vector<char> placed(count, 0);
    for (size_t i = 0; i < count; ++i)
    {
        const int v = list[i].Visual;
        if (v < 1 || static_cast<size_t>(v) > count || slots[static_cast<size_t>(v - 1)] >= 0) continue;
        slots[static_cast<size_t>(v - 1)] = static_cast<int>(i);
        placed[i] = 1;
    }
    size_t free = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (placed[i]) continue;
        // Needs no bounds test: there are as many free places as formats not yet placed.
        while (slots[free] >= 0)
            ++free;
        slots[free] = static_cast<int>(i);
    }
    return slots;
}

int ImportFindFormatForFile(const std::vector<ImportFormatData>& list, const char* path)
{
    std::vector<int> subs;
    for (int i : ImportVisualOrder(list))
    {
        const ImportFormatData& f = list[static_cast<size_t>(i)];
        // Sub-templates are passed over here; they are read through their main format.
        if (f.Enabled && ImportIsHasSubOrIsSub(list, i, subs) < 1 &&
            ImportExtensionMatches(f.Extension, path))
            return i;
    }
    return -1;
}

TqReader* ImportCreateReader(const std::vector<ImportFormatData>& list, int index, const char* path,
                             DocLoaderImportFormat& columns, ImportReaderMessages& messages)
{
    columns = DocLoaderImportFormat();
    const ImportFormatData* f = formatAt(list, index);
    if (!f)
    {
        messages.Error = "No such import format";
        return nullptr;
    }
    if (f->Mode != 0) return createLogReader(list, index, path, columns, messages);
    if (f->Fields.empty())
    {
        messages.Log.push_back("Import : " + f->Name + " - Must be at least one field");
        return nullptr;
    }
    std::string expression;
    // A blank expression also makes BuildRegexpString fail, but harmlessly, with columns filled.
    // The two failures are told apart by the start of the message, so a change to the wording
    // "Incorrect field name" there must be matched here.
    std::string unused;
    // a one-delimiter format needs no expressions: only its field names count
    if (!BuildRegexpString(*f, columns, expression, &unused) && unused.rfind("Incorrect", 0) == 0)
    {
        messages.Error = unused;
        return nullptr;
    }
    return new FileCsv(path, columns.Size, columns.Fields, separatorOf(f->Delimiter));
}

// The text can be non-empty although a reader was made, when some templates were left out, so
// success is judged by the pointer.
TqReader* ImportCreateReader(const std::vector<ImportFormatData>& list, int index, const char* path,
                             DocLoaderImportFormat& columns, std::string* error)
{
    ImportReaderMessages messages;
    TqReader* reader = ImportCreateReader(list, index, path, columns, messages);
    if (error)
    {
        error->clear();
        for (const std::string& line : messages.Log)
            *error += (error->empty() ? "" : "\n") + line;
        if (!messages.Error.empty()) *error += (error->empty() ? "" : "\n") + messages.Error;
    }
    return reader;
}
