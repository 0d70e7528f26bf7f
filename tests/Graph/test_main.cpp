// The test program of the graph view: widget tests need an application
// object. Offscreen unless a platform is set, with a fixed DPI and font.
// Trace records go nowhere.
#include "ShellMessages.h"
#include "TqReader.h"
#include "TqTable.h"
#include "ptq.h"
#include "test_env.h"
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
// Qt 5.15's offscreen platform plugin never frees the screen, cursor and
// font database objects it creates with the application.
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
    Halvo::PTQ::Init(nullptr);
    Halvo::TQ::Init(Halvo::TRDATA_WARNING, false, nullptr, 0, false);
    tqGui.Construct(0);
    tqSysLog.Construct(0);
    TqTable::Tq.Construct(0);
    TqReader::Tq.Construct(0);
    const std::unique_ptr<QApplication> app = makeApplication(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans", 9));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    Halvo::PTQ::End();
    return result;
}
