#pragma once
// The base of the readers whose records are lines (CSV files, text logs).
// Lines are independent of each other until they are counted, so reading a
// record is three steps: the next line is cut from the input, parsed into a
// record image (on any thread: parsing reads nothing of the reader but its
// settings), and accounted for in file order (counts, bad lines). ReadRecord
// runs the three on the calling thread; TqLineWorkers parses on threads of
// its own with the same first and last step.

#include "File2Tqd.h"
#include "LineInput.h"
#include "TextContent.h"

#include <cstdint>

// ERRCODE of the reader exception for a line with a number that its field
// cannot hold (a one-delimiter or a text-log import): cut to fit, it would
// show another value. Its message says "value out of range".
constexpr uint32_t IMPORT_ERR_OUT_OF_RANGE = 22;

class TqLineReader : public File2Tqd
{
public:
    // One line cut from the input: writable and NUL-terminated, without its
    // line end, and the bytes it consumed.
    struct Line
    {
        char* Text = nullptr;
        int Length = 0;
        int Consumed = 0;
        // When the piece of the input holding the line was read, in
        // microseconds since the epoch: the time its record received
        // (STIME). The clock is read once per read of the file, not once
        // per line, where it cost the loading thread of a CSV file a sixth
        // of its time; kept with the line, since lines parsed on workers
        // are parsed after later reads.
        int64_t ReadAt = 0;
        // Longer than LineInput::MAX_LINE: its tail is not in Text.
        bool Cut = false;
        // Holds the line end the input did not choose, read as text.
        bool OtherEnd = false;
    };

    // What parsing one line found.
    struct Parsed
    {
        uint32_t Code = 0; // 0: a record; else the error code of a bad line
        // The reader's own facts about the line, for its message of a bad
        // line and its counts.
        int32_t Detail[4] = {};
    };

    explicit TqLineReader(const char* path);

    // Opens the file and looks at its head (the first read of its lines):
    // a file that is no text opens all the same, with its Refusal.
    int Open() override;
    // Whether the file is to be refused rather than shown: after Open, when
    // it is no text; after its lines were read, also when the reader finds
    // nothing it could read.
    virtual TqTextRefusal Refusal() const { return HeadRefusal; }
    // The next line cut, parsed into Rec and accounted for. Throws
    // TqLibExcept: the end of the input (code 1), a bad line (the reader's
    // code, counted in NumBad), a read error (code 7, once; then the end).
    int ReadRecord() final;
    // The reader clears the whole image itself, so the loader must not clear
    // NUM1, NUM2, NEST, ETIME and COUNT: a column or group may have filled them.
    bool CarriesComputedFields() const override { return true; }

    // The next line, in place until the next call; false at the end of the
    // input and after a read error.
    bool NextLine(Line& line);
    // Fills image from the line (its text may be changed in place). Safe to
    // call from several threads at once for different images.
    virtual Parsed Parse(const Line& line, TqdProt& image) const = 0;
    // In file order, once for each line cut, with the image parsed from it:
    // counts it and returns the bytes it consumed; throws the reader
    // exception for a bad line.
    int Account(const Line& line, const Parsed& parsed, TqdProt& image);
    // After NextLine gave no line: throws the read error once as a bad
    // record, then the end.
    [[noreturn]] void End();

    // Whether parsing a line costs enough to be worth handing it to a
    // worker thread and back.
    virtual bool WorthWorkers() const { return true; }

    // Lines accounted for so far.
    int LineCount() const { return Lines; }
    // Of those, the lines cut at LineInput::MAX_LINE, and the number of the
    // first (from 1; 0 for none): a load says so, or the cut tails would
    // be lost unseen.
    int CutLines() const { return Cuts; }
    int FirstCutLine() const { return FirstCut; }
    // Of those, the lines that hold the line end the input did not choose
    // (LineInput::HeldOtherEnd), and the number of the first (0 for none):
    // each is lines of the other kind read as one, which a load says.
    int OtherEndLines() const { return OtherEnds; }
    int FirstOtherEndLine() const { return FirstOtherEnd; }
    // The byte that ends the lines, LF or CR, once the first was read.
    char LineEnd() const { return Input.LineEnd(); }

protected:
    // Counts a good line the reader's own way (on the accounting thread, in
    // file order); the image may take what only the lines before it tell.
    virtual void Accepted(const Parsed&, TqdProt&) {}
    // The exception of bad line number line (from 1), after any warning of
    // its own.
    virtual TqLibExcept BadLine(int line, const Parsed& parsed) = 0;

private:
    TqTextRefusal HeadRefusal = TqTextRefusal::None;
    int Lines = 0;
    int Cuts = 0;
    int FirstCut = 0;
    int OtherEnds = 0;
    int FirstOtherEnd = 0;
    LineInput Input;
    uint32_t ReadsSeen = 0;
    int64_t LastRead; // when the input was last read
};
