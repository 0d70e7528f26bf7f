// scriptdatashots: pictures of what the dialog library of the script language
// puts before the user, made by running a script through the libraries. Run
// under a virtual screen (xvfb-run -s "-screen 0 1600x1000x24"); the PNGs go
// to the directory given (default: the current one):
//   script-input.png     the "gui.input" form with an integer, a double, a
//                        string and a choice field
//   script-question.png  the yes/no question of "gui.message"
#include "CodeParser.h"
#include "ScriptLibsStartUp.h"
#include "ScriptTracer.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPushButton>

#include <cstdio>
#include <memory>

namespace
{

QString outDir;

void save(QWidget* widget, const QString& name)
{
    widget->show();
    widget->raise();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QString path = outDir + "/" + name;
    printf("%s %s\n", widget->grab().save(path) ? "wrote" : "FAILED", qPrintable(path));
}

// Pictures each box and form instead of waiting for the user, then answers
// it: Ok on the form, Yes on the question.
class PicturingDialogs : public UserDialogs
{
public:
    int ExecDialog(QDialog* dialog) override
    {
        save(dialog, "script-input.png");
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("Ok")) button->click();
        return dialog->result();
    }
    QMessageBox::StandardButton Question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override
    {
        QMessageBox box(QMessageBox::Question, title, text, buttons, parent);
        if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
        save(&box, "script-question.png");
        return QMessageBox::Yes;
    }
};

const char* const script =
    "var count = 1000000000 * 1000000000 + 7; var scale = 0.1 + 0.2; var name = 'Прогон №2 ✓';\n"
    "var kinds = {'records', 'threads', 'functions'}; var kind = 'threads';\n"
    "gui.input(DLG_INPUT_INTEGER, 'Rows to read', count, DLG_INPUT_DOUBLE, 'Time scale', scale,\n"
    "  DLG_INPUT_STRING, 'Table name', name, kinds, 'Group by', kind);\n"
    "var yes = gui.message('Filter the table by the threads of \"' + name + '\"?', BUTTON_YES_NO);\n";

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    tqScript.Construct(0);
    QMainWindow window;
    window.resize(900, 600);
    window.show();
    ScriptLibrariesStartUp();
    ScriptLibrariesSetFormParent(&window);
    PicturingDialogs dialogs;
    UserDialogs::Install(&dialogs);
    std::unique_ptr<CodeParser> parser(CodeParser::CreateFromText(script));
    try
    {
        parser->Run();
    }
    catch (const char* error)
    {
        fprintf(stderr, "script failed: %s\n", error);
        return 1;
    }
    UserDialogs::Install(nullptr);
    return 0;
}
