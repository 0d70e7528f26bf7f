#pragma once
// The console layer of the trace client: every display line ends up in
// conpOutput, error lines also in conpOutCritical. Where the lines go is a
// sink that the application shell installs once its main window exists
// (debug panel, message box); until then, and whenever no sink is
// installed, lines go to standard error.

namespace Halvo
{

class StrBase;

// Lines come from any thread that traces (a load post-processes on a thread
// of its own).
class ConpSink
{
public:
    virtual ~ConpSink() = default;
    // One display line for the debug panel.
    virtual void Output(const char* text) = 0;
    // A display line of an error record, to be shown to the user.
    virtual void OutCritical(const char* text) = 0;
};

// Installs the sink of the console lines (null: standard error) and returns
// the previous one. The sink must outlive its installation.
ConpSink* conpSetSink(ConpSink* sink);

// In emergency mode (set by the abort handler) no sink is called: lines are
// written straight to standard error with one write(2) each and critical
// lines are not shown, so that a crashing process runs no GUI code.
void conpSetEmergency(bool on);
bool conpEmergency();

// The text that a message box shows for a critical display line: from three
// characters behind the second ">>" on, with a line break in place of the
// character behind the first ']' that follows that ">>"; the whole line when
// it has fewer than two ">>".
void conpCriticalText(const char* line, StrBase& out);

} // namespace Halvo

void conpInit(unsigned);
void conpOutput(const char* text);
void conpOutCritical(const char* text);
void conpTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "ERROR [file:line] " and the formatted text as one line; the function is
// not shown.
void conpError(const char* file, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// "ASSERT failure [file:line] expression" (kind 0) or "VERIFY failure ..." (kind 1).
void conpAssert(int kind, const char* file, int line, const char* function, const char* expression);
