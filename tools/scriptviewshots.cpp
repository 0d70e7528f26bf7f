// scriptviewshots: the view library's demo script run from the Scripts
// panel of the program, for a look at what it leaves on the screen. Run
// under a virtual screen (xvfb-run -s "-screen 0 1600x1000x24"); the
// settings, the generated trace file and the script live in a temporary
// directory, the PNGs go to the directory given (default: the current one):
//   script-form.png      the input form of gui.input (an integer, a double, a
//                        string and a choice field)
//   script-question.png  the yes/no question of gui.message
//   script-table.png     the table tab afterwards, with the System Log lines
//                        of gui.print
//   script-graph.png     the graph tab the script opened
// The form is accepted as it was filled and the question answered Yes.
#include "ComActionId.h"
#include "ScriptLibrarySetup.h"
#include "MainWindow.h"
#include "PrefData.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"
#include "TabGraphFactory.h"
#include "TabTable.h"
#include "TqGenerator.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace
{
QByteArray demoScript(const QString& trace)
{
    return "// The view library's demo\n"
           "var h = tqtable.open('" +
           QFile::encodeName(trace) +
           "', 0);\n"
           "print('opened ', tqtable.name(h), ' with ', tqtable.size(h), ' rows');\n"
           "tqtable.select(h, 3, 9, 0x7FD4FF);\n"
           "tqtable.select(h, 14, 22, 0xFFB070);\n"
           "print('selected ', tqtable.selected_count(h), ' rows in two colours');\n"
           "tqtable.set_current_rec(h, 30); tqtable.bookmark(h);\n"
           "tqtable.set_expression(h, 'queue depth', 2);\n"
           "var pinned = tqtable.pin_phrase(h, 0xFFF07A);\n"
           "print('pinned the phrase: ', pinned);\n"
           "tqtable.set_outline_conditions(h, 1, 1, 1, 0, 0, 0);\n"
           "var shown = tqtable.set_outline_filter(h);\n"
           "print('filtered by the outline: ', shown, ' rows');\n"
           "tqtable.open_graph(h);\n"
           "var count = 25; var scale = 1.5; var label = 'run'; var choice = 'second';\n"
           "var choices = {'first', 'second', 'third'};\n"
           "gui.input(DLG_INPUT_INTEGER, 'Count', count, DLG_INPUT_DOUBLE, 'Scale', scale,\n"
           "          DLG_INPUT_STRING, 'Label', label, choices, 'Choice', choice);\n"
           "print('input: ', count, ' ', scale, ' ', label, ' ', choice);\n"
           "var keep = gui.message('Keep the outline filter?', BUTTON_YES_NO);\n"
           "print('answer: ', keep);\n"
           "tqtable.set_active(h);\n";
}

// Takes the picture of the next modal window and closes it: the form by its
// Ok button, a question by Yes.
void answerModal(const QString& name, std::function<void()> after)
{
    QTimer::singleShot(300, qApp,
                       [name, after]
                       {
                           QWidget* modal = QApplication::activeModalWidget();
                           if (!modal)
                           {
                               answerModal(name, after);
                               return;
                           }
                           shotsSettle();
                           shotsSave(modal->grab(), name);
                           auto* box = qobject_cast<QMessageBox*>(modal);
                           printf("%s: %s \"%s\"\n", qPrintable(name), modal->metaObject()->className(),
                                  box ? qPrintable(box->text()) : qPrintable(modal->windowTitle()));
                           if (box && box->button(QMessageBox::Yes))
                               box->button(QMessageBox::Yes)->click();
                           else if (box)
                               box->accept();
                           else
                               for (QPushButton* button : modal->findChildren<QPushButton*>())
                                   if (button->text() == QStringLiteral("Ok")) button->click();
                           if (after) after();
                       });
}
} // namespace

int main(int argc, char* argv[])
{
    ShotsApplication app(argc, argv, ShotsApplication::PlainLook);
    const QString trace = app.Root() + "/demo.tq";
    TqGenOptions options;
    options.Records = 400;
    options.Threads = 4;
    std::string error;
    if (!TqGenerate(QFile::encodeName(trace).constData(), options, &error))
    {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const QString script = app.Root() + "/demo.js";
    QFile scriptFile(script);
    if (scriptFile.open(QIODevice::WriteOnly)) scriptFile.write(demoScript(trace));
    scriptFile.close();
    QFile iniFile(app.Root() + "/Vantrel.ini");
    if (iniFile.open(QIODevice::WriteOnly))
        iniFile.write("[Script0]\nPath=" + QFile::encodeName(script) +
                      "\nCounter=0\nDateTime=2026-12-12T20:00:00\nExecTime=0\nStatus=0\n");
    iniFile.close();

    RegisterGraphTab();
    ScriptLibrarySetup::RegisterScriptLibraries();
    MainWindow::Init();
    auto* window = new MainWindow(qApp);
    window->setWindowTitle("Vantrel");
    window->resize(1580, 960);
    window->ShowAllWindows();
    window->Action(ScriptOnOffCommand)->trigger();
    MainWindow::WdgScript->expandAll();
    MainWindow::LastRunnedScriptInd = 0;
    shotsSettle();

    answerModal("script-form.png", [] { answerModal("script-question.png", nullptr); });
    window->ScriptRun();
    shotsSettle();
    shotsSave(window->grab(), "script-table.png");
    if (auto* tab = window->GetCurrentDockAsTabTable(); tab && tab->GraphTab())
    {
        window->SetTabActive(tab->GraphTab(), false);
        shotsSettle();
        shotsSave(window->grab(), "script-graph.png");
    }
    else
        printf("no graph tab: none was opened\n");
    delete window;
    Halvo::TQ::End();
    Halvo::PTQ::End();
    return 0;
}
