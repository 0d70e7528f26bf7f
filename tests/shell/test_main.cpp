// The test program of the application shell: icons and widgets need an
// application object. Offscreen unless a platform is set, with a fixed DPI
// and font, so that sizes do not depend on the desktop the tests run on.
#include "Resources.h"
#include "ShellMessages.h"
#include "TqTable.h"
#include "test_env.h"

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
// report. Leak checking stays on for everything after.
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
    // Constructed as the program's start-up does, writing to no channel.
    tqGui.Construct(0);
    tqSysLog.Construct(0);
    TqTable::Tq.Construct(0);
    Resources::Register();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
