/*
 * Decides whether a list file may be written to a path and words the refusal when it may not.
 * TqListFileRefusal weighs the target first against the file the table came from, then by its name
 * through TqOtherKindOfName, and returns the first objection found. Kinds of file come from
 * document types in TqFileKindOfType and become message text in TqFileKindText. An empty text
 * means that there is no objection.
 */
#include "ListFileTarget.h"

#include "CountText.h"
#include "ImportReader.h"
#include "TqLoad.h"
#include "str.h"

#include <cstring>

namespace
{
// The suffix after the last '.' of the file's name; empty when it has none.
const char* suffixOf(const char* path)
{
    // Only the part after the last slash is searched, so a dot in a directory does not count:
    // "/a.b/list" has no suffix, "x.old.tql" has "tql".
    const char* slash = strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const char* dot = strrchr(name, '.');
    return dot ? dot + 1 : "";
}

bool sameText(const char* a, const char* b)
{
    return Halvo::StrBase::strcicmp(a, b) == 0;
}

std::string quoted(const char* text)
{
    return std::string("\"") + text + "\"";
}
} // namespace

TqTable::FileKind TqFileKindOfType(int docType, const std::vector<ImportFormatData>& formats)
{
    using Kind = TqTable::FileKind;
    // Native types are looked up before docType is taken as an index; one that is neither -1 nor
    // -3 counts as a trace.
    for (const NonImportFiles& native : ImportNonImportFormats())
        if (native.Type == docType)
            return docType == -1 ? Kind::List : docType == -3 ? Kind::Data : Kind::Trace;
    // Past this test docType is a valid index: with 3 formats, 0 to 2 go on and 3 is Unknown.
    if (docType < 0 || static_cast<size_t>(docType) >= formats.size()) return Kind::Unknown;
    return formats[static_cast<size_t>(docType)].Mode == 0 ? Kind::Csv : Kind::Log;
}

const char* TqFileKindText(TqTable::FileKind kind)
{
    switch (kind)
    {
        case TqTable::FileKind::List:
            return "a list file";
        case TqTable::FileKind::Trace:
            return "a trace file";
        case TqTable::FileKind::Data:
            return "a data file";
        case TqTable::FileKind::Csv:
            return "a CSV file";
        case TqTable::FileKind::Log:
            return "a text log";
        case TqTable::FileKind::Unknown:
            // Unknown shares the return below the switch, which also gives a value outside the
            // enumeration a text.
            break;
    }
    return "a file";
}

std::string TqOtherKindOfName(const char* path, const std::vector<ImportFormatData>& formats)
{
    const char* suffix = suffixOf(path);
    // a native extension decides before any mask, as it does when a file
    // is opened: a ".tql" name is a list file's whatever a mask says
    for (const NonImportFiles& native : ImportNonImportFormats())
        for (const std::string& extension : native.Extensions)
            if (sameText(suffix, extension.c_str()))
                return native.Type == -1 ? std::string()
                                         : TqFileKindText(TqFileKindOfType(native.Type, formats));
    // Tested ahead of the masks, so a ".csv" name is called a CSV file even when a format's mask
    // matches it too.
    if (sameText(suffix, "csv")) return TqFileKindText(TqTable::FileKind::Csv);
    if (sameText(suffix, "log")) return TqFileKindText(TqTable::FileKind::Log);
    // any format's masks, enabled or not: the file may be opened by it
    for (int i : ImportVisualOrder(formats))
    {
        const ImportFormatData& format = formats[static_cast<size_t>(i)];
        if (ImportExtensionMatches(format.Extension, path))
            return "a file of import format " + quoted(format.Name.c_str());
    }
    return std::string();
}

std::string TqListFileRefusal(const TqTable& table, const TqTable::SourceFile& source, const char* target,
                              const std::vector<ImportFormatData>& formats)
{
    const std::string document = "Document " + quoted(table.Title());
    if (TqIsSourceFile(source, target))
    {
        // The kind is tested before completeness: a table read from a CSV file is refused here
        // even when it holds every record. An Unknown kind is left out of the message.
        if (source.Kind != TqTable::FileKind::List)
            return document + " was read from " + target +
                   (source.Kind == TqTable::FileKind::Unknown
                        ? std::string()
                        : std::string(", ") + TqFileKindText(source.Kind)) +
                   ": it is not saved over that file as a list file";
        if (table.IsPartial())
        {
            std::string held = tqCountText(table.RecordCount);
            // A negative Records leaves out the total: "(500 records)" instead of "(500 of 900
            // records)".
            if (source.Records >= 0) held += " of " + tqCountText(source.Records);
            return document + " holds only part of " + target + " (" + held +
                   " records): it is not saved over that file";
        }
    }
    // A target that is the source itself gets here too, when it is a list file held whole; its
    // name must still pass, so one read from "x.csv" is refused.
    const std::string kind = TqOtherKindOfName(target, formats);
    if (!kind.empty())
        return std::string(target) + " is named as " + kind +
               ": a list file is saved under a name ending in .tql";
    return std::string();
}
