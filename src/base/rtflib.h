#pragma once
// A small rich-text writer: the table copy builds its clipboard document with
// it (font and colour tables, formatted paragraphs, text runs, PNG pictures).

#include <cstdint>
#include <cstdio>
#include <string>

// Result codes of the writer's operations.
enum RTF_RESULT : int
{
    RTF_SUCCESS = 4096,
    RTF_OPEN_ERROR = 1,   // the output file cannot be created or written
    RTF_CLOSE_ERROR = 2,  // the output file cannot be closed
    RTF_APPEND_ERROR = 6, // a piece could not be added to the document
};

// The paragraph and character properties of the next paragraph. One format
// serves the whole program (rtfParFormat); it keeps its values between
// paragraphs and documents, so a caller sets every field it relies on.
struct RTF_PARFORMAT
{
    int32_t BreakKind; // 1 page, 2 column, 3 line
    uint8_t NewParagraph;
    uint8_t ResetParagraph;
    int32_t Alignment; // 0 left, 1 centre, 2 right, 3 justified
    int32_t FirstIndent;
    int32_t LeftIndent;
    int32_t RightIndent;
    int32_t SpaceBefore;
    int32_t SpaceAfter;
    int32_t LineSpacing;
    const char* Text;
    uint8_t TabText;
    uint8_t InTable;
    uint8_t TabStop;
    int32_t TabPosition;
    int32_t TabKind;   // 1 centre, 2 right, 3 decimal
    int32_t TabLeader; // 1 dots ... 6 equal signs
    uint8_t Numbering;
    int32_t NumberingLevel;
    int32_t NumberingSpacing;
    char NumberingChar;
    uint8_t Border;
    int32_t BorderSide;  // 1 top, 2 bottom, 3 left, 4 right, 5 box
    int32_t BorderStyle; // index of rtf_get_bordername
    int32_t BorderWidth;
    int32_t BorderColour;
    int32_t BorderSpace;
    uint8_t Shading;
    int32_t ShadingPercent;
    int32_t ShadingPattern; // index of rtf_get_shadingname
    int32_t PatternForeground;
    int32_t PatternBackground;
    int32_t Animation;
    uint8_t Bold;
    uint8_t Caps;
    int32_t Colour;
    int32_t CharScale;
    uint8_t Emboss;
    int32_t Expansion;
    int32_t Font;
    int32_t FontSize; // half points
    uint8_t Italic;
    uint8_t Engrave;
    int32_t Kerning;
    uint8_t Outline;
    uint8_t SmallCaps;
    uint8_t Shadow;
    uint8_t Strike;
    uint8_t DoubleStrike;
    uint8_t Subscript;
    uint8_t Superscript;
    int32_t Underline; // index of rtf_get_underlinename
};

extern RTF_PARFORMAT rtfParFormat;

// One document in memory. The buffer grows as pieces are added, so nothing is
// ever dropped for want of room; should memory run out, the writer remembers
// it and rtf_end reports the failure instead of success.
class RTF_WRITER
{
public:
    RTF_WRITER() = default;
    ~RTF_WRITER();
    RTF_WRITER(const RTF_WRITER&) = delete;
    RTF_WRITER& operator=(const RTF_WRITER&) = delete;

    // size is the initial capacity; fonts is a ';'-separated list of font
    // names (or null), colours the colour-table text (or null).
    int rtf_start(unsigned long size, const char* fonts, const char* colours);
    bool rtf_set_fonttable(const char* fonts);
    bool rtf_write_header(const char* colours);
    static RTF_PARFORMAT* rtf_get_paragraphformat() { return &rtfParFormat; }
    int rtf_start_paragraph(const char* text, bool newParagraph);
    bool rtf_write_paragraphformat();
    bool rtf_add_only_text_paragraph(const char* text);
    bool rtf_add_only_string_paragraph(const char* text);
    bool rtf_load_image_buffer(const char* hex, int scaleX, int scaleY);
    int rtf_end(const char* path);
    const char* rtf_get_buffer() const { return Doc ? Doc : ""; }
    size_t rtf_get_length() const { return Len; }
    int rtf_finish();

    // Control words by index; an index outside the table gives "".
    static const char* rtf_get_bordername(int index);
    static const char* rtf_get_shadingname(int index, bool cell);
    static const char* rtf_get_underlinename(int index);

    // Appends the UTF-8 text to out as RTF-safe text: '\', '{' and '}' are
    // escaped, tabs and line feeds become \tab and \line, and every character
    // beyond ASCII becomes a \uN? escape. Bytes that are not valid UTF-8 are
    // taken as Latin-1.
    static void rtf_escape(const char* text, std::string& out);

private:
    bool Append(const char* data, size_t length);
    bool Append(const std::string& piece) { return Append(piece.data(), piece.size()); }
    bool Reserve(size_t needed);
    void BuildPrefix(std::string& out) const;
    void BuildCharFormat(std::string& out) const;

    char* Doc = nullptr;
    size_t Len = 0;
    size_t Cap = 0;
    bool Dropped = false;
    std::string FontTable;
};
