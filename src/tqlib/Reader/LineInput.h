#pragma once
// Line input of the text readers (CSV files, text logs): lines are handed out
// in place inside one read buffer, without their line end, cut to
// MAX_LINE bytes; the count of bytes consumed always covers the whole line,
// line end included, however long the line is.
//
// A line ends at LF, the CRs directly before it belonging to it; any other
// CR is text. An input whose head (TQ_TEXT_HEAD bytes) ends more lines by CR
// alone than by LF has lines ended by CR alone: read by LF it would be one
// cut line. When the head holds no line end, the first CR or LF of the input
// chooses, found by reading on through the first line (which is cut).
//
// A line that holds the line end not chosen is told (HeldOtherEnd), so that a
// load can say that lines were read as one.

#include <cstddef>
#include <cstdint>
#include <cstdio>

class LineInput
{
public:
    // The longest line handed out; the rest of a longer line is consumed
    // and dropped.
    static constexpr int MAX_LINE = 1099;

    LineInput() = default;
    ~LineInput();
    LineInput(const LineInput&) = delete;
    LineInput& operator=(const LineInput&) = delete;

    // Reads from the stream from now on (not owned).
    void Attach(FILE* stream) { In = stream; }

    // The next line, NUL-terminated and writable until the next call, with
    // its length (its line end removed) and the bytes it consumed; *cut, if
    // given, says whether the line was longer than MAX_LINE. Null at the end
    // of the input, and after a read error (Failed).
    char* Next(int* length, int* consumed, bool* cut = nullptr);

    // The byte that ends the lines, LF or CR: known once the first line was
    // asked for.
    char LineEnd() const { return Eol; }
    // Whether the line last handed out holds, in its text, the line end the
    // input did not choose: a lone CR among lines ended by LF (the CRs
    // directly before an LF belong to it), or an LF among lines ended by CR.
    // Such a line is two lines of the other kind read as one.
    bool HeldOtherEnd() const { return Held; }

    // The first bytes of the input, read as the first lines will be and
    // not consumed: at most want bytes (fewer only when the input is
    // shorter); *got receives their count.
    const char* Peek(size_t want, size_t* got);

    bool Failed() const { return ReadError; }
    // Reads of the input that brought bytes so far.
    uint32_t Reads() const { return ReadCount; }
    // True once after a read error, so that a reader reports it as one bad
    // record and then ends.
    bool TakeFailure()
    {
        if (!ReadError || FailureTaken) return false;
        FailureTaken = true;
        return true;
    }
    // What a text reader throws when Next gave no line: a read error once as
    // a bad record (counted in bad; code 7 with the number of the line that
    // failed), then, as at the end of the input, the end (code 1). lines is
    // the count of lines handed out so far.
    [[noreturn]] void ThrowEnd(int lines, int32_t read, int32_t& bad);

private:
    // Reads more input behind End, moving the unread part to the front;
    // false when nothing more came.
    bool Fill();
    // Chooses the line end from the head of the input, or leaves Eol 0 when
    // the head holds none and more input follows.
    void LookAtHead();
    // Consumes the rest of an over-long line whose head was copied to Head;
    // returns the bytes consumed by the rest.
    int64_t DropRest();
    // What Next hands out besides the line.
    struct Handed
    {
        int* Length;
        int* Consumed;
        bool* Cut;
    };
    // The first line of an input whose head holds no line end: longer than
    // the head, so cut; its end, the first CR or LF, chooses the line end.
    char* FirstLongLine(const Handed& out);
    // Hands out the line of size bytes at line, its line end included when
    // ended.
    char* Finish(char* line, int64_t size, bool ended, const Handed& out);
    // Hands out length bytes at line, cut or not, having consumed consumed.
    static char* Hand(char* line, int64_t length, int64_t consumed, bool cut, const Handed& out);

    // The line end the input did not choose is looked for once per read of
    // the input, and again only past a line that held one, not once per
    // line: OtherAt is where the next one lies from the current line on, End
    // when the bytes read hold none.
    // Once the line end is chosen: where the first other end lies.
    void StartOther();
    // OtherAt becomes the first other end at or after from.
    void SeekOther(size_t from);
    // The line of size bytes at offset at, whose text is its first length
    // bytes, was handed out: whether it held an other end, and where the
    // next one lies. Needed only where the line reaches OtherAt.
    void PassLine(size_t at, int64_t length, int64_t size);
    // [Begin, End) is text of an over-long line, about to be dropped.
    void PassDropped();
    // Whether CRs at the end of the bytes dropped last, in an input of LF
    // lines, were lone: text (true) or the start of the line's end.
    void JudgePendingCrs(size_t from);

    FILE* In = nullptr;
    char* Buf = nullptr;
    size_t Begin = 0; // first unread byte
    size_t End = 0;   // end of the bytes read
    char Eol = '\n';
    bool HeadSeen = false;
    bool AtEof = false;
    bool ReadError = false;
    bool FailureTaken = false;
    uint32_t ReadCount = 0;
    char Other = 0; // the line end not chosen; 0 until one is
    size_t OtherAt = 0;
    bool Held = false;
    // CRs ended the bytes of an over-long line dropped last: lone unless an
    // LF follows them
    bool PendingCrs = false;
    char Head[MAX_LINE + 1];
};
