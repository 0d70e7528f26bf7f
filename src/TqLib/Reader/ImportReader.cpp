/*
 * Chooses an import format for a file and builds the reader for it. ImportFindFormatForFile picks
 * a list index from the file's suffix, and ImportCreateReader takes such an index and branches on
 * Mode: 0 gives a separator reader, other values a template reader that also takes in the format's
 * sub-templates. Both branches get their field list from BuildRegexpString. Main formats and
 * sub-templates are linked by their names alone, so renaming one side breaks the link. Failures
 * come back as a null or false result with a text, not as exceptions of this code.
 */
#include "ImportReader.h"

#include "FileCsv.h"
#include "Log2Tqd.h"
#include "str.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace
{

void setError(std::string* error, const std::string& text)
{
    if (error) *error = text;
}

std::string trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// The number n of a name "<main> #n", with the main name; false otherwise.
bool splitSubName(const std::string& name, std::string& main, int& number)
{
    // The last " #" counts: "Log #2" gives "Log" and 2, while "A #1 #2" gives "A #1" and 2. On
    // failure main and number stay as they were.
    const size_t hash = name.rfind(" #");
    if (hash == std::string::npos || hash + 2 >= name.size()) return false;
    int n = 0;
    for (size_t i = hash + 2; i < name.size(); ++i)
    {
        // The limit is tested before the multiplication, so n stays at or below 1000009 and cannot
        // overflow.
        if (!isdigit(static_cast<unsigned char>(name[i])) || n > 100000) return false;
        n = n * 10 + (name[i] - '0');
    }
    if (n < 1) return false;
    main = name.substr(0, hash);
    number = n;
    return true;
}

// Parentheses balanced, outside character classes and escapes.
bool bracketsBalanced(const std::string& e)
{
    // Depth counts open parentheses and may not drop below zero, so ")(" fails although its counts
    // agree. In "(a[)]\))" only the first and the last parenthesis count: one is in a class, one
    // is escaped.
    int depth = 0;
    bool inClass = false;
    for (size_t i = 0; i < e.size(); ++i)
    {
        const char c = e[i];
        if (c == '\\')
        {
            ++i;
            continue;
        }
        if (inClass)
        {
            if (c == ']') inClass = false;
            continue;
        }
        if (c == '[')
        {
            inClass = true;
            // a ']' right after the opening bracket is a member
            if (i + 1 < e.size() && e[i + 1] == ']') ++i;
        }
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            return false;
    }
    return depth == 0 && !inClass;
}

// The formats in the order of their Visual numbers.
std::vector<int> visualOrder(const std::vector<ImportFormatData>& list)
{
    // Starts from list order, then puts each format at its Visual place: Visual numbers 3, 1, 2
    // give the indexes 1, 2, 0. A number outside 1 to count moves nothing. The result names every
    // format once only when the numbers are a permutation of 1 to count.
    const int count = static_cast<int>(list.size());
    std::vector<int> order(list.size());
    for (int i = 0; i < count; ++i)
        order[static_cast<size_t>(i)] = i;
    for (int i = 0; i < count; ++i)
    {
        const int v = list[static_cast<size_t>(i)].Visual;
        if (v >= 1 && v <= count) order[static_cast<size_t>(v - 1)] = i;
    }
    return order;
}

// First character of the delimiter when its code is below 256, else 0.
char separatorOf(const std::string& d)
{
    if (d.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(d[0]);
    // In UTF-8 the bytes C3 A9, for example, give 3 << 6 | 29 hex = E9. Other characters of
    // several bytes give 0, which the separator reader takes as no separator.
    if (c < 0x80) return static_cast<char>(c);
    // a UTF-8 character of Latin-1 (U+0080 to U+00FF) is that byte
    if ((c == 0xC2 || c == 0xC3) && d.size() >= 2)
        return static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(d[1]) & 0x3F));
    return d.size() == 1 ? static_cast<char>(c) : 0;
}

// Whichever member of a family is selected, the reader gets the main format first and then the
// sub-templates by number. The order matters, because the first template that matches a line wins.
TqReader* createLogReader(const std::vector<ImportFormatData>& list, int index, const char* path,
                          DocLoaderImportFormat& columns, std::string* error)
{
    std::vector<int> subs;
    int main = index;
    if (ImportIsHasSubOrIsSub(list, index, subs) >= 1)
    {
        main = ImportFindMainFromSub(list, index);
        // A sub-template whose main format is not in the list stands in as the main one.
        if (main < 0) main = index;
        ImportFindSubs(list, main, subs);
    }
    std::vector<int> templates{main};
    templates.insert(templates.end(), subs.begin(), subs.end());

    std::unique_ptr<Log2TqdMulti> reader(new Log2TqdMulti(path));
    bool first = true;
    std::string reason;
    for (int t : templates)
    {
        const ImportFormatData& f = list[static_cast<size_t>(t)];
        if (!f.Enabled) continue;
        // An unusable template is skipped, not fatal. The reason is kept for the case that no
        // template at all can be used.
        if (!ImportPureCheck(f, &reason)) continue;
        // Stopping here, before the columns are merged, keeps out fields of a template that the
        // reader would refuse.
        if (reader->TemplateCount() >= Log2TqdMulti::MAX_TEMPLATES) break;
        DocLoaderImportFormat local;
        std::string expression;
        // Names were checked above, so this fails on an empty expression; that ends the whole
        // creation, and the unique_ptr frees the reader.
        if (!BuildRegexpString(f, local, expression, error)) return nullptr;
        if (first)
        {
            columns = local;
            first = false;
        }
        else
        {
            // the table's columns: every field of any template, later ones
            // after the first format's
            for (int k = 0; k < local.Size; ++k)
            {
                // First fields A, B and then B, C give the columns A, B, C, with C at position 2.
                // The size test keeps the arrays within FIELD_Nums.
                if (columns.Contains(local.Fields[k]) || columns.Size >= FIELD_Nums) continue;
                columns.Fields[columns.Size] = local.Fields[k];
                columns.Positions[columns.Size] = columns.Size;
                ++columns.Size;
            }
        }
        // each template fills its own fields
        reader->AddTemplate(expression.c_str(), local.Fields, local.Size, f.JavaException);
    }
    if (first)
    {
        setError(error, reason.empty() ? "No usable template in import format \"" +
                                             list[static_cast<size_t>(index)].Name + "\""
                                       : reason);
        return nullptr;
    }
    return reader.release();
}

} // namespace

bool DocLoaderImportFormat::Contains(FIELD f) const
{
    // Only the first Size entries are searched: the unused ones hold the zero value of FIELD and
    // would give a false match.
    return std::find(Fields, Fields + Size, f) != Fields + Size;
}

bool BuildRegexpString(const ImportFormatData& format, DocLoaderImportFormat& fields, std::string& expression,
                       std::string* error)
{
    fields = DocLoaderImportFormat();
    expression.clear();
    // Fields past FIELD_Nums are left out together with their expressions, so groups and fields
    // stay paired. That pairing needs exactly one capture group in each field's expression.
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
        // The field list is already complete at this point, and ImportCreateReader relies on that
        // for formats without expressions.
        setError(error, "Expression is empty");
        return false;
    }
    expression += "\\r?\\n?";
    return true;
}

int ImportFindSubs(const std::vector<ImportFormatData>& list, int main, std::vector<int>& subs)
{
    subs.clear();
    if (main < 0 || main >= static_cast<int>(list.size())) return 0;
    const std::string& name = list[static_cast<size_t>(main)].Name;
    std::vector<std::pair<int, int>> found; // number, index
    for (size_t i = 0; i < list.size(); ++i)
    {
        std::string base;
        int number = 0;
        if (splitSubName(list[i].Name, base, number) && base == name)
            found.emplace_back(number, static_cast<int>(i));
    }
    // Sorting by number puts "Log #10" after "Log #2"; equal numbers keep their list order.
    std::stable_sort(found.begin(), found.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b)
                     { return a.first < b.first; });
    for (const auto& p : found)
        subs.push_back(p.second);
    return static_cast<int>(subs.size());
}

int ImportFindMainFromSub(const std::vector<ImportFormatData>& list, int index)
{
    if (index < 0 || index >= static_cast<int>(list.size())) return -1;
    std::string base;
    int number = 0;
    if (!splitSubName(list[static_cast<size_t>(index)].Name, base, number)) return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Name == base) return static_cast<int>(i);
    return -1;
}

int ImportIsHasSubOrIsSub(const std::vector<ImportFormatData>& list, int index, std::vector<int>& subs)
{
    subs.clear();
    if (index < 0 || index >= static_cast<int>(list.size())) return -1;
    std::string base;
    int number = 0;
    // The name alone decides, even when no main format exists. subs stays empty here, so a caller
    // that wants the siblings must look up the main format first.
    if (splitSubName(list[static_cast<size_t>(index)].Name, base, number)) return number;
    return ImportFindSubs(list, index, subs) > 0 ? 0 : -1;
}

bool ImportPureCheck(const ImportFormatData& format, std::string* error)
{
    const std::string prefix = "Import : " + format.Name + ": ";
    if (format.Fields.empty())
    {
        setError(error, prefix + "no fields");
        return false;
    }
    for (const ImportFormatField& f : format.Fields)
    {
        if (fieldFromKey(f.Name.c_str()) < 0)
        {
            setError(error, prefix + "incorrect field name " + f.Name);
            return false;
        }
        if (!bracketsBalanced(f.Expression))
        {
            setError(error, prefix + "unbalanced brackets in the expression of " + f.Name);
            return false;
        }
    }
    return true;
}

bool ImportExtensionMatches(const std::string& masks, const char* path)
{
    const char* slash = strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    // The dot is sought in the file name only, so one in a directory name is not taken for a
    // suffix; "x.tar.gz" gives "gz".
    const char* dot = strrchr(name, '.');
    const char* suffix = dot ? dot + 1 : "";
    size_t from = 0;
    while (from <= masks.size())
    {
        size_t comma = masks.find(',', from);
        if (comma == std::string::npos) comma = masks.size();
        const std::string mask = trimmed(masks.substr(from, comma - from));
        from = comma + 1;
        if (mask.empty()) continue;
        const size_t star = mask.find('*');
        if (star == std::string::npos)
        {
            if (Halvo::StrBase::wildcmp(suffix, mask.c_str(), true)) return true;
            continue;
        }
        // the part before the first star compares exactly
        if (strlen(suffix) < star) continue;
        // With the mask "lo*X" the suffix "log1x" passes "lo" and then compares "g1x" with "*X" in
        // any letter case, while "LOG1x" fails here. A question mark before the star accepts any
        // character.
        bool same = true;
        for (size_t i = 0; i < star && same; ++i)
            same = mask[i] == '?' || mask[i] == suffix[i];
        if (same && Halvo::StrBase::wildcmp(suffix + star, mask.c_str() + star, false)) return true;
    }
    return false;
}

int ImportFindFormatForFile(const std::vector<ImportFormatData>& list, const char* path)
{
    for (int i : visualOrder(list))
    {
        const ImportFormatData& f = list[static_cast<size_t>(i)];
        // Sub-templates are passed over because createLogReader adds them to their main format.
        // The result is an index into the list, not a Visual number.
        if (f.Enabled && !f.IsSub() && ImportExtensionMatches(f.Extension, path)) return i;
    }
    return -1;
}

TqReader* ImportCreateReader(const std::vector<ImportFormatData>& list, int index, const char* path,
                             DocLoaderImportFormat& columns, std::string* error)
{
    columns = DocLoaderImportFormat();
    if (index < 0 || index >= static_cast<int>(list.size()))
    {
        setError(error, "No such import format");
        return nullptr;
    }
    const ImportFormatData& f = list[static_cast<size_t>(index)];
    if (f.Mode != 0) return createLogReader(list, index, path, columns, error);
    // This needs its own test: with no fields BuildRegexpString reports only an empty expression,
    // which is ignored below, and the reader would have no columns.
    if (f.Fields.empty())
    {
        setError(error, "Import format \"" + f.Name + "\" has no fields");
        return nullptr;
    }
    std::string expression;
    std::string unused;
    // a one-delimiter format needs no expressions: only the field list counts
    if (!BuildRegexpString(f, columns, expression, &unused) && unused.rfind("Incorrect", 0) == 0)
    {
        // The two failures are told apart by the start of the message text, so rewording
        // "Incorrect field name" in BuildRegexpString would let a format with a bad name through.
        setError(error, unused);
        return nullptr;
    }
    // The caller owns the reader.
    return new FileCsv(path, columns.Size, columns.Fields, separatorOf(f.Delimiter));
}
