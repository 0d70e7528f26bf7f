#pragma once
// Runs an inline script in-process to its end, over whatever libraries the
// caller registered, and keeps what its print function wrote.

#include <string>
#include <vector>

// How the run ended: "# completed", "# exit", "# stopped",
// "# error: <text>" or "# refused" (the script did not compile).
std::string runScriptToEnd(const std::string& text);

struct PrintedRun
{
    std::vector<std::string> Lines;
    std::string End; // as runScriptToEnd tells it
    // The lines joined by "|", then the end: "a|b|# completed".
    std::string Text() const;
};

// Runs a script with `printed` pointing at the run's lines while it runs:
// the print function of the caller's test library appends there.
PrintedRun runScriptPrinting(const std::string& text, std::vector<std::string>*& printed);
