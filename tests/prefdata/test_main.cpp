// The test program of the settings store: fonts need a GUI application
// object. Offscreen unless a platform is set. HOME and TMPDIR point at a
// directory of the run before anything can read them, so that no test ever
// touches the real home or the shared temporary directory.
#include "ShellMessages.h"
#include "conprint.h"
#include "ptq.h"
#include "tq.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{

// Qt 5.15's offscreen platform plugin never frees the screen and the font
// database objects it creates with the application; what it allocates there
// is not ours to report. Leak checking stays on for everything after.
std::unique_ptr<QGuiApplication> makeApplication(int& argc, char** argv)
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler platformPluginLeaks;
#endif
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir run;
    if (!run.isValid()) return 2;
    qputenv("HOME", QFile::encodeName(run.path()));
    qputenv("TMPDIR", QFile::encodeName(run.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(run.path() + "/.config"));
    const QString runtime = run.path() + "/runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    conpInit(0);
    Halvo::PTQ::Init(nullptr);
    Halvo::TQ::Init(1, false, nullptr, 1, false);
    tqGui.Construct(1);
    tqSysLog.Construct(1);

    const std::unique_ptr<QGuiApplication> app = makeApplication(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    Halvo::PTQ::End();
    return result;
}
