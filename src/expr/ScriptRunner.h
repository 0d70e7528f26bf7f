#pragma once
// What the Scripts panel needs of the interpreter, without depending on it:
// the interpreter library implements this, and the shell installs that
// implementation at start-up.

#include <functional>
#include <memory>
#include <string>

// One prepared run of one script file.
class ScriptRun
{
public:
    enum class Outcome
    {
        Completed, // the script returned or said exit
        Stopped,   // stopped by the user
        Error,     // ErrorText() says why
    };
    virtual ~ScriptRun() = default;
    // Runs the script to its end on the calling thread. Only one run is in
    // progress at a time: a second one ends at once with an error.
    virtual Outcome Run() = 0;
    // The error text of a run that ended with Outcome::Error.
    virtual const std::string& ErrorText() const = 0;
    // Pauses a running script; called again, resumes it.
    virtual void TogglePause() = 0;
    virtual bool IsPaused() const = 0;
    // Asks the running script to stop; Run then returns Outcome::Stopped.
    virtual void Stop() = 0;
};

class ScriptRunner
{
public:
    virtual ~ScriptRunner() = default;
    // A run of the script at path (8-bit text), or null with the reason when
    // the file cannot be read or parsed.
    virtual std::unique_ptr<ScriptRun> Create(const std::string& path, std::string& reason) = 0;
    // Installs the function through which a running script lets the
    // interface process its pending events without waiting.
    virtual void SetEventCallback(std::function<void()> callback) = 0;

    // The implementation the shell installed at start-up, or null.
    static ScriptRunner* Installed;
};
