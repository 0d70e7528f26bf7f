#pragma once
// Runs inline scripts in-process with a capturing "gui.print": the printed
// lines and how the run ended.

#include <string>
#include <vector>

struct ScriptResult
{
    std::vector<std::string> Lines;
    // "# completed", "# exit", "# stopped", "# error: <text>" or "# refused".
    std::string End;
};

// Registers the math, CSV and capturing print libraries once.
void installScriptLibraries();

ScriptResult runScript(const std::string& text);

// The printed lines joined by "|", then the end: "a|b|# completed".
std::string runText(const std::string& text);
