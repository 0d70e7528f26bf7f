#pragma once
// The application object of every widget test program: offscreen unless a
// platform is set (test_env), a fixed DPI and font, so that sizes do not
// depend on the desktop the tests run on. The settings store's tests need no
// widgets: MakeGuiApplication.

#include <QApplication>
#include <QFont>
#include <QGuiApplication>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace vtltest
{

// Qt 5.15's offscreen platform plugin never frees the screen, cursor and font
// database objects it creates with the application; what it allocates there
// is not ours to report. Leak checking stays on for everything after.
template <class Application> std::unique_ptr<Application> MakeApplicationUnchecked(int& argc, char** argv)
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler platformPluginLeaks;
#endif
    return std::make_unique<Application>(argc, argv);
}

inline std::unique_ptr<QApplication> MakeWidgetApplication(int& argc, char** argv)
{
    qputenv("QT_FONT_DPI", "96");
    auto app = MakeApplicationUnchecked<QApplication>(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans", 9));
    return app;
}

inline std::unique_ptr<QGuiApplication> MakeGuiApplication(int& argc, char** argv)
{
    return MakeApplicationUnchecked<QGuiApplication>(argc, argv);
}

} // namespace vtltest
