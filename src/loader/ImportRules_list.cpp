// The editor's commands on the format list: create, duplicate, add a
// sub-template, move, delete and rename. Each keeps the order numbers whole
// (main formats 1 ... n, sub-templates 0), so that the settings store finds
// nothing to repair when the list is saved and read back.
#include "ImportRules.h"

#include "ImportReader.h"
#include "PrefData.h"
#include "ShellMessages.h"

#include <algorithm>

namespace
{

using FormatList = std::vector<ImportFormatData>;

FormatList& formats()
{
    return PrefGlobal::ImportModesList;
}

bool predefined(int index)
{
    return index >= 0 && index < PrefGlobal::ImportPredefineCount;
}

ImportFormatData& at(int index)
{
    return formats()[static_cast<size_t>(index)];
}

int mainCount()
{
    return static_cast<int>(std::count_if(formats().begin(), formats().end(),
                                          [](const ImportFormatData& f) { return !f.IsSub(); }));
}

// The sub-templates of a main format in number order. Of what the name rule
// finds, only real sub-templates count: "A #0" is a main format of its own
// and keeps its own order number.
std::vector<int> subTemplatesOf(int main)
{
    std::vector<int> subs;
    ImportFindSubs(formats(), main, subs);
    subs.erase(std::remove_if(subs.begin(), subs.end(), [](int s) { return !at(s).IsSub(); }), subs.end());
    return subs;
}

// The main format of a sub-template, -1 when it has none.
int mainOf(int sub)
{
    const int main = ImportFindMainFromSub(formats(), sub);
    return main >= 0 && !at(main).IsSub() ? main : -1;
}

// The first main format with the order number, or -1.
int mainNumbered(int number)
{
    for (size_t i = 0; i < formats().size(); ++i)
        if (!formats()[i].IsSub() && formats()[i].Visual == number) return static_cast<int>(i);
    return -1;
}

int highestMain()
{
    int best = -1;
    for (size_t i = 0; i < formats().size(); ++i)
        if (!formats()[i].IsSub() && (best < 0 || formats()[i].Visual > at(best).Visual))
            best = static_cast<int>(i);
    return best;
}

// Moves the order numbers of the main formats above number by delta.
void shiftNumbersAbove(int number, int delta)
{
    for (ImportFormatData& f : formats())
        if (!f.IsSub() && f.Visual > number) f.Visual += delta;
}

std::string subName(const std::string& main, int number)
{
    return main + " #" + std::to_string(number);
}

// Gives the sub-templates of the main format the names main #1, #2 ... in
// their order, the main's extension, and enables them.
void renumberSubs(int main, const std::string& mainName, const std::vector<int>& subs)
{
    const std::string extension = at(main).Extension;
    int number = 1;
    for (int s : subs)
    {
        ImportFormatData& f = at(s);
        f.Name = subName(mainName, number++);
        f.Extension = extension;
        f.Enabled = true;
    }
}

// Removes the formats marked; returns the new index of keep (-1 when it was
// removed or is -1).
int removeMarked(const std::vector<char>& marked, int keep)
{
    FormatList& list = formats();
    int newKeep = -1;
    size_t to = 0;
    for (size_t from = 0; from < list.size(); ++from)
    {
        if (marked[from]) continue;
        if (static_cast<int>(from) == keep) newKeep = static_cast<int>(to);
        if (to != from) list[to] = std::move(list[from]);
        ++to;
    }
    list.resize(to);
    return newKeep;
}

int removeMain(int index)
{
    const int number = at(index).Visual;
    const std::vector<int> subs = subTemplatesOf(index);
    std::vector<char> marked(formats().size(), 0);
    marked[static_cast<size_t>(index)] = 1;
    for (int s : subs)
        marked[static_cast<size_t>(s)] = 1;
    removeMarked(marked, -1);
    shiftNumbersAbove(number, -1);
    PrefGlobal::ImportWasEdited = true;
    const int next = mainNumbered(number);
    if (next >= 0) return next;
    return subs.empty() ? mainNumbered(number - 1) : highestMain();
}

int removeSub(int index)
{
    std::vector<char> marked(formats().size(), 0);
    marked[static_cast<size_t>(index)] = 1;
    const int main = mainOf(index);
    PrefGlobal::ImportWasEdited = true;
    if (main < 0) return removeMarked(marked, index > 0 ? index - 1 : 1);
    std::vector<int> sequence{main};
    const std::vector<int> subs = subTemplatesOf(main);
    sequence.insert(sequence.end(), subs.begin(), subs.end());
    const auto place = std::find(sequence.begin(), sequence.end(), index);
    int next = main;
    if (place != sequence.end()) next = place + 1 != sequence.end() ? *(place + 1) : *(place - 1);
    const int newMain = removeMarked(marked, main);
    next = next > index ? next - 1 : next;
    renumberSubs(newMain, at(newMain).Name, subTemplatesOf(newMain));
    return next;
}

ImportFormatData newFormat()
{
    ImportFormatData f;
    f.Delimiter.clear();
    f.JavaException = false;
    f.Mode = 1;
    f.Enabled = true;
    return f;
}

} // namespace

int ImportRules::AddNewImportData()
{
    ImportFormatData f = newFormat();
    f.Visual = mainCount() + 1;
    formats().push_back(std::move(f));
    PrefGlobal::ImportWasEdited = true;
    return static_cast<int>(formats().size()) - 1;
}

int ImportRules::DuplicateImportData(int index)
{
    if (!ImportRules::InList(index)) return index;
    if (at(index).IsSub()) return AddSubData(index, true);
    const std::vector<int> subs = subTemplatesOf(index);
    const int number = at(index).Visual;
    shiftNumbersAbove(number, 1);
    ImportFormatData copy = at(index);
    copy.Name += "(new)";
    copy.Visual = number + 1;
    // Only the leading main name changes: replacing it everywhere in a
    // sub-template's name would also hit its " #n" when the main's name is a
    // number or ends in one.
    const std::string mainName = copy.Name;
    formats().push_back(std::move(copy));
    const int selected = static_cast<int>(formats().size()) - 1;
    int n = 1;
    for (int s : subs)
    {
        ImportFormatData sub = at(s);
        sub.Name = subName(mainName, n++);
        sub.Visual = 0;
        formats().push_back(std::move(sub));
    }
    PrefGlobal::ImportWasEdited = true;
    return selected;
}

int ImportRules::AddSubData(int index, bool makeCopy)
{
    if (!ImportRules::InList(index) || predefined(index)) return index;
    const bool isSub = at(index).IsSub();
    const int main = isSub ? mainOf(index) : index;
    if (main < 0 || at(main).Name.empty()) return index;
    const int number = isSub ? ImportSubTemplateNumber(at(index).Name) + 1 : 1;
    const std::vector<int> subs = subTemplatesOf(main);
    if (static_cast<int>(subs.size()) >= MaxTemplates - 1)
    {
        ShellMessages::Report(
            QString::asprintf("Maximum amount of sub-templates (%d) is reached", MaxTemplates));
        return index;
    }
    const std::string mainName = at(main).Name;
    for (int s : subs)
    {
        const int n = ImportSubTemplateNumber(at(s).Name);
        if (n >= number) at(s).Name = subName(mainName, n + 1);
    }
    ImportFormatData sub = makeCopy ? at(index) : newFormat();
    if (!makeCopy)
    {
        sub.Extension = at(main).Extension;
        sub.Enabled = at(main).Enabled;
    }
    sub.Name = subName(mainName, number);
    sub.Visual = 0;
    formats().push_back(std::move(sub));
    PrefGlobal::ImportWasEdited = true;
    return static_cast<int>(formats().size()) - 1;
}

int ImportRules::MoveImportData(int index, bool up)
{
    if (!ImportRules::InList(index)) return index;
    ImportFormatData& moved = at(index);
    int other = -1;
    if (!moved.IsSub())
    {
        const int number = moved.Visual;
        if (up ? number == 1 : number == mainCount()) return index;
        other = mainNumbered(up ? number - 1 : number + 1);
        if (other < 0 || other == index) return index;
        std::swap(moved.Visual, at(other).Visual);
    }
    else
    {
        const int main = mainOf(index);
        if (main < 0) return index;
        std::vector<int> sequence{main};
        const std::vector<int> subs = subTemplatesOf(main);
        sequence.insert(sequence.end(), subs.begin(), subs.end());
        const auto place = std::find(sequence.begin(), sequence.end(), index);
        if (place == sequence.end() || (up ? place == sequence.begin() : place + 1 == sequence.end()))
            return index;
        other = up ? *(place - 1) : *(place + 1);
        // a predefined format keeps its name
        if (predefined(other)) return index;
        std::swap(moved.Name, at(other).Name);
        std::swap(moved.Visual, at(other).Visual);
    }
    PrefGlobal::ImportWasEdited = true;
    return index;
}

int ImportRules::RemoveImportData(int index)
{
    if (!ImportRules::InList(index) || predefined(index)) return index;
    return at(index).IsSub() ? removeSub(index) : removeMain(index);
}

int ImportRules::RenameMainImportData(int index, const QString& name, const QString& extension)
{
    TimerErrorMsg.clear();
    if (!ImportRules::InList(index) || at(index).IsSub()) return index;
    if (!predefined(index) && !CheckImportName(index, name)) return index;
    const std::vector<int> subs = subTemplatesOf(index);
    ImportFormatData& main = at(index);
    const std::string newName = predefined(index) ? main.Name : name.toUtf8().toStdString();
    const std::string newExtension = extension.toUtf8().toStdString();
    bool changed = main.Name != newName || main.Extension != newExtension;
    main.Name = newName;
    main.Extension = newExtension;
    for (size_t k = 0; k < subs.size() && !changed; ++k)
    {
        const ImportFormatData& s = at(subs[k]);
        changed =
            s.Name != subName(newName, static_cast<int>(k) + 1) || s.Extension != newExtension || !s.Enabled;
    }
    renumberSubs(index, newName, subs);
    if (changed) PrefGlobal::ImportWasEdited = true;
    return index;
}
