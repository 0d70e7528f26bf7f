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
#include <QTemporaryDir>

inline void shotsStartTracing()
{
    conpInit(0);
    Halvo::PTQ::Init(nullptr);
    Halvo::TQ::Init(1, false, nullptr, 1, false);
    for (Halvo::TQCLASS* cls : {&tqTear, &tqGui, &tqSysLog, &TqTable::Tq, &TqReader::Tq})
        cls->Construct(Halvo::TQ::Sys.Mask);
    Resources::Register();
}

// Tracing starts before the application object, so it is a base built first.
struct ShotsTracingFirst
{
    ShotsTracingFirst() { shotsStartTracing(); }
};

// The application of a tool that runs the program's window, with its
// settings under a temporary home and the picture directory taken from the
// command line; in the program's style and names or in the plain ones.
class ShotsApplication : private ShotsTracingFirst, public QApplication
{
public:
    enum Look
    {
        ProgramLook,
        PlainLook
    };
    ShotsApplication(int& argc, char** argv, Look look) : QApplication(argc, argv)
    {
        if (look == ProgramLook)
            shotsProgramSetup(argc, argv, Home);
        else
            shotsKeepSettings(argc, argv, Home);
    }
    QString Root() const { return Home.path(); }

private:
    QTemporaryDir Home;
};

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

// Closes and deletes the window shotsOpenWindow made, then ends tracing.
inline void shotsCloseWindow(MainWindow* window)
{
    window->close();
    shotsSettle();
    delete window;
    Halvo::TQ::End();
    Halvo::PTQ::End();
}
