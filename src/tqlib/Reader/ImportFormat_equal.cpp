// Whether a format read from another file is already present.
#include "ImportFormat.h"

#include <algorithm>

bool ImportFormatData::operator==(const ImportFormatData& other) const
{
    if (Name != other.Name || Extension != other.Extension || Delimiter != other.Delimiter ||
        JavaException != other.JavaException || Mode != other.Mode || Fields.size() != other.Fields.size())
        return false;
    // In one-delimiter mode the expression only repeats the delimiter.
    const bool expressions = Mode != 0;
    // Not one-to-one: no format holds a field name twice (the file reader
    // drops a repeated key, the editor refuses one).
    return std::all_of(Fields.begin(), Fields.end(),
                       [&](const ImportFormatField& mine)
                       {
                           return std::any_of(
                               other.Fields.begin(), other.Fields.end(),
                               [&](const ImportFormatField& theirs)
                               {
                                   return mine.Name == theirs.Name && mine.Position == theirs.Position &&
                                          (!expressions || mine.Expression == theirs.Expression);
                               });
                       });
}
