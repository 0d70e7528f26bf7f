/*
 * Reads a text input line by line: a line is fetched, parsed by Parse and then accounted for,
 * which either accepts the record or throws for a bad line. The line, cut and bad counts kept on
 * the way supply the numbers in errors and in the end signal.
 */
#include "TqLineReader.h"

#include "timer.h"

TqLineReader::TqLineReader(const char* path) : File2Tqd(path), LastRead(Halvo::TIMER::NowMicros()) {}

int TqLineReader::Open()
{
    const int result = File2Tqd::Open();
    if (result != 0) return result;
    Input.Attach(File.Handle);
    size_t n = 0;
    const char* head = Input.Peek(TQ_TEXT_HEAD, &n);
    HeadRefusal = TqLookAtTextHead(head, n);
    return 0;
}

bool TqLineReader::NextLine(Line& line)
{
    line.Text = Input.Next(&line.Length, &line.Consumed, &line.Cut);
    line.OtherEnd = Input.HeldOtherEnd();
    // The clock is read only after a new read of the input, so lines from one read share its time.
    if (Input.Reads() != ReadsSeen)
    {
        ReadsSeen = Input.Reads();
        LastRead = Halvo::TIMER::NowMicros();
    }
    line.ReadAt = LastRead;
    return line.Text != nullptr;
}

int TqLineReader::Account(const Line& line, const Parsed& parsed, TqdProt& image)
{
    ++Lines;
    if (line.Cut)
    {
        if (Cuts == 0) FirstCut = Lines;
        ++Cuts;
    }
    if (line.OtherEnd)
    {
        if (OtherEnds == 0) FirstOtherEnd = Lines;
        ++OtherEnds;
    }
    if (parsed.Code != 0)
    {
        ++NumBad;
        throw BadLine(Lines, parsed);
    }
    Accepted(parsed, image);
    ++NumRead;
    return line.Consumed;
}

void TqLineReader::End()
{
    Input.ThrowEnd(Lines, NumRead, NumBad);
}

int TqLineReader::ReadRecord()
{
    Line line;
    // End has to throw here, since line.Text is null and must not reach Parse.
    if (!NextLine(line)) End();
    return Account(line, Parse(line, *Rec), *Rec);
}
