#pragma once
// The form of "gui.input": one row per field (a label and its editor) in a
// scroll area, Ok and Cancel below. Ok writes every field into its target
// variable; Cancel changes nothing.

#include "ScriptValue.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>

class QComboBox;
class QLineEdit;

// One field of the form, in the order of the argument triples.
struct InputDataStruct
{
    enum Kind
    {
        INTEGER = 0,
        DOUBLE = 1,
        STRING = 2,
        CHOICE = 3,
    };
    int kind = INTEGER;
    QString label;
    // An integer field's value; a choice field's first choice (-1 none).
    int64_t integer = 0;
    double number = 0.0;
    QString text;
    QStringList choices;
    QLineEdit* edit = nullptr;
    QComboBox* combo = nullptr;
    // The argument that refers to the variable receiving the value.
    VarPointer* target = nullptr;
};

class ScriptInputDialog : public QDialog
{
    Q_OBJECT
public:
    // texts keeps the bytes of the strings written into the targets until
    // the interpreter has copied them.
    ScriptInputDialog(QList<InputDataStruct>* fields, std::deque<QByteArray>* texts, QWidget* parent);

    // The text an integer or double field shows for its value: doubles as
    // the shortest text that reads back to the same number.
    static QString NumberText(double value);

public slots:
    void OkPressed();

private:
    QWidget* BuildRows();
    QWidget* BuildButtons();
    int LabelWidth() const;
    int FieldWidth() const;
    QWidget* BuildEditor(InputDataStruct& field, int width);

    QList<InputDataStruct>* Fields;
    std::deque<QByteArray>* Texts;
};
