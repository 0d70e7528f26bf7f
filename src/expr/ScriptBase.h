#pragma once
// The library mechanism through which both expression engines call named
// functions: library objects, their function tables, and a list of up to
// ten registered libraries.

#include "ScriptValue.h"

#include <cstdint>
#include <initializer_list>

// Base of every library object. The base Run performs nothing and returns 0,
// which callers treat as "not performed".
class ScriptLibRun
{
public:
    virtual ~ScriptLibRun() = default;
    // The caller has set result's type to the row's result type and cleared
    // the rest; library may be changed by the callee (handler results).
    virtual int Run(VarTypeValue& result, int row, int& library, int line, VarArgs* arguments);
    // Whether the library runs row, whose first argument is what its own
    // innerRow returns, as one step (RunJoined) without making that value:
    // a loop reading a field of each row's record would otherwise make and
    // drop a record value per row. The base joins nothing.
    virtual bool Joins(int row, int innerRow) const;
    // Runs innerRow's work on innerArguments and row's on its result and
    // the rest of arguments (arguments[0] only stands for that result), with
    // the errors of the two calls one after the other. Called only for a
    // pair Joins names, with innerArguments checked and the rest of
    // arguments known to pass row's check; errors are reported at line.
    virtual int RunJoined(VarTypeValue& result, int row, int innerRow, int line, VarArgs* innerArguments,
                          VarArgs* arguments);
};

constexpr int LIBFUNC_MAX_ARGS = 20;

// One row of a library's function table.
struct LibsFuncsData
{
    const char* Name = nullptr;
    uint8_t ArgFlag = 0;
    uint32_t ResultType = 0;
    int32_t MinArgs = 0;
    uint32_t ArgTypes[LIBFUNC_MAX_ARGS + 1] = {}; // ended by 0

    // Clears the row and fills it; no undefined arguments allowed.
    void Set(const char* name, uint32_t result, int minArgs, std::initializer_list<uint32_t> types);
};

// A list of registered libraries, found by index in registration order.
class ScriptBase
{
public:
    static constexpr int MaxLibs = 10;

    struct Entry
    {
        ScriptLibRun* Library = nullptr;
        LibsFuncsData* Table = nullptr;
        int32_t Rows = 0;
    };

    int32_t Count = 0;
    Entry Libs[MaxLibs];

    // Appends the library unless ten are registered; the eleventh and later
    // are ignored.
    void RegisterLibrary(ScriptLibRun* library, LibsFuncsData* table, int rows);
    // The row of the function named exactly name, or -1. A negative library
    // searches every library in order and leaves library at the one that
    // holds the name (at Count when none does); otherwise only that library.
    int FindLibFunc(const char* name, int& library) const;
    // The row, or null when the indices are outside the list.
    // Inline: every library call looks its row up more than once.
    const LibsFuncsData* Row(int library, int row) const
    {
        if (library < 0 || library >= Count || row < 0 || row >= Libs[library].Rows) return nullptr;
        return &Libs[library].Table[row];
    }

    // Named integer constants that libraries add at start-up; an addition
    // beyond 200 is dropped.
    static VarScope ConstantsArray;
    static bool AddConstant(const char* name, int64_t value);
    // Set by the application shell; the interpreter calls it to keep the
    // user interface responsive.
    static void (*ScriptPauseCallback)();
};
