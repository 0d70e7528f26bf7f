#pragma once
// The Scripts panel's interface implemented over CodeParser.

#include "ScriptRunner.h"

class CodeParser;

class CodeParserRunner : public ScriptRunner
{
public:
    std::unique_ptr<ScriptRun> Create(const std::string& path, std::string& reason) override;
    void SetEventCallback(std::function<void()> callback) override;

    // The one instance that start-up installs as ScriptRunner::Installed.
    static CodeParserRunner Instance;
};

// Start-up of the interpreter's half: the library lists (math is library 0),
// the CSV library as library 1, and CodeParserRunner::Instance installed as
// ScriptRunner::Installed. The main window calls it once, before it registers
// the table and dialog libraries and before any script runs.
void ScriptInterpreterStartUp();
