#pragma once
// The application object of every widget test program: offscreen unless a
// platform is set (test_env), a fixed DPI and font, so that sizes do not
// depend on the desktop the tests run on.

#include <QApplication>
#include <QFont>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace vtltest
{

inline std::unique_ptr<QApplication> MakeWidgetApplication(int& argc, char** argv)
{
    qputenv("QT_FONT_DPI", "96");
    std::unique_ptr<QApplication> app;
    {
        // Qt 5.15's offscreen platform plugin never frees the screen and
        // cursor it creates with the application; what it allocates there
        // is not ours to report. Leak checking stays on for everything after.
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler platformPluginLeaks;
#endif
        app = std::make_unique<QApplication>(argc, argv);
    }
    QApplication::setFont(QFont("DejaVu Sans", 9));
    return app;
}

} // namespace vtltest
