#pragma once
// One run of an inline script over the registered libraries, timed: what the
// script benchmarks compare their loops with.

#include "CodeParser.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

// The seconds one run took; a script that is refused or fails ends the
// program, since its figure would mean nothing.
inline double benchScriptSeconds(const std::string& text)
{
    std::unique_ptr<CodeParser> parser(CodeParser::CreateFromText(text));
    if (!parser)
    {
        fprintf(stderr, "script refused: %s\n", text.c_str());
        exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    try
    {
        parser->Run();
    }
    catch (const char* error)
    {
        fprintf(stderr, "script failed: %s\n", error);
        exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
