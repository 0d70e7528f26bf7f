#pragma once
// Taking formats from another import-format file: which of its main formats
// are already present (Equal), new (New) or differ from a present format of
// the same name (Overlap), and putting the chosen ones into the list. Plain
// functions over two lists, without widgets; names are looked up through
// hashes, so both are linear in the lists.

#include "ImportFormat.h"

#include <QList>

#include <string>
#include <unordered_map>
#include <vector>

enum ExternStatus
{
    EXTERN_EQUAL = 0,
    EXTERN_NEW = 1,
    EXTERN_OVERLAP = 2,
};

// One main format of the other file.
struct ExternImportData
{
    int Status = EXTERN_NEW;
    int ForeignIndex = -1;
    int PresentIndex = -1; // the present format of the same name; -1 for New
    bool Offered = true;   // can be imported (has a check box)
    QList<int> Subs;       // its sub-templates in the other file, by number
    ImportFormatData Format;
};

// The formats of one list by name, and the sub-templates of each main name
// in number order, as the name rule finds them.
class ImportNameIndex
{
public:
    explicit ImportNameIndex(const std::vector<ImportFormatData>& list);

    // Indexes of the formats named so, in list order.
    const std::vector<int>& Named(const std::string& name) const;
    // The sub-templates of a main format named so.
    const std::vector<int>& SubsOf(const std::string& mainName) const;

private:
    std::unordered_map<std::string, std::vector<int>> ByName;
    std::unordered_map<std::string, std::vector<int>> Subs;
};

// Classifies every main format of foreign against present, in foreign's
// order. A format named like a predefined one, and every later foreign format
// of a name already seen, is not offered. False (entries then incomplete)
// when the present format of an Equal entry's name is a sub-template;
// errorName then holds its name.
bool ClassifyExternFormats(const std::vector<ImportFormatData>& present,
                           const std::vector<ImportFormatData>& foreign, QList<ExternImportData>& entries,
                           std::string* errorName);

// Appends the chosen offered entries with their sub-templates to present:
// an Overlap entry takes the order number of the present format of its name,
// which goes with its sub-templates; New entries are numbered after the main
// formats in entry order.
void MergeExternFormats(std::vector<ImportFormatData>& present, const std::vector<ImportFormatData>& foreign,
                        const QList<ExternImportData>& entries, const std::vector<bool>& chosen);
