// The test program of the main window's libraries: widgets need an
// application object. Offscreen unless a platform is set, with a fixed DPI
// and font, so that sizes do not depend on the desktop the tests run on.
#include "ShellMessages.h"
#include "TearOffMain.h"
#include "test_env.h"
#include "ptq.h"
#include "tq.h"

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{

// Qt 5.15's offscreen platform plugin never frees the screen and cursor it
// creates with the application; what it allocates there is not ours to
// report.
std::unique_ptr<QApplication> makeApplication(int& argc, char** argv)
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler platformPluginLeaks;
#endif
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

int main(int argc, char* argv[])
{
    vantrelTestEnvironment(argc, argv);
    qputenv("QT_FONT_DPI", "96");
    const std::unique_ptr<QApplication> app = makeApplication(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans", 9));
    // Constructed as the program's start-up does, writing to no channel;
    // tests that read traces switch the console channel on.
    Halvo::PTQ::Init(nullptr);
    Halvo::TQ::Init(1, false, nullptr, 0, false);
    tqTear.Construct(0);
    tqGui.Construct(0);
    tqSysLog.Construct(0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
