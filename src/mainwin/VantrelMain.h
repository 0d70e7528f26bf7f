#pragma once
// The program's start-up, event loop and shut-down, as a function that the
// program's main calls. Tests and benchmarks run it in a child process of
// their own with hooks that close the window once it has painted and report
// how long each phase took.

#include <functional>

struct StartupHooks
{
    // Close the main window as soon as it has painted for the first time.
    bool CloseAfterFirstPaint = false;
    // Seconds from the start of VantrelMain to the window's first paint.
    std::function<void(double)> FirstPaint;
    // Seconds from the close request to the end of shut-down (settings saved).
    std::function<void(double)> Closed;
};

int VantrelMain(int argc, char* argv[], const StartupHooks& hooks = StartupHooks());
