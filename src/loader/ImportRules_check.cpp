// The checks of what the user typed into a format.
#include "ImportRules.h"

#include "Fields.h"
#include "PrefData.h"

#include <algorithm>

namespace
{

// The first failure of the format's fields, or an empty text.
QString fieldsFailure(const ImportFormatData& format)
{
    // Each field passes all its checks before the next is looked at, so a bad bracket in the first
    // field is reported ahead of a missing key in the second.
    if (format.Fields.empty()) return "Must be at least one field";
    for (const ImportFormatField& field : format.Fields)
    {
        if (field.Name.empty() || fieldFromKey(field.Name.c_str()) < 0) return "Need select field";
        // The count includes the field itself: 1 means unique, and a key used twice gives 2 at its
        // first use.
        const auto same = std::count_if(format.Fields.begin(), format.Fields.end(),
                                        [&](const ImportFormatField& f) { return f.Name == field.Name; });
        if (same > 1) return "Field names duplicated";
        if (format.Mode != 0)
        {
            // CheckRegText answers through TimerErrorMsg, so this helper changes that static on
            // its way; SimpleCheckImportElement then sets it to the returned text.
            ImportRules::CheckRegText(QString::fromUtf8(field.Expression.c_str()));
            if (!ImportRules::TimerErrorMsg.isEmpty()) return ImportRules::TimerErrorMsg;
        }
    }
    return QString();
}

// The first failure of a name (its bytes) for the format at index, or an
// empty text.
QString nameFailure(int index, const std::string& name)
{
    const std::vector<ImportFormatData>& list = PrefGlobal::ImportModesList;
    if (name.empty()) return "Name is empty";
    // The format's own entry is skipped, so keeping its name is no duplicate. Names are compared
    // byte by byte, so "Log" and "log" differ.
    for (size_t j = 0; j < list.size(); ++j)
        if (static_cast<int>(j) != index && list[j].Name == name) return "Name duplicate";
    // A sub-template has order number 0 and may hold a '#', as in "A #1". InList comes first
    // because it guards the element access; an index outside the list skips this rule.
    if (ImportRules::InList(index) && list[static_cast<size_t>(index)].Visual != 0 &&
        name.find('#') != std::string::npos)
        return "Name could not contain # symbol";
    return QString();
}

} // namespace

int ImportRules::ImportNumSortFunc(const ImportNumSortData* a, const ImportNumSortData* b)
{
    // Equal numbers give 0 just as smaller ones do, so this is no three-way compare: 3 and 2 give
    // 1, while 2 and 3 give 0.
    return a->Number > b->Number ? 1 : 0;
}

bool ImportRules::CheckImportName(int index, const QString& name)
{
    TimerErrorMsg = nameFailure(index, name.toUtf8().toStdString());
    return TimerErrorMsg.isEmpty();
}

bool ImportRules::CheckImportExtension(const QString& extension)
{
    TimerErrorMsg = extension.isEmpty() ? "Extension is empty" : "";
    return TimerErrorMsg.isEmpty();
}

ImportCheckPart ImportRules::SimpleCheckImportElement(int index)
{
    // Cleared before the range test, since an index outside the list counts as good and must not
    // leave an older message behind.
    TimerErrorMsg.clear();
    if (!ImportRules::InList(index)) return ImportCheckPart::Good;
    const ImportFormatData& format = PrefGlobal::ImportModesList[static_cast<size_t>(index)];
    // only its emptiness counts, whatever the encoding
    const QString extension = QString::fromStdString(format.Extension);
    if (index < PrefGlobal::ImportPredefineCount)
        return CheckImportExtension(extension) ? ImportCheckPart::Good : ImportCheckPart::Extension;
    // Name, extension and fields are checked in this order, and the part returned belongs to the
    // message left in TimerErrorMsg.
    TimerErrorMsg = nameFailure(index, format.Name);
    if (!TimerErrorMsg.isEmpty()) return ImportCheckPart::Name;
    if (!CheckImportExtension(extension)) return ImportCheckPart::Extension;
    TimerErrorMsg = fieldsFailure(format);
    return TimerErrorMsg.isEmpty() ? ImportCheckPart::Good : ImportCheckPart::Fields;
}
