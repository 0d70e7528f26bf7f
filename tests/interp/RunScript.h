#pragma once
// Runs inline scripts in-process with a capturing "gui.print": the printed
// lines and how the run ended.

#include "ScriptEnd.h"

#include <string>

// Registers the math, CSV and capturing print libraries once.
void installScriptLibraries();

PrintedRun runScript(const std::string& text);

// The printed lines joined by "|", then the end: "a|b|# completed".
std::string runText(const std::string& text);
