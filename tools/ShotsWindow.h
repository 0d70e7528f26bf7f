#pragma once
// What the picture tools that run the program's window share: letting the
// window settle, grabbing the screen and saving a picture with a line that
// says where it went.

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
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
