/*
 * Builds an RTF document as text in one growing memory buffer and, on request, saves a copy to
 * disk. rtf_start empties the writer and writes the header, paragraph and text calls append to it,
 * rtf_end closes the document, and rtf_finish frees the buffer. Paragraph layout comes from the
 * global rtfParFormat, which callers fill in before a paragraph is written and which keeps its
 * values for the next one. Text goes into the document as given, so plain text has to pass through
 * rtf_escape first. An append that finds no memory marks the document as incomplete, and rtf_end
 * then reports the error instead of saving.
 */
#include "rtflib.h"

#include "textio.h"

#include <cstdlib>
#include <cstring>

// The one paragraph format, shared by all writers. Neither rtf_start nor rtf_finish resets it, so
// a setting holds until a caller changes it.
RTF_PARFORMAT rtfParFormat{};

namespace
{
// The position in this table is the number callers put in BorderStyle, so reordering entries
// changes what existing callers get. The same holds for the other word tables and their fields.
const char* const BorderNames[] = {
    "\\brdrs",      "\\brdrth",    "\\brdrsh",     "\\brdrdb",         "\\brdrdot",    "\\brdrdash",
    "\\brdrhair",   "\\brdrinset", "\\brdrdashsm", "\\brdrdashd",      "\\brdrdashdd", "\\brdroutset",
    "\\brdrtriple", "\\brdrwavy",  "\\brdrwavydb", "\\brdrdashdotstr", "\\brdremboss", "\\brdrengrave",
};

const char* const ShadingNames[] = {
    "",
    "\\bghoriz",
    "\\bgvert",
    "\\bgfdiag",
    "\\bgbdiag",
    "\\bgcross",
    "\\bgdcross",
    "\\bgdkhoriz",
    "\\bgdkvert",
    "\\bgdkfdiag",
    "\\bgdkbdiag",
    "\\bgdkcross",
    "\\bgdkdcross",
};

// Keeps the order of ShadingNames entry for entry, because rtf_get_shadingname uses the same index
// for both tables.
const char* const CellShadingNames[] = {
    "",
    "\\clbghoriz",
    "\\clbgvert",
    "\\clbgfdiag",
    "\\clbgbdiag",
    "\\clbgcross",
    "\\clbgdcross",
    "\\clbgdkhoriz",
    "\\clbgdkvert",
    "\\clbgdkfdiag",
    "\\clbgdkbdiag",
    "\\clbgdkcross",
    "\\clbgdkdcross",
};

const char* const UnderlineNames[] = {
    "\\ulnone",    "\\ul",         "\\uld",       "\\uldash",     "\\uldashd", "\\uldashdd",
    "\\uldb",      "\\ulhwave",    "\\ulldash",   "\\ulth",       "\\ulthd",   "\\ulthdash",
    "\\ulthdashd", "\\ulthdashdd", "\\ulthldash", "\\ululdbwave", "\\ulw",     "\\ulwave",
};

// An index outside the table gives an empty string, so a bad value in the format drops its control
// word and leaves the rest of the paragraph intact. With the four alignment words, index 3 gives
// "\\qj" and index 4 gives nothing.
template <size_t N> const char* lookup(const char* const (&table)[N], int index)
{
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : "";
}

// Control word followed by a decimal number, as "%s%d" would write it.
void addWord(std::string& out, const char* word, int value)
{
    // No delimiter follows the number: the backslash of the next control word ends it. Where plain
    // text comes next, the caller has to add a separator itself.
    out += word;
    out += std::to_string(value);
}

const char* breakWord(int kind)
{
    switch (kind)
    {
        case 1:
            return "\\page";
        case 2:
            return "\\column";
        case 3:
            return "\\line";
        default:
            return "";
    }
}

const char* alignmentWord(int alignment)
{
    static const char* const words[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
    return lookup(words, alignment);
}

const char* tabKindWord(int kind)
{
    static const char* const words[] = {"", "\\tqc", "\\tqr", "\\tqdec"};
    return lookup(words, kind);
}

const char* tabLeaderWord(int leader)
{
    static const char* const words[] = {"", "\\tldot", "\\tlmdot", "\\tlhyph", "\\tlul", "\\tlth", "\\tleq"};
    return lookup(words, leader);
}

const char* borderSideWord(int side)
{
    static const char* const words[] = {"", "\\brdrt", "\\brdrb", "\\brdrl", "\\brdrr", "\\box"};
    return lookup(words, side);
}

// Some callers pass an empty clear word. An earlier setting of that kind is then ended by the
// \plain that BuildPrefix writes outside tables, not by a word of its own.
const char* flagWord(bool on, const char* set, const char* clear)
{
    return on ? set : clear;
}

// Decodes one UTF-8 sequence at text; returns its length, or 0 when the bytes
// there do not form a valid, shortest-form sequence.
int decodeUtf8(const unsigned char* text, uint32_t& codePoint)
{
    const unsigned char lead = text[0];
    int length;
    uint32_t value;
    uint32_t minimum;
    // Leads 0xC0 and 0xC1 are left out because they could only encode values below 0x80, and leads
    // above 0xF4 because they would pass 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    }
    else
        return 0;
    for (int i = 1; i < length; ++i)
    {
        if ((text[i] & 0xC0) != 0x80) // also stops at the terminator
            return 0;
        // Each continuation byte adds six bits. For E2 82 AC the value goes from 0x2 to 0x82 to
        // 0x20AC, the euro sign.
        value = (value << 6) | (text[i] & 0x3F);
    }
    // The minimum refuses overlong forms: E0 80 80 would decode to 0, below 0x800. Surrogate
    // values are refused too, since addCodePoint makes surrogates itself. codePoint is set only on
    // success.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}

// RTF takes \uN with N a signed 16-bit number; '?' is the fallback character
// for readers without Unicode.
void addUnicodeUnit(std::string& out, uint32_t unit)
{
    addWord(out, "\\u", static_cast<int16_t>(static_cast<uint16_t>(unit)));
    out += '?';
}

void addCodePoint(std::string& out, uint32_t codePoint)
{
    if (codePoint < 0x10000)
    {
        addUnicodeUnit(out, codePoint);
        return;
    }
    codePoint -= 0x10000;
    addUnicodeUnit(out, 0xD800 + (codePoint >> 10));
    addUnicodeUnit(out, 0xDC00 + (codePoint & 0x3FF));
}
} // namespace

RTF_WRITER::~RTF_WRITER()
{
    rtf_finish();
}

const char* RTF_WRITER::rtf_get_bordername(int index)
{
    return lookup(BorderNames, index);
}

const char* RTF_WRITER::rtf_get_shadingname(int index, bool cell)
{
    return cell ? lookup(CellShadingNames, index) : lookup(ShadingNames, index);
}

const char* RTF_WRITER::rtf_get_underlinename(int index)
{
    return lookup(UnderlineNames, index);
}

// Doubles the capacity until it exceeds needed, starting at 256 bytes. A first request for 256
// bytes therefore gets 512, as the terminator would not fit otherwise. When realloc fails, the old
// buffer and its text stay valid.
bool RTF_WRITER::Reserve(size_t needed)
{
    // One byte more than the text for its terminator.
    if (needed < Cap) return true;
    size_t newCap = Cap ? Cap : 256;
    while (newCap <= needed)
        newCap *= 2;
    char* grown = static_cast<char*>(realloc(Doc, newCap));
    if (!grown) return false;
    Doc = grown;
    Cap = newCap;
    return true;
}

// All document text passes through here. The buffer may move, so data must not point into it, and
// pointers obtained earlier are stale afterwards.
bool RTF_WRITER::Append(const char* data, size_t length)
{
    if (!Reserve(Len + length))
    {
        // Stays set until rtf_finish. A later, smaller append may still succeed, which would leave
        // a gap in the text that only this flag reveals.
        Dropped = true;
        return false;
    }
    memcpy(Doc + Len, data, length);
    Len += length;
    Doc[Len] = 0;
    return true;
}

int RTF_WRITER::rtf_start(unsigned long size, const char* fonts, const char* colours)
{
    rtf_finish();
    // The size is only a first capacity (the document grows as needed); a
    // caller's wild estimate must not turn into one huge allocation.
    const unsigned long firstCapacity = 16ul << 20;
    // One is taken off because Reserve adds room for the terminator: a size of 256 gets exactly
    // 256 bytes, and 0 or 1 gets the minimum. The result can be ignored, as the header's append
    // reserves again and reports a failure.
    Reserve(size > 1 ? (size < firstCapacity ? size - 1 : firstCapacity) : 0);
    if (Doc) Doc[0] = 0;
    if (fonts && *fonts)
        rtf_set_fonttable(fonts);
    else
        FontTable.clear();
    return rtf_write_header(colours) ? RTF_SUCCESS : RTF_APPEND_ERROR;
}

// Splits the list at semicolons and numbers the fonts from 0; these are the numbers the Font field
// refers to. Empty pieces use up no number, so "Arial;;Courier" makes Arial \f0 and Courier \f1.
// The table reaches the document only when the header is written.
bool RTF_WRITER::rtf_set_fonttable(const char* fonts)
{
    FontTable.clear();
    int number = 0;
    const char* piece = fonts;
    while (piece && *piece)
    {
        const char* end = strchr(piece, ';');
        const size_t length = end ? static_cast<size_t>(end - piece) : strlen(piece);
        if (length > 0)
        {
            addWord(FontTable, "{\\f", number++);
            FontTable += "\\fnil\\fcharset0\\cpg1252 ";
            FontTable.append(piece, length);
            FontTable += '}';
        }
        piece = end ? end + 1 : nullptr;
    }
    return true;
}

bool RTF_WRITER::rtf_write_header(const char* colours)
{
    // The outermost brace opened here stays open until rtf_end closes it.
    std::string header = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    header += FontTable;
    if (colours && *colours)
    {
        // The leading brace closes the font table, and the one before the generator group then
        // closes the colour table. Without colours that second brace closes the font table
        // instead.
        header += "}{\\colortbl";
        header += colours;
    }
    header += "}{\\*\\generator rtflib ver. 1.0;}\n{\\info{\\author Tessory}{\\company Software\\Tessory}}";
    return Append(header);
}

int RTF_WRITER::rtf_start_paragraph(const char* text, bool newParagraph)
{
    rtfParFormat.Text = text;
    rtfParFormat.NewParagraph = newParagraph;
    const bool appended = rtf_write_paragraphformat();
    // The text is only borrowed for this call; clearing the pointer keeps a later paragraph from
    // reading a string that may be gone.
    rtfParFormat.Text = nullptr;
    return appended ? RTF_SUCCESS : RTF_APPEND_ERROR;
}

// The order matters: \par ends the previous paragraph, then \pard and \plain reset the formatting,
// so they must precede the words that set it anew. A new, reset, centred paragraph outside a table
// starts with "\\par\\pard\\plain\\qc".
void RTF_WRITER::BuildPrefix(std::string& out) const
{
    const RTF_PARFORMAT& f = rtfParFormat;
    if (f.NewParagraph) out += "\\par";
    if (f.ResetParagraph) out += "\\pard";
    out += f.InTable ? "\\intbl" : "\\plain";
    out += breakWord(f.BreakKind);
    out += alignmentWord(f.Alignment);
    if (f.TabStop)
    {
        // Kind and leader apply to the next \tx, so they come before the position: kind 3, leader
        // 1 and position 2880 give "\\tqdec\\tldot\\tx2880".
        out += tabKindWord(f.TabKind);
        out += tabLeaderWord(f.TabLeader);
        addWord(out, "\\tx", f.TabPosition);
    }
    if (f.Numbering)
    {
        addWord(out, "{\\*\\pn\\pnlvl", f.NumberingLevel);
        addWord(out, "\\pnsp", f.NumberingSpacing);
        out += "\\pntxtb ";
        out += f.NumberingChar;
        out += '}';
    }
    if (f.Border)
    {
        out += borderSideWord(f.BorderSide);
        out += rtf_get_bordername(f.BorderStyle);
        addWord(out, "\\brdrw", f.BorderWidth);
        addWord(out, "\\brsp", f.BorderSpace);
        addWord(out, "\\brdrcf", f.BorderColour);
    }
    if (f.Shading)
    {
        addWord(out, "\\shading", f.ShadingPercent);
        out += rtf_get_shadingname(f.ShadingPattern, false);
        addWord(out, "\\cfpat", f.PatternForeground);
        addWord(out, "\\cbpat", f.PatternBackground);
    }
}

void RTF_WRITER::BuildCharFormat(std::string& out) const
{
    const RTF_PARFORMAT& f = rtfParFormat;
    addWord(out, "\\animtext", f.Animation);
    addWord(out, "\\expndtw", f.Expansion);
    addWord(out, "\\kerning", f.Kerning);
    addWord(out, "\\charscalex", f.CharScale);
    addWord(out, "\\f", f.Font);
    addWord(out, "\\fs", f.FontSize);
    addWord(out, "\\cf", f.Colour);
    out += flagWord(f.Bold, "\\b", "\\b0");
    out += flagWord(f.Caps, "\\caps", "\\caps0");
    out += flagWord(f.DoubleStrike, "\\striked1", "\\striked0");
    out += flagWord(f.Emboss, "\\embo", "");
    out += flagWord(f.Engrave, "\\impr", "");
    out += flagWord(f.Italic, "\\i", "\\i0");
    out += flagWord(f.Outline, "\\outl", "\\outl0");
    out += flagWord(f.Shadow, "\\shad", "\\shad0");
    out += flagWord(f.SmallCaps, "\\scaps", "\\scaps0");
    out += flagWord(f.Strike, "\\strike", "\\strike0");
    out += flagWord(f.Subscript, "\\sub", "");
    out += flagWord(f.Superscript, "\\super", "");
    out += rtf_get_underlinename(f.Underline);
}

bool RTF_WRITER::rtf_write_paragraphformat()
{
    const RTF_PARFORMAT& f = rtfParFormat;
    const char* text = f.Text ? f.Text : "";
    std::string paragraph;
    // A tabbed text continues the current paragraph; every other setting of the format,
    // NewParagraph included, is ignored for it.
    if (f.TabText)
    {
        paragraph = "\\tab ";
        paragraph += text;
        return Append(paragraph);
    }
    paragraph = "\n";
    BuildPrefix(paragraph);
    addWord(paragraph, "\\fi", f.FirstIndent);
    addWord(paragraph, "\\li", f.LeftIndent);
    addWord(paragraph, "\\ri", f.RightIndent);
    addWord(paragraph, "\\sb", f.SpaceBefore);
    addWord(paragraph, "\\sa", f.SpaceAfter);
    addWord(paragraph, "\\sl", f.LineSpacing);
    BuildCharFormat(paragraph);
    paragraph += ' ';
    paragraph += text;
    return Append(paragraph);
}

bool RTF_WRITER::rtf_add_only_text_paragraph(const char* text)
{
    return text ? Append(text, strlen(text)) : true;
}

// Starts a new line inside the current paragraph, so the formatting in force carries on. Null text
// adds just the line break.
bool RTF_WRITER::rtf_add_only_string_paragraph(const char* text)
{
    std::string piece = "\n \\line ";
    piece += text ? text : "";
    return Append(piece);
}

// Takes a PNG already written out as hexadecimal digits and embeds it in a picture group.
bool RTF_WRITER::rtf_load_image_buffer(const char* hex, int scaleX, int scaleY)
{
    std::string head = "\n{\\pict\\pngblip";
    addWord(head, "\\picscalex", scaleX);
    addWord(head, "\\picscaley", scaleY);
    // The newline ends the number. Otherwise the hex digits of a PNG, which begin with 89, would
    // be read as part of the height.
    head += "\\picw423\\pich423\n";
    bool appended = Append(head);
    // The append stands to the left of && so that it runs even after an earlier failure; the same
    // order below makes sure the closing brace is attempted.
    appended = (hex ? Append(hex, strlen(hex)) : true) && appended;
    return Append("}", 1) && appended;
}

// Call once, after the last content, because it closes the outermost group. The buffer stays
// readable until rtf_finish or the next rtf_start. A failed write or commit returns the same code
// as a failed open.
int RTF_WRITER::rtf_end(const char* path)
{
    // The result is not needed here: a failure sets Dropped, which is tested next.
    Append("\n\\par}", 6);
    if (Dropped) return RTF_APPEND_ERROR;
    if (!path) return RTF_SUCCESS;
    // A copy on disk is a save like any other: the rule of every save says
    // what it may replace, and the previous file stays until this one is whole.
    Halvo::FileReplacement replacement;
    FILE* out = replacement.Create(path);
    if (!out) return RTF_OPEN_ERROR;
    const bool written = fwrite(rtf_get_buffer(), 1, Len, out) == Len;
    return replacement.Commit(written) ? RTF_SUCCESS : RTF_OPEN_ERROR;
}

// May be called repeatedly, since freeing a null buffer does nothing; rtf_start and the destructor
// rely on that. The font table is left alone, as rtf_start replaces or clears it.
int RTF_WRITER::rtf_finish()
{
    // the copy on disk, if any, was completed by rtf_end
    free(Doc);
    Doc = nullptr;
    Len = 0;
    Cap = 0;
    Dropped = false;
    return RTF_SUCCESS;
}

void RTF_WRITER::rtf_escape(const char* text, std::string& out)
{
    // Read as unsigned, because a plain char may be signed and bytes from 0x80 up would then pass
    // the ASCII test below.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*p)
    {
        const unsigned char c = *p;
        if (c < 0x80)
        {
            switch (c)
            {
                case '\\':
                    out += "\\\\";
                    break;
                case '{':
                    out += "\\{";
                    break;
                case '}':
                    out += "\\}";
                    break;
                case '\t':
                    out += "\\tab ";
                    break;
                case '\n':
                    out += "\\line ";
                    break;
                // Dropped, so that a CR LF pair gives one line break rather than two.
                case '\r':
                    break;
                default:
                    out += static_cast<char>(c);
                    break;
            }
            ++p;
            continue;
        }
        uint32_t codePoint = 0;
        const int length = decodeUtf8(p, codePoint);
        if (length == 0)
        {
            addCodePoint(out, c); // Latin-1 fallback for a stray byte
            // Moves on by a single byte, so that a valid character right after a stray one is
            // still decoded.
            ++p;
            continue;
        }
        addCodePoint(out, codePoint);
        p += length;
    }
}
