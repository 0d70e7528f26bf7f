/*
 * Runs the two dialog functions that scripts call, with Run choosing between them by table row.
 * InputBox turns the flat argument list into fields, each pointing at its target argument, and
 * hands them to a form that runs until it is closed. Message needs no form and returns its answer
 * as a number. Bad arguments leave through ScriptTracer::ThrowError while the fields are still
 * being gathered, so no form appears for a faulty call. Texts for the targets are kept in
 * writtenTexts, which has to outlive the call.
 */
#include "ScriptBaseGui.h"

#include "ScriptTracer.h"
#include "UserDialogs.h"
#include "input_s.h"

#include <deque>
#include <memory>
#include <string>

ScriptBaseGui ScriptBaseGui::ScriptObj;
LibsFuncsData ScriptBaseGui::Functions[ScriptBaseGui::Rows];
QWidget* ScriptBaseGui::ParentWindow = nullptr;

void ScriptBaseGui::Init(QWidget* parent, ScriptBase* list)
{
    Functions[0].Set("gui.input", VAR_TYPE_INTEGER, 3, {VAR_TYPE_ANY, VAR_TYPE_STRING, VAR_TYPE_ANY});
    // One argument is enough here: the integer that turns the message into a question is optional.
    Functions[1].Set("gui.message", VAR_TYPE_INTEGER, 1, {VAR_TYPE_STRING, VAR_TYPE_INTEGER});
    // Stored ahead of both early returns, so a repeated Init still changes the parent although it
    // registers nothing.
    ParentWindow = parent;
    if (!list) return;
    // The library counts as registered when its object's address is in the list; leaving here also
    // keeps the constants from being added twice.
    for (int i = 0; i < list->Count; ++i)
        if (list->Libs[i].Library == &ScriptObj) return;
    ScriptBase::AddConstant("DLG_INPUT_INTEGER", 0);
    ScriptBase::AddConstant("DLG_INPUT_DOUBLE", 1);
    ScriptBase::AddConstant("DLG_INPUT_STRING", 2);
    ScriptBase::AddConstant("BUTTON_OK", 0);
    ScriptBase::AddConstant("BUTTON_YES_NO", 1);
    list->RegisterLibrary(&ScriptObj, Functions, Rows);
}

int ScriptBaseGui::Run(VarTypeValue& result, int row, int&, int line, VarArgs* arguments)
{
    // "gui.input" has no result of its own, so the script gets this 0; an unknown row also leaves
    // it and returns 0 to the caller.
    result.Int = 0;
    if (row == 0) InputBox(arguments, line);
    if (row == 1)
        result.Int = Message(arguments->Items[0].Ptr->Str,
                             arguments->Count > 1 && ScriptTracer::ArgInt(1, arguments, line) != 0);
    return row == 0 || row == 1 ? 1 : 0;
}

namespace
{

// The texts Ok wrote into the targets: kept until the next form, since the
// interpreter copies them after the call returns.
std::deque<QByteArray> writtenTexts;

QString fromScript(const char* text)
{
    // Script texts are read as UTF-8, and a null pointer becomes an empty string.
    return QString::fromUtf8(text ? text : "");
}

// "Argument <b><rest>" (rest may be empty), then name and line.
[[noreturn]] void argumentError(int b, const char* rest, const char* name, int line)
{
    // b is the zero-based index in the whole argument list: the label of the second triple (b = 3
    // + 1) is reported as "Argument 4".
    const std::string message = "Argument " + std::to_string(b) + rest;
    ScriptTracer::ThrowError(message.c_str(), name, line);
}

// A choice field over the array of argument b.
void readChoices(InputDataStruct& field, const VarTypeValue& array, const VarTypeValue& target, int b,
                 int line)
{
    // A missing array counts as an empty one, and both are refused, since a choice field needs
    // something to choose from.
    const int count = array.Array ? array.Array->Count : 0;
    if (count == 0) argumentError(b, " array size 0 ", nullptr, line);
    field.kind = InputDataStruct::CHOICE;
    // Stays -1, no choice preselected, unless the target already holds a string equal to one of
    // the choices.
    field.integer = -1;
    const QString wanted = target.Type == VAR_TYPE_STRING ? fromScript(target.Str) : QString();
    for (int i = 0; i < count; ++i)
    {
        const VarTypeValue& element = array.Array->Elements[i];
        if (element.Type == VAR_TYPE_UNDEFINED)
        {
            const std::string message =
                "Element " + std::to_string(i) + " in array of argument " + std::to_string(b);
            ScriptTracer::ThrowError(message.c_str(), " undefined ", line);
        }
        const QString choice = element.Type == VAR_TYPE_STRING
                                   ? fromScript(element.Str)
                                   : fromScript(ScriptTracer::GetVarValString(element, line));
        // The first match wins: with choices a, b, a and a target of "a", index 0 is preselected.
        // The choices are compared as texts, so an integer element 5 can match the string "5" if
        // that is how it prints.
        if (field.integer < 0 && target.Type == VAR_TYPE_STRING && choice == wanted) field.integer = i;
        field.choices.append(choice);
    }
}

// A field whose kind argument b gave.
void readKind(InputDataStruct& field, int64_t kind, const VarTypeValue& target, int b, int line)
{
    field.kind = static_cast<int>(kind);
    // Tests the full 64-bit value rather than the narrowed field.kind, so 4294967296, which
    // narrows to 0, still ends in the error.
    switch (kind)
    {
        case InputDataStruct::INTEGER:
            field.integer = target.Type == VAR_TYPE_INTEGER ? target.Int : 0;
            break;
        case InputDataStruct::DOUBLE:
            field.number = target.IsNumber() ? target.AsDouble() : 0.0;
            break;
        case InputDataStruct::STRING:
            if (target.Type == VAR_TYPE_STRING)
                field.text = fromScript(target.Str);
            else if (target.Type != VAR_TYPE_UNDEFINED)
                field.text = fromScript(ScriptTracer::GetVarValString(target, line));
            break;
        default:
            argumentError(b, (" has incorrect value " + std::to_string(kind)).c_str(), " ", line);
    }
}

} // namespace

void ScriptBaseGui::InputBox(VarArgs* arguments, int line)
{
    if (arguments->Count % 3 != 0)
        ScriptTracer::ThrowError("Arguments count must be a multiple of three ", nullptr, line);
    QList<InputDataStruct> fields;
    // b is the first index of a triple: six arguments give b = 0 and b = 3.
    for (int b = 0; b + 2 < arguments->Count; b += 3)
    {
        VarPointer& target = arguments->Items[b + 2];
        // A temporary has no variable behind it, so a value written there would be lost to the
        // script.
        if (target.IsTemporary()) argumentError(b + 2, " must be a variable ", nullptr, line);
        const VarTypeValue& kind = *arguments->Items[b].Ptr;
        InputDataStruct field;
        if (kind.Type == VAR_TYPE_ARRAY)
            readChoices(field, kind, *target.Ptr, b, line);
        else if (kind.Type == VAR_TYPE_INTEGER)
            readKind(field, kind.Int, *target.Ptr, b, line);
        else
            argumentError(b, "", " type error ", line);
        const VarTypeValue& label = *arguments->Items[b + 1].Ptr;
        if (label.Type != VAR_TYPE_STRING) argumentError(b + 1, "", " type error ", line);
        field.label = fromScript(label.Str);
        field.target = &target;
        fields.append(field);
    }
    // Cleared at the start of the next form and not at the end of this one, because the targets
    // may still point into these texts when the call returns.
    writtenTexts.clear();
    // The form works on the local list through a pointer. It is declared after fields and
    // therefore destroyed before them.
    auto form = std::make_unique<ScriptInputDialog>(&fields, &writtenTexts, ParentWindow);
    UserDialogs::Current().ExecDialog(form.get());
}

int ScriptBaseGui::Message(const char* text, bool question)
{
    UserDialogs& dialogs = UserDialogs::Current();
    if (!question)
    {
        dialogs.Information(nullptr, QStringLiteral("Script info"), fromScript(text), QMessageBox::Ok);
        return 0;
    }
    // Only Yes gives 1; No, or any other way out of the box, gives 0.
    return dialogs.Question(nullptr, QStringLiteral("Script question"), fromScript(text),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) == QMessageBox::Yes
               ? 1
               : 0;
}
