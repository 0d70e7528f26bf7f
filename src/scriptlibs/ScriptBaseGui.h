#pragma once
// The dialog library of the script language: "gui.message" shows a message
// or asks a yes/no question, "gui.input" asks for values in a form built
// from argument triples (kind or choices, label, target variable). Boxes and
// the form run through UserDialogs, so that tests answer them.

#include "ScriptBase.h"

class QWidget;

class ScriptBaseGui : public ScriptLibRun
{
public:
    static constexpr int Rows = 2;

    int Run(VarTypeValue& result, int row, int& library, int line, VarArgs* arguments) override;

    // Fills the function table, adds the named constants, keeps the form's
    // parent and registers the library in list (once).
    static void Init(QWidget* parent, ScriptBase* list);

    static ScriptBaseGui ScriptObj;
    static LibsFuncsData Functions[Rows];
    // The parent of the input form: the main window.
    static QWidget* ParentWindow;

    // "gui.input": checks every triple, then runs the form; the values reach
    // the script through the target variables.
    static void InputBox(VarArgs* arguments, int line);
    // "gui.message": 1 when Yes was pressed on a question, else 0.
    static int Message(const char* text, bool question);
};
