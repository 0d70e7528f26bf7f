#pragma once
// Helpers of the script-language tests: the "ANTLR" trace captured, and a
// script parsed from an inline text to its tree text or its error count.

#include <string>
#include <vector>

// Records written to the "ANTLR" trace class while alive.
class AntlrLines
{
public:
    AntlrLines();
    ~AntlrLines();
    AntlrLines(const AntlrLines&) = delete;
    AntlrLines& operator=(const AntlrLines&) = delete;
    std::vector<std::string> Lines;

private:
    std::vector<std::string>* Outer;
};

// The tree text of a script, or "ERRORS n" with its error count (then at
// least one diagnostic was written, else "ERRORS WITHOUT REPORT").
std::string parseScript(const std::string& text);
