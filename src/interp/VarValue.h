#pragma once
// The interpreter's own values: a value owns what it refers to. Texts are
// shared and counted, arrays are shared and copied when one holder changes
// them, so an assignment gives an independent value at the price of a count.
// Library calls see the borrowed 32-byte VarTypeValue of the expression core.

#include "ScriptValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The longest text a script value may hold: far beyond any line or field,
// and small enough that a script doubling a text runs out of this limit,
// not of the machine's memory.
constexpr size_t SCRIPT_MAX_TEXT_LENGTH = size_t(256) << 20;

// A text with its reference count; the bytes follow the header, ended by 0.
struct CountedText
{
    int64_t Refs;
    size_t Len;
    char Chars[1];

    // Null when the memory cannot be had or len is above
    // SCRIPT_MAX_TEXT_LENGTH.
    static CountedText* Make(const char* text, size_t len);
    // A text of len bytes whose contents the caller fills.
    static CountedText* Allocate(size_t len);
    // Inline: a loop that assigns a text per row drops one per row.
    static void Release(CountedText* text)
    {
        if (text && --text->Refs == 0) Free(text);
    }
    static void Free(CountedText* text);
    // Texts alive now, for the tests of lifetimes.
    static int64_t Live;
};

class VarValue;

// The elements of an array value, shared by the values that copied it.
struct ArrayStore
{
    int64_t Refs = 1;
    std::vector<VarValue> Items;
};

class VarValue
{
public:
    uint32_t Type = VAR_TYPE_UNDEFINED;
    // Set when Handle.Object is a ScriptCounted this value holds a reference
    // of.
    uint32_t Counted = 0;
    union
    {
        int64_t Int = 0;
        double Dbl;
    };
    // A string's text, or the text a number carries; may be null.
    CountedText* Text = nullptr;
    ArrayStore* Arr = nullptr;
    // A handler's library and object; the object of a record or CSV file.
    VarHandle Handle;

    VarValue() = default;
    VarValue(const VarValue& other) { CopyFrom(other); }
    VarValue(VarValue&& other) noexcept { MoveFrom(other); }
    VarValue& operator=(const VarValue& other);
    // Inline, like MoveFrom: arguments and results move through it.
    VarValue& operator=(VarValue&& other) noexcept
    {
        if (this != &other)
        {
            // Taken first: other may live inside what this value releases.
            VarValue keep(std::move(other));
            if (Text || Arr || Counted) Release();
            MoveFrom(keep);
        }
        return *this;
    }
    // Most values hold nothing to release: a library call alone destroys
    // twenty argument slots.
    ~VarValue()
    {
        if (Text || Arr || Counted) Release();
    }

    static VarValue Integer(int64_t v);
    static VarValue Double(double v);
    // A string of a copy of the bytes; throws std::bad_alloc when the memory
    // cannot be had.
    static VarValue String(const char* text, size_t len, int64_t numberFlag = 0);
    static VarValue String(const char* text);
    // A string that takes over one reference of text.
    static VarValue Adopt(CountedText* text, int64_t numberFlag = 0);
    static VarValue EmptyArray();

    bool IsUndefined() const { return Type == VAR_TYPE_UNDEFINED; }
    bool IsNumber() const { return Type == VAR_TYPE_INTEGER || Type == VAR_TYPE_DOUBLE; }
    double AsDouble() const { return Type == VAR_TYPE_DOUBLE ? Dbl : static_cast<double>(Int); }
    const char* Str() const { return Text ? Text->Chars : ""; }
    size_t Len() const { return Text ? Text->Len : 0; }

    // Releases what the value holds; it becomes undefined.
    void Clear();

    // Array access. Count is 0 for a value that is no array.
    size_t Count() const { return Arr ? Arr->Items.size() : 0; }
    const VarValue& Element(size_t i) const { return Arr->Items[i]; }
    // The elements, unshared first so that a change touches this value only.
    std::vector<VarValue>& Elements();

    // The borrowed form for a library call. Arrays are lent through a copy of
    // their elements in lent, which must outlive the call.
    // Inline: every argument of every library call is lent.
    void Lend(VarTypeValue& out, std::vector<VarArray*>& lent) const
    {
        if (Type == VAR_TYPE_ARRAY)
        {
            LendArray(out, lent);
            return;
        }
        out.Type = Type;
        out.Counted = 0;
        out.Ptr = nullptr;
        out.Int = 0;
        out.Array = nullptr;
        switch (Type)
        {
            case VAR_TYPE_STRING:
                out.Str = const_cast<char*>(Str());
                out.Int = Int;
                break;
            case VAR_TYPE_INTEGER:
            case VAR_TYPE_DOUBLE:
                out.Str = Text ? Text->Chars : nullptr;
                out.Int = Int;
                break;
            case VAR_TYPE_HANDLER:
                out.Handle = const_cast<VarHandle*>(&Handle);
                out.Counted = Counted;
                break;
            case VAR_TYPE_RECORD:
            case VAR_TYPE_CSV_FILE:
                out.Ptr = Handle.Object;
                out.Int = Int;
                out.Counted = Counted;
                break;
            default:
                break;
        }
    }
    // The owning form of a library's value: texts are copied at once.
    static VarValue FromLibrary(const VarTypeValue& value);
    // Makes this value hold object (a handler's or record's), taking a
    // reference when the library marked it counted.
    void HoldObject(void* object, uint32_t counted);

private:
    void LendArray(VarTypeValue& out, std::vector<VarArray*>& lent) const;
    void CopyFrom(const VarValue& other);
    // Every field of other, shared as it is: the start of a copy and a move.
    void TakeFields(const VarValue& other)
    {
        Type = other.Type;
        Int = other.Int;
        Text = other.Text;
        Arr = other.Arr;
        Handle = other.Handle;
        Counted = other.Counted;
    }
    // Inline: every argument of every library call is moved several times.
    void MoveFrom(VarValue& other)
    {
        TakeFields(other);
        other.Type = VAR_TYPE_UNDEFINED;
        other.Text = nullptr;
        other.Arr = nullptr;
        other.Counted = 0;
    }
    void Release();
};

// Frees what Lend allocated.
void VarValueEndLend(std::vector<VarArray*>& lent);
