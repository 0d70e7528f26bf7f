#pragma once
// What the picture tools that run the program's window share: letting the
// window settle, grabbing the screen and saving a picture with a line that
// says where it went.

#include "MyProxyStyle.h"
#include "PrefData.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>

inline void shotsSettle()
{
    for (int i = 0; i < 5; ++i)
    {
        QApplication::processEvents();
        QTest::qWait(40);
    }
}

inline QPixmap shotsScreen()
{
    return QApplication::primaryScreen()->grabWindow(0);
}

inline void shotsSave(const QPixmap& picture, const QString& dir, const QString& name)
{
    const QString path = dir + "/" + name;
    printf("%s %s\n", picture.save(path) ? "wrote" : "FAILED", qPrintable(path));
}

// Where the pictures go: the tool's first argument, default the current
// directory (see shotsKeepSettings).
inline QString& shotsOutDir()
{
    static QString dir;
    return dir;
}

inline void shotsSave(const QPixmap& picture, const QString& name)
{
    shotsSave(picture, shotsOutDir(), name);
}

// The settings kept under root; returns the directory the pictures go to.
inline QString shotsKeepSettings(int argc, char* argv[], const QTemporaryDir& root)
{
    qputenv("HOME", QFile::encodeName(root.path()));
    PrefGlobal::SetProgramDirectory(root.path());
    shotsOutDir() = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    return shotsOutDir();
}

// The program's style and names and its settings kept under root; returns
// the directory the pictures go to.
inline QString shotsProgramSetup(int argc, char* argv[], const QTemporaryDir& root)
{
    QApplication::setStyle(new MyProxyStyle);
    QCoreApplication::setOrganizationName("Tessory");
    QCoreApplication::setApplicationName("Vantrel");
    return shotsKeepSettings(argc, argv, root);
}

// Once a box is up over window: the window with the box, then the box
// closed. Looks again every 200 ms, triesLeft times, and takes the window
// alone when no box came.
inline void shotsBoxWhenShown(QWidget* window, const QString& name, int triesLeft)
{
    QTimer::singleShot(200,
                       [window, name, triesLeft]
                       {
                           QWidget* box = QApplication::activeModalWidget();
                           if (!box && triesLeft > 0) return shotsBoxWhenShown(window, name, triesLeft - 1);
                           shotsSettle();
                           shotsSave(QApplication::primaryScreen()->grabWindow(
                                         0, window->x(), window->y(), window->frameGeometry().width(),
                                         window->frameGeometry().height()),
                                     name);
                           if (box) box->close();
                       });
}
