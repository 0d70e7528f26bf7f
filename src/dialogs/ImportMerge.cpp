/*
 * Compares two format lists by name and copies chosen formats from one into the other.
 * ClassifyExternFormats builds a name index over each list and makes one entry per foreign main
 * format, holding its state, the matching present index and its sub-template indexes.
 * MergeExternFormats then takes those entries with a flag for each. The entries hold list indexes,
 * so neither list may change between the two calls.
 */
#include "ImportMerge.h"

#include "ImportReader.h"
#include "ImportRules.h"

#include <algorithm>
#include <unordered_set>

namespace
{

// Shared empty result, so that lookUp can return a reference for a missing name too.
const std::vector<int> none;

const std::vector<int>& lookUp(const std::unordered_map<std::string, std::vector<int>>& map,
                               const std::string& key)
{
    const auto found = map.find(key);
    return found == map.end() ? none : found->second;
}

QList<int> toQList(const std::vector<int>& v)
{
    QList<int> list;
    list.reserve(static_cast<int>(v.size()));
    for (int i : v)
        list.append(i);
    return list;
}

// Whether the present main format's sub-templates equal the foreign ones
// place by place.
bool sameSubs(const std::vector<ImportFormatData>& present, const std::vector<int>& presentSubs,
              const std::vector<ImportFormatData>& foreign, const QList<int>& foreignSubs)
{
    // Lengths are compared first because the loop uses k in both lists: two present against three
    // foreign sub-templates differ at once.
    if (presentSubs.size() != static_cast<size_t>(foreignSubs.size())) return false;
    for (size_t k = 0; k < presentSubs.size(); ++k)
        if (!(present[static_cast<size_t>(presentSubs[k])] ==
              foreign[static_cast<size_t>(foreignSubs[static_cast<int>(k)])]))
            return false;
    return true;
}

// Present and foreign format of one name are Equal: their sub-templates
// decide. False when the present one is a sub-template.
bool classifySubs(const std::vector<ImportFormatData>& present, const ImportNameIndex& presentNames,
                  const std::vector<ImportFormatData>& foreign, ExternImportData& entry)
{
    const ImportFormatData& p = present[static_cast<size_t>(entry.PresentIndex)];
    if (p.IsSub()) return false;
    // Equal main formats are not enough: a differing count or a differing sub-template turns Equal
    // into Overlap, which makes the entry importable again.
    if (!sameSubs(present, presentNames.SubsOf(p.Name), foreign, entry.Subs))
    {
        entry.Status = EXTERN_OVERLAP;
        entry.Offered = true;
    }
    return true;
}

} // namespace

ImportNameIndex::ImportNameIndex(const std::vector<ImportFormatData>& list)
{
    // Sub-templates are gathered with their numbers first, since Subs keeps indexes only. One
    // whose name yields no main name is still found by Named, but not by SubsOf.
    std::unordered_map<std::string, std::vector<ImportNumSortData>> found;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const ImportFormatData& f = list[i];
        ByName[f.Name].push_back(static_cast<int>(i));
        std::string main;
        if (f.IsSub() && ImportSubTemplateMain(f.Name, main) && !main.empty())
            found[main].push_back({static_cast<int>(i), ImportSubTemplateNumber(f.Name)});
    }
    for (auto& [main, subs] : found)
    {
        // The arguments are passed swapped: a comes first when the function returns 1 for (b, a).
        // Ties keep list order.
        std::stable_sort(subs.begin(), subs.end(),
                         [](const ImportNumSortData& a, const ImportNumSortData& b)
                         { return ImportRules::ImportNumSortFunc(&b, &a) == 1; });
        std::vector<int>& indexes = Subs[main];
        for (const ImportNumSortData& s : subs)
            indexes.push_back(s.Index);
    }
}

const std::vector<int>& ImportNameIndex::Named(const std::string& name) const
{
    return lookUp(ByName, name);
}

const std::vector<int>& ImportNameIndex::SubsOf(const std::string& mainName) const
{
    return lookUp(Subs, mainName);
}

bool ClassifyExternFormats(const std::vector<ImportFormatData>& present,
                           const std::vector<ImportFormatData>& foreign, QList<ExternImportData>& entries,
                           std::string* errorName)
{
    entries.clear();
    const ImportNameIndex presentNames(present);
    const ImportNameIndex foreignNames(foreign);
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < foreign.size(); ++i)
    {
        const ImportFormatData& f = foreign[i];
        if (f.IsSub()) continue;
        ExternImportData entry;
        entry.ForeignIndex = static_cast<int>(i);
        entry.Subs = toQList(foreignNames.SubsOf(f.Name));
        entry.Format = f;
        bool predefinedName = false;
        // An identical format ends the search and is kept; without one, the last format of that
        // name stays in PresentIndex. With present indexes 4 and 7, neither equal, the entry is
        // Overlap with 7.
        for (int j : presentNames.Named(f.Name))
        {
            predefinedName = predefinedName || j < ImportPredefineCount;
            entry.Status = EXTERN_OVERLAP;
            entry.PresentIndex = j;
            if (present[static_cast<size_t>(j)] == f)
            {
                entry.Status = EXTERN_EQUAL;
                entry.Offered = false;
                break;
            }
        }
        if (entry.Status == EXTERN_EQUAL && !entry.Subs.isEmpty() &&
            !classifySubs(present, presentNames, foreign, entry))
        {
            if (errorName) *errorName = present[static_cast<size_t>(entry.PresentIndex)].Name;
            return false;
        }
        // Replacing a predefined format would remove the list's first entry;
        // a second format of one name would replace the same present one.
        if (predefinedName || !seen.insert(f.Name).second) entry.Offered = false;
        entries.append(std::move(entry));
    }
    return true;
}

void MergeExternFormats(std::vector<ImportFormatData>& present, const std::vector<ImportFormatData>& foreign,
                        const QList<ExternImportData>& entries, const std::vector<bool>& chosen)
{
    const ImportNameIndex presentNames(present);
    const size_t before = present.size();
    // Numbers for New entries start after the present main formats: with 6 of them the first gets
    // 7. A replaced format hands on its own number, so it uses up none of these.
    int next = 1 + static_cast<int>(std::count_if(present.begin(), present.end(),
                                                  [](const ImportFormatData& f) { return !f.IsSub(); }));
    // Removal is only marked at first, because erasing at once would shift the indexes that
    // entries and presentNames hold.
    std::vector<char> removed(before, 0);
    for (int k = 0; k < entries.size(); ++k)
    {
        const ExternImportData& entry = entries[k];
        if (!entry.Offered || entry.Status == EXTERN_EQUAL || static_cast<size_t>(k) >= chosen.size() ||
            !chosen[static_cast<size_t>(k)])
            continue;
        ImportFormatData main = entry.Format;
        if (entry.Status == EXTERN_OVERLAP && entry.PresentIndex >= ImportPredefineCount &&
            static_cast<size_t>(entry.PresentIndex) < before)
        {
            // old refers into present, so it must be used up before push_back, which may move the
            // elements.
            const ImportFormatData& old = present[static_cast<size_t>(entry.PresentIndex)];
            main.Visual = old.Visual;
            removed[static_cast<size_t>(entry.PresentIndex)] = 1;
            for (int s : presentNames.SubsOf(old.Name))
                removed[static_cast<size_t>(s)] = 1;
        }
        else
            main.Visual = next++;
        present.push_back(std::move(main));
        for (int s : entry.Subs)
            present.push_back(foreign[static_cast<size_t>(s)]);
    }
    // Closes the gaps in one pass and keeps the order. With 5 formats, 2 and 3 marked and one
    // appended, 4 moves to 2, 5 to 3, and 4 formats remain. Appended ones have no mark, hence the
    // test against before.
    size_t to = 0;
    for (size_t from = 0; from < present.size(); ++from)
    {
        if (from < before && removed[from]) continue;
        if (to != from) present[to] = std::move(present[from]);
        ++to;
    }
    present.resize(to);
}
