/*
 * Holds script values that share their texts, arrays and counted objects by reference count, and
 * converts them to and from the structures that libraries use. Copying raises counts; Elements
 * gives a value an array of its own before handing it out for change. Lend points a library
 * structure at the value's own data and collects the temporary arrays it builds, which
 * VarValueEndLend frees once the borrowed data is no longer in use. FromLibrary goes the other way
 * and copies texts and array elements.
 */
#include "VarValue.h"

#include "MainParser.h"

#include <cstdlib>
#include <new>

int64_t CountedText::Live = 0;

CountedText* CountedText::Allocate(size_t len)
{
    if (len > SCRIPT_MAX_TEXT_LENGTH) return nullptr;
    // The block runs up to Chars, then the text and its terminator: a length of 5 adds 6 bytes.
    void* memory = malloc(offsetof(CountedText, Chars) + len + 1);
    if (!memory) return nullptr;
    CountedText* text = static_cast<CountedText*>(memory);
    // The caller owns this first reference and gives it back through Release.
    text->Refs = 1;
    text->Len = len;
    ++Live;
    text->Chars[len] = 0;
    return text;
}

CountedText* CountedText::Make(const char* text, size_t len)
{
    CountedText* made = Allocate(len);
    // With a length of 0 the source is not read, so it may be null.
    if (made && len) memcpy(made->Chars, text, len);
    return made;
}

void CountedText::Release(CountedText* text)
{
    if (text && --text->Refs == 0)
    {
        --Live;
        free(text);
    }
}

VarValue& VarValue::operator=(const VarValue& other)
{
    // Counted first: other may live inside what this value releases.
    if (this != &other) *this = VarValue(other);
    return *this;
}

// TakeFields brings the pointers over as they are; the counts are then raised so that both values
// own what they share.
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
        // Cleared before the object is released, so that a nested Release of this value cannot
        // give the same reference back twice.
        Counted = 0;
        static_cast<ScriptCounted*>(Handle.Object)->Release();
        Handle.Object = nullptr;
    }
}

// A null object is never marked as counted, so Release can use the pointer without a check.
void VarValue::HoldObject(void* object, uint32_t counted)
{
    Handle.Object = object;
    Counted = counted && object ? 1 : 0;
    if (Counted) static_cast<ScriptCounted*>(object)->AddRef();
}

// Release leaves the type, the number and an uncounted object in place; they are reset here.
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

// Takes over the caller's reference: the count is not raised, and the caller must not release the
// text afterwards.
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
    // Make also returns null for a text over the length limit, so that case throws bad_alloc too.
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

// Gives access for writing. An array shared by three values is copied first: the other two keep
// the old store with its count lowered to 2, and this value gets the copy. The copied elements
// still share their own texts and arrays.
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

// The result borrows from this value, which must stay alive, in place and unchanged while the
// structure is in use.
void VarValue::Lend(VarTypeValue& out, std::vector<VarArray*>& lent) const
{
    out = VarTypeValue();
    out.Type = Type;
    switch (Type)
    {
        case VAR_TYPE_STRING:
            out.Str = const_cast<char*>(Str());
            out.Int = Int;
            break;
        case VAR_TYPE_INTEGER:
        case VAR_TYPE_DOUBLE:
            out.Str = Text ? Text->Chars : nullptr;
            // A double is carried through Int as well, which relies on Int and Dbl sharing
            // storage.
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
        case VAR_TYPE_ARRAY:
        {
            VarArray* array = new VarArray();
            // Listed before its elements are allocated, so that VarValueEndLend still frees it if
            // the allocation throws. Nested arrays add their own entries.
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
            break;
        }
        default:
            break;
    }
}

void VarValueEndLend(std::vector<VarArray*>& lent)
{
    for (VarArray* array : lent)
    {
        // No descent into the elements is needed, as each nested array has its own entry in the
        // list.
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
            out = String(value.Str ? value.Str : "", value.Str ? strlen(value.Str) : 0, value.Int);
            break;
        case VAR_TYPE_INTEGER:
        case VAR_TYPE_DOUBLE:
            if (value.Str) out = String(value.Str);
            // Set after the text, because String makes a value of string type with its own Int.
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
                // A null element block gives an empty array, whatever the count says.
                for (int32_t i = 0; i < value.Array->Count && value.Array->Elements; ++i)
                    items.push_back(FromLibrary(value.Array->Elements[i]));
            }
            break;
        default:
            // Type 10 keeps its number but brings no data along; the other types not handled above
            // become undefined.
            out.Type = value.Type == 10 ? 10u : static_cast<uint32_t>(VAR_TYPE_UNDEFINED);
            break;
    }
    return out;
}
