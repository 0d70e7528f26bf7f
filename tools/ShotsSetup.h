#pragma once
// What the picture tools share before their windows: the trace client with
// the shell's classes printing to the console, and the embedded images;
// then a main window over settings in a temporary home, and documents
// opened in it.

#include "MainWindow.h"
#include "MessagePanels.h"
#include "MyProxyStyle.h"
#include "PrefData.h"
#include "TabTable.h"
#include "Resources.h"
#include "TqReader.h"
#include "TqTable.h"
#include "conprint.h"
#include "ptq.h"
#include "tq.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

inline void shotsStartTracing()
{
    conpInit(0);
    Halvo::PTQ::Init(nullptr);
    Halvo::TQ::Init(1, false, nullptr, 1, false);
    for (Halvo::TQCLASS* cls : {&tqTear, &tqGui, &tqSysLog, &TqTable::Tq, &TqReader::Tq})
        cls->Construct(Halvo::TQ::Sys.Mask);
    Resources::Register();
}

// The program's style and names, and its settings in a temporary home that
// lives as long as the object.
class ShotsHome
{
public:
    ShotsHome()
    {
        QApplication::setStyle(new MyProxyStyle);
        QCoreApplication::setOrganizationName("Tessory");
        QCoreApplication::setApplicationName("Vantrel");
        qputenv("HOME", QFile::encodeName(Root.path()));
        PrefGlobal::SetProgramDirectory(Root.path());
    }
    QString Path() const { return Root.path(); }

private:
    QTemporaryDir Root;
};

// Lets the window paint and the queued work run.
inline void shotsSettle()
{
    for (int i = 0; i < 5; ++i)
    {
        QApplication::processEvents();
        QTest::qWait(40);
    }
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
