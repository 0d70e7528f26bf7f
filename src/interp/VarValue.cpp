/*
 * Holds and releases the values of a script run. Copies share texts and arrays by reference
 * counts, and counted objects through their own AddRef and Release; Elements() splits a shared
 * array off before it is written. Blocks of short texts go back to a small pool instead of the
 * heap. FromLibrary turns a library's value into a VarValue, while LendArray builds the library's
 * form of an array, which stays on the caller's list until VarValueEndLend frees it.
 */
#include "VarValue.h"

#include "MainParser.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

// Texts allocated and not yet freed; a block waiting in the pool does not count.
int64_t CountedText::Live = 0;

namespace
{

// Freed short texts kept for reuse, by size class: a script's loop over a
// table makes and drops a field's text once per row. Shared like Live: the
// texts belong to the one run in progress.
class TextPool
{
public:
    static constexpr size_t Grain = 64;
    static constexpr int Classes = 4;
    static constexpr int Depth = 32;

    // The class of a block of bytes, or -1 when it is too long to keep.
    static int ClassOf(size_t bytes)
    {
        // With Grain 64, 1 to 64 bytes give class 0, 65 give class 1 and 256 give class 3; 257
        // give 4, past the last class, so -1.
        const size_t c = (bytes - 1) / Grain;
        return c < static_cast<size_t>(Classes) ? static_cast<int>(c) : -1;
    }
    void* Take(int c)
    {
        // A new block gets the full size of its class, so that it can later serve any text of that
        // class.
        if (!Count[c]) return malloc(Bytes(c));
        void* block = Blocks[c][--Count[c]];
        ASAN_UNPOISON_MEMORY_REGION(block, Bytes(c));
        return block;
    }
    void Give(int c, void* block)
    {
        // With 32 blocks a class, the pool keeps at most 32 * (64 + 128 + 192 + 256) = 20480
        // bytes.
        if (Count[c] == Depth)
        {
            free(block);
            return;
        }
        // A kept block is out of bounds until it is taken again, so that
        // AddressSanitizer still sees a text used after its end.
        ASAN_POISON_MEMORY_REGION(block, Bytes(c));
        Blocks[c][Count[c]++] = block;
    }

private:
    static size_t Bytes(int c) { return (static_cast<size_t>(c) + 1) * Grain; }

    // Never freed: the blocks stay reachable from here until the end.
    void* Blocks[Classes][Depth];
    // Starts at zero because textPool has static storage; a local TextPool would start with
    // undefined counts.
    int Count[Classes];
};

TextPool textPool;

size_t blockBytes(size_t len)
{
    return offsetof(CountedText, Chars) + len + 1;
}

} // namespace

// The one reference is the caller's, who must also fill the characters before the closing zero.
// Null means too long or out of memory.
CountedText* CountedText::Allocate(size_t len)
{
    if (len > SCRIPT_MAX_TEXT_LENGTH) return nullptr;
    const size_t bytes = blockBytes(len);
    const int c = TextPool::ClassOf(bytes);
    void* memory = c >= 0 ? textPool.Take(c) : malloc(bytes);
    if (!memory) return nullptr;
    CountedText* text = static_cast<CountedText*>(memory);
    text->Refs = 1;
    text->Len = len;
    ++Live;
    text->Chars[len] = 0;
    return text;
}

CountedText* CountedText::Make(const char* text, size_t len)
{
    CountedText* made = Allocate(len);
    if (made && len) memcpy(made->Chars, text, len);
    return made;
}

void CountedText::Free(CountedText* text)
{
    --Live;
    // Worked out again from Len, which must still lead to the class it had in Allocate, or the
    // block would be reused at the wrong size.
    const int c = TextPool::ClassOf(blockBytes(text->Len));
    if (c >= 0)
        textPool.Give(c, text);
    else
        free(text);
}

VarValue& VarValue::operator=(const VarValue& other)
{
    // Counted first: other may live inside what this value releases.
    if (this != &other) *this = VarValue(other);
    return *this;
}

void VarValue::CopyFrom(const VarValue& other)
{
    TakeFields(other);
    if (Text) ++Text->Refs;
    if (Arr) ++Arr->Refs;
    if (Counted) static_cast<ScriptCounted*>(Handle.Object)->AddRef();
}

void VarValue::Release()
{
    CountedText::Release(Text);
    if (Arr && --Arr->Refs == 0) delete Arr;
    Text = nullptr;
    Arr = nullptr;
    if (Counted)
    {
        // Cleared before the call, so that a way back here from the object's own release cannot
        // give up the reference twice.
        Counted = 0;
        static_cast<ScriptCounted*>(Handle.Object)->Release();
        Handle.Object = nullptr;
    }
}

void VarValue::HoldObject(void* object, uint32_t counted)
{
    // An object held before is overwritten, not released, so the value must hold no counted object
    // at this point.
    Handle.Object = object;
    Counted = counted && object ? 1 : 0;
    if (Counted) static_cast<ScriptCounted*>(object)->AddRef();
}

void VarValue::Clear()
{
    Release();
    Type = VAR_TYPE_UNDEFINED;
    Int = 0;
    Handle = VarHandle();
}

VarValue VarValue::Integer(int64_t v)
{
    VarValue value;
    value.Type = VAR_TYPE_INTEGER;
    value.Int = v;
    return value;
}

VarValue VarValue::Double(double v)
{
    VarValue value;
    value.Type = VAR_TYPE_DOUBLE;
    value.Dbl = v;
    return value;
}

VarValue VarValue::Adopt(CountedText* text, int64_t numberFlag)
{
    VarValue value;
    value.Type = VAR_TYPE_STRING;
    value.Text = text;
    value.Int = numberFlag;
    return value;
}

VarValue VarValue::String(const char* text, size_t len, int64_t numberFlag)
{
    CountedText* made = CountedText::Make(text, len);
    // Make also gives null for a text over the length limit, so that ends as bad_alloc too.
    if (!made) throw std::bad_alloc();
    return Adopt(made, numberFlag);
}

VarValue VarValue::String(const char* text)
{
    return String(text ? text : "", text ? strlen(text) : 0);
}

VarValue VarValue::EmptyArray()
{
    VarValue value;
    value.Type = VAR_TYPE_ARRAY;
    value.Arr = new ArrayStore();
    return value;
}

// With two values on one store (Refs 2), the first to call gets its own copy and the other keeps
// the old store at Refs 1. Call again after the value was copied: a write through an older
// reference would show in the copy too.
std::vector<VarValue>& VarValue::Elements()
{
    if (!Arr)
        Arr = new ArrayStore();
    else if (Arr->Refs > 1)
    {
        ArrayStore* own = new ArrayStore();
        own->Items = Arr->Items;
        --Arr->Refs;
        Arr = own;
    }
    return Arr->Items;
}

void VarValue::LendArray(VarTypeValue& out, std::vector<VarArray*>& lent) const
{
    out = VarTypeValue();
    out.Type = Type;
    VarArray* array = new VarArray();
    // Listed before it is filled, so that VarValueEndLend can free it even when a later allocation
    // throws.
    lent.push_back(array);
    array->Count = static_cast<int32_t>(Count());
    if (array->Count)
    {
        array->Elements = static_cast<VarTypeValue*>(calloc(Count(), sizeof(VarTypeValue)));
        if (!array->Elements) throw std::bad_alloc();
        for (size_t i = 0; i < Count(); ++i)
            Element(i).Lend(array->Elements[i], lent);
    }
    out.Array = array;
}

void VarValueEndLend(std::vector<VarArray*>& lent)
{
    for (VarArray* array : lent)
    {
        free(array->Elements);
        delete array;
    }
    lent.clear();
}

VarValue VarValue::FromLibrary(const VarTypeValue& value)
{
    VarValue out;
    switch (value.Type)
    {
        case VAR_TYPE_STRING:
            // Made in place: a loop reading a field per row comes here per row.
            out.Text = CountedText::Make(value.Str ? value.Str : "", value.Str ? strlen(value.Str) : 0);
            if (!out.Text) throw std::bad_alloc();
            out.Type = VAR_TYPE_STRING;
            out.Int = value.Int;
            break;
        case VAR_TYPE_INTEGER:
        case VAR_TYPE_DOUBLE:
            // The text goes in first: String() replaces the whole value, type and Int included,
            // and the next two lines put the library's back.
            if (value.Str) out = String(value.Str);
            out.Type = value.Type;
            out.Int = value.Int;
            break;
        case VAR_TYPE_HANDLER:
            out.Type = VAR_TYPE_HANDLER;
            if (value.Handle)
            {
                out.Handle.LibIndex = value.Handle->LibIndex;
                out.HoldObject(value.Handle->Object, value.Counted);
            }
            break;
        case VAR_TYPE_RECORD:
        case VAR_TYPE_CSV_FILE:
            out.Type = value.Type;
            out.HoldObject(value.Ptr, value.Counted);
            out.Int = value.Int;
            break;
        case VAR_TYPE_ARRAY:
            out = EmptyArray();
            if (value.Array)
            {
                std::vector<VarValue>& items = out.Elements();
                for (int32_t i = 0; i < value.Array->Count && value.Array->Elements; ++i)
                    items.push_back(FromLibrary(value.Array->Elements[i]));
            }
            break;
        default:
            out.Type = value.Type == 10 ? 10u : static_cast<uint32_t>(VAR_TYPE_UNDEFINED);
            break;
    }
    return out;
}
