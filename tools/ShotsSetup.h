#pragma once
// What the picture tools share before their windows: the trace client with
// the shell's classes printing to the console, and the embedded images.

#include "MessagePanels.h"
#include "Resources.h"
#include "TqReader.h"
#include "TqTable.h"
#include "conprint.h"
#include "ptq.h"
#include "tq.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>

#include <cstdio>

inline void shotsStartTracing()
{
    conpInit(0);
    Halvo::PTQ::Init(nullptr);
    Halvo::TQ::Init(1, false, nullptr, 1, false);
    for (Halvo::TQCLASS* cls : {&tqTear, &tqGui, &tqSysLog, &TqTable::Tq, &TqReader::Tq})
        cls->Construct(Halvo::TQ::Sys.Mask);
    Resources::Register();
}

// Saves a picture as dir/name and says so.
inline void shotsSave(const QPixmap& picture, const QString& dir, const QString& name)
{
    const QString path = dir + "/" + name;
    printf("%s %s\n", picture.save(path) ? "wrote" : "FAILED", qPrintable(path));
}

// Lets layouts, paints and timers run out before a picture.
inline void shotsSettle()
{
    for (int i = 0; i < 5; ++i)
    {
        QApplication::processEvents();
        QTest::qWait(40);
    }
}
