#pragma once
// What a test program needs around its tests, beyond the environment of
// test_env.h: the shared main (test_main.cpp) asks the program for it once,
// before anything else. A program that needs nothing more defines no
// testProgram(); the linker then takes the default, which asks for nothing.

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace vtltest
{

struct TestProgram
{
    // The application object, made after the home below is set and kept
    // until the tests and End have run; none when empty. The widget tests
    // give MakeWidgetApplication (widget_app.h).
    std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv)> MakeApplication;
    // HOME, TMPDIR and the XDG configuration and runtime directories in a
    // directory of the run, set before anything can read them: no test then
    // touches the real settings, home or shared temporary directory.
    bool PrivateHome = false;
    // Runs after the application object is made, before the first test
    // (trace classes, resources); End after the last test.
    std::function<void()> Start;
    std::function<void()> End;
};

TestProgram testProgram();

} // namespace vtltest
