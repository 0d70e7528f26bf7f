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

// The program's style and names and its settings kept under root; returns
// the directory the pictures go to (the first argument, default the current
// one).
inline QString shotsProgramSetup(int argc, char* argv[], const QTemporaryDir& root)
{
    QApplication::setStyle(new MyProxyStyle);
    QCoreApplication::setOrganizationName("Tessory");
    QCoreApplication::setApplicationName("Vantrel");
    qputenv("HOME", QFile::encodeName(root.path()));
    PrefGlobal::SetProgramDirectory(root.path());
    return argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
}
