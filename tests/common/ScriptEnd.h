#pragma once
// Runs an inline script in-process to its end, over whatever libraries the
// caller registered.

#include <string>

// How the run ended: "# completed", "# exit", "# stopped",
// "# error: <text>" or "# refused" (the script did not compile).
std::string runScriptToEnd(const std::string& text);
