#pragma once
// The script value and the fixed-capacity containers built from it, shared
// by the search-expression evaluator and the script interpreter. Values carry
// their data inline so that evaluation needs no heap.

#include <cstdint>
#include <cstring>
#include <type_traits>

enum VAR_TYPE : uint32_t
{
    VAR_TYPE_STRING = 1,
    VAR_TYPE_INTEGER = 2,
    VAR_TYPE_DOUBLE = 3,
    VAR_TYPE_ARRAY = 4,
    VAR_TYPE_HANDLER = 5,
    VAR_TYPE_RECORD = 6,
    VAR_TYPE_CSV_FILE = 7,
    VAR_TYPE_ANY = 8,
    VAR_TYPE_UNDEFINED = 9,
};

struct VarTypeValue;

// An object of a library that script values share by count: a value whose
// Counted flag is set holds one reference, so what the object refers to (a
// table, a tab) stays valid for as long as any value holds it. The last
// release deletes it.
class ScriptCounted
{
public:
    virtual ~ScriptCounted() = default;
    void AddRef() { ++Refs; }
    void Release()
    {
        if (--Refs == 0) delete this;
    }

private:
    int64_t Refs = 0;
};

// The array object of an array value. The first field belongs to the script
// language; Elements is a malloc'ed block, the object itself is new'ed.
struct VarArray
{
    int32_t Owner = 0;
    int32_t Count = 0;
    VarTypeValue* Elements = nullptr;
};

// What a handler value points at: the library that made it and its object.
struct VarHandle
{
    int32_t LibIndex = 0;
    void* Object = nullptr;
};

// The csv file object of a csv value; only its path is read here.
struct VarCsvFile
{
    void* Reader = nullptr;
    const char* Path = nullptr;
};

// One script value. It does not own its text; it owns its array object.
struct VarTypeValue
{
    uint32_t Type = 0;
    // Set on a handler or record whose object is a ScriptCounted.
    uint32_t Counted = 0;
    union
    {
        char* Str;
        VarHandle* Handle;
        VarCsvFile* Csv;
        void* Ptr;
    };
    union
    {
        int64_t Int;
        double Dbl;
    };
    VarArray* Array = nullptr;

    VarTypeValue() : Ptr(nullptr), Int(0) {}

    void SetString(char* text, int64_t flag = 0)
    {
        Type = VAR_TYPE_STRING;
        Str = text;
        Int = flag;
    }
    void SetInt(int64_t v, char* display = nullptr)
    {
        Type = VAR_TYPE_INTEGER;
        Str = display;
        Int = v;
    }
    void SetDouble(double v, char* display = nullptr)
    {
        Type = VAR_TYPE_DOUBLE;
        Str = display;
        Dbl = v;
    }
    bool IsNumber() const { return Type == VAR_TYPE_INTEGER || Type == VAR_TYPE_DOUBLE; }
    // The number as a double, whatever the numeric type.
    double AsDouble() const { return Type == VAR_TYPE_DOUBLE ? Dbl : static_cast<double>(Int); }
};

// The search-expression evaluator copies values by the million: a value stays
// a small plain copy that borrows its text. The interpreter keeps its own
// owning values and lends this form to the libraries for one call.
static_assert(sizeof(VarTypeValue) == 32, "a script value is 32 bytes");
static_assert(std::is_trivially_copyable<VarTypeValue>::value, "a script value is copied as plain bytes");

// A value slot: a reference to a value elsewhere, or a temporary held inline.
// Copying a temporary copies the value and aims the copy at its own inline
// value; copying a reference copies the pointer only.
struct VarPointer
{
    VarTypeValue* Ptr;
    VarTypeValue Value;

    VarPointer() : Ptr(&Value) {}
    VarPointer(const VarPointer& other) : Ptr(&Value), Value(other.Value) { CopyFrom(other); }
    VarPointer& operator=(const VarPointer& other)
    {
        if (this != &other)
        {
            Value = other.Value;
            CopyFrom(other);
        }
        return *this;
    }
    bool IsTemporary() const { return Ptr == &Value; }

private:
    void CopyFrom(const VarPointer& other) { Ptr = other.IsTemporary() ? &Value : other.Ptr; }
};

// A named variable.
struct VarData
{
    const char* Name = nullptr;
    VarPointer Slot;
};

// A fixed-capacity array with a count; additions beyond N are refused.
template <class T, int N, class C = int> struct VectorStat
{
    C Count = 0;
    T Items[N];

    static constexpr int Capacity = N;
    bool Add(const T& item)
    {
        if (Count >= N) return false;
        Items[Count++] = item;
        return true;
    }
    T& operator[](int i) { return Items[i]; }
    const T& operator[](int i) const { return Items[i]; }
};

using VarScope = VectorStat<VarData, 200, int>;
using VarArgs = VectorStat<VarPointer, 20, int>;

namespace Halvo
{

// The value stack of the expression engines: N slots and a count.
template <class T, int N> struct Stack
{
    int32_t Count = 0;
    T Items[N];

    static constexpr int Capacity = N;
    // 1 after copying the slot in; 0, changing nothing, when full.
    int Push(const T& slot)
    {
        if (Count >= N) return 0;
        Items[Count++] = slot;
        return 1;
    }
    T& Top() { return Items[Count - 1]; }
    // The top slot, removed; the caller checked that one exists.
    T& Pop() { return Items[--Count]; }
    void Clear() { Count = 0; }
};

} // namespace Halvo

using VarStack = Halvo::Stack<VarPointer, 200>;
