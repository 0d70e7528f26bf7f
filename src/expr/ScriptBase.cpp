/*
 * Keeps a fixed list of libraries with their function tables, finds functions in it by name, and
 * holds the shared constants. FindLibFunc resolves a name to a library index and a row; the base
 * library class itself performs and joins nothing.
 */
#include "ScriptBase.h"

#include <cstring>

VarScope ScriptBase::ConstantsArray;
void (*ScriptBase::ScriptPauseCallback)() = nullptr;

int ScriptLibRun::Run(VarTypeValue&, int, int&, int, VarArgs*)
{
    return 0;
}

bool ScriptLibRun::Joins(int, int) const
{
    return false;
}

int ScriptLibRun::RunJoined(VarTypeValue&, int, int, int, VarArgs*, VarArgs*)
{
    return 0;
}

void ScriptBase::RegisterLibrary(ScriptLibRun* library, LibsFuncsData* table, int rows)
{
    if (Count >= MaxLibs) return;
    Libs[Count].Library = library;
    Libs[Count].Table = table;
    Libs[Count].Rows = rows;
    ++Count;
}

int ScriptBase::FindLibFunc(const char* name, int& library) const
{
    if (!name) return -1;
    if (library >= 0)
    {
        if (library >= Count) return -1;
        const Entry& e = Libs[library];
        for (int row = 0; row < e.Rows; ++row)
            if (e.Table[row].Name && !strcmp(e.Table[row].Name, name)) return row;
        return -1;
    }
    // The caller's variable is the loop counter itself, which is how it ends at the holder, the
    // earliest registered one when a name occurs twice.
    for (library = 0; library < Count; ++library)
    {
        const Entry& e = Libs[library];
        for (int row = 0; row < e.Rows; ++row)
            if (e.Table[row].Name && !strcmp(e.Table[row].Name, name)) return row;
    }
    return -1;
}

bool ScriptBase::AddConstant(const char* name, int64_t value)
{
    VarData entry;
    entry.Name = name;
    entry.Slot.Value.SetInt(value);
    return ConstantsArray.Add(entry);
}

void LibsFuncsData::Set(const char* name, uint32_t result, int minArgs, std::initializer_list<uint32_t> types)
{
    *this = LibsFuncsData();
    Name = name;
    ResultType = result;
    MinArgs = minArgs;
    // Types beyond LIBFUNC_MAX_ARGS are dropped; ArgTypes has one slot more, so the closing 0
    // stays.
    int i = 0;
    for (uint32_t t : types)
        if (i < LIBFUNC_MAX_ARGS) ArgTypes[i++] = t;
}
