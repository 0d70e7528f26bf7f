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
