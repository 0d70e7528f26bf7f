#pragma once
// What the picture tools share before their windows: the trace client with
// the shell's classes printing to the console, and the embedded images;
// then the main window and documents opened in it as the shell opens them.

#include "MainWindow.h"
#include "MessagePanels.h"
#include "TabTable.h"
#include "Resources.h"
#include "ShotsWindow.h"
#include "TqReader.h"
#include "TqTable.h"
#include "conprint.h"
#include "ptq.h"
#include "tq.h"

#include <QApplication>

inline void shotsStartTracing()
{
    conpInit(0);
    Halvo::PTQ::Init(nullptr);
    Halvo::TQ::Init(1, false, nullptr, 1, false);
    for (Halvo::TQCLASS* cls : {&tqTear, &tqGui, &tqSysLog, &TqTable::Tq, &TqReader::Tq})
        cls->Construct(Halvo::TQ::Sys.Mask);
    Resources::Register();
}

inline MainWindow* shotsOpenWindow()
{
    MainWindow::Init();
    auto* window = new MainWindow(qApp);
    window->setWindowTitle("Vantrel");
    window->setGeometry(20, 20, 1300, 820);
    window->ShowAllWindows();
    shotsSettle();
    return window;
}

// The document at path in a new tab of the main window, as the shell opens it.
inline TabTable* shotsOpenDocument(MainWindow* window, const QString& path)
{
    TabTable* tab =
        window->CreateNewTabTableFromFile(path, TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk);
    if (tab) window->SetNewDockPosition(tab);
    shotsSettle();
    return tab;
}
