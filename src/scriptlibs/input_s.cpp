/*
 * Shows a list of fields as labelled editors and, on Ok, turns their contents into script values.
 * Building the rows stores each new editor's pointer in its field, and OkPressed later reads the
 * contents back through those pointers. The dialog works on the caller's field list and byte store
 * and deletes neither, so both must outlive it, and the list must keep its elements in place while
 * the form is open.
 */
#include "input_s.h"

#include "Int64Validator.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// A label or a field wider than this would push the form off any screen:
// longer labels are cut with "…" (the whole text in the tool tip), longer
// choices are cut by the combo box.
constexpr int MaxColumnWidth = 640;

QGroupBox* borderlessBox()
{
    auto* box = new QGroupBox;
    box->setStyleSheet(QStringLiteral("QGroupBox{border:0}"));
    return box;
}

} // namespace

ScriptInputDialog::ScriptInputDialog(QList<InputDataStruct>* fields, std::deque<QByteArray>* texts,
                                     QWidget* parent)
    : QDialog(parent), Fields(fields), Texts(texts)
{
    setWindowTitle(QStringLiteral("Enter values"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildRows());
    layout->addWidget(BuildButtons());
}

QString ScriptInputDialog::NumberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QWidget* ScriptInputDialog::BuildButtons()
{
    QGroupBox* bar = borderlessBox();
    auto* layout = new QHBoxLayout(bar);
    auto* ok = new QPushButton(QStringLiteral("Ok"));
    ok->setFixedWidth(100);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setFixedWidth(100);
    layout->addWidget(ok, 0, Qt::AlignRight);
    layout->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &ScriptInputDialog::OkPressed);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return bar;
}

int ScriptInputDialog::LabelWidth() const
{
    const QFontMetrics metrics(QLabel().font());
    int width = 0;
    for (const InputDataStruct& field : *Fields)
        width = std::max(width, metrics.horizontalAdvance(field.label));
    return std::min(width, MaxColumnWidth);
}

// All editors share one width so that the column lines up, and the widest need decides. A number
// asks for 15 average characters, a string for 200 pixels, and a choice for its longest entry as
// the combo box would draw it.
int ScriptInputDialog::FieldWidth() const
{
    int width = 0;
    QComboBox probe;
    const QFontMetrics comboMetrics(probe.font());
    for (const InputDataStruct& field : *Fields)
    {
        if (field.kind == InputDataStruct::INTEGER || field.kind == InputDataStruct::DOUBLE)
            width = std::max(width, 15 * QLineEdit().fontMetrics().averageCharWidth());
        else if (field.kind == InputDataStruct::STRING)
            width = std::max(width, 200);
        else
        {
            int text = 0;
            for (const QString& choice : field.choices)
                text = std::max(text, comboMetrics.horizontalAdvance(choice));
            QStyleOptionComboBox option;
            option.initFrom(&probe);
            // The style adds the frame and the drop-down arrow to the bare text size; the text
            // width alone would cut off the longest choice.
            const QSize needed = probe.style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                                 QSize(text, comboMetrics.height()), &probe);
            width = std::max(width, needed.width());
        }
    }
    return std::min(width, MaxColumnWidth);
}

QWidget* ScriptInputDialog::BuildEditor(InputDataStruct& field, int width)
{
    QWidget* editor = nullptr;
    if (field.kind == InputDataStruct::CHOICE)
    {
        field.combo = new QComboBox;
        field.combo->addItems(field.choices);
        // With three choices, 2 selects the last one, while -1 or 3 falls back to the first.
        const bool inside = field.integer >= 0 && field.integer < field.choices.size();
        field.combo->setCurrentIndex(inside ? static_cast<int>(field.integer) : 0);
        editor = field.combo;
    }
    else
    {
        field.edit = new QLineEdit;
        if (field.kind == InputDataStruct::INTEGER)
        {
            field.edit->setText(QString::number(field.integer));
            field.edit->setValidator(new Int64Validator(field.edit));
        }
        else if (field.kind == InputDataStruct::DOUBLE)
        {
            field.edit->setText(NumberText(field.number));
            auto* validator = new QDoubleValidator(field.edit);
            // In a locale with a decimal comma, the default validator would reject the dot that
            // NumberText writes and that OkPressed expects.
            validator->setLocale(QLocale::c());
            field.edit->setValidator(validator);
        }
        else
            field.edit->setText(field.text);
        editor = field.edit;
    }
    editor->setFixedWidth(width);
    return editor;
}

QWidget* ScriptInputDialog::BuildRows()
{
    const int labelWidth = LabelWidth();
    const int fieldWidth = FieldWidth();
    auto* area = new QScrollArea;
    area->setContentsMargins(0, 0, 0, 0);
    area->setWidgetResizable(true);
    area->setStyleSheet(QStringLiteral("QScrollArea{border:1px solid #e1e1e1; background: #fafafa;}"));
    QGroupBox* rows = borderlessBox();
    auto* rowsLayout = new QVBoxLayout(rows);
    for (InputDataStruct& field : *Fields)
    {
        QGroupBox* row = borderlessBox();
        auto* layout = new QHBoxLayout(row);
        auto* label = new QLabel(field.label);
        // Only labels over the cap get here: a longest label of 700 pixels gives a column of 640,
        // so that label is shortened and one of 500 stays whole.
        if (label->fontMetrics().horizontalAdvance(field.label) > labelWidth)
        {
            label->setText(label->fontMetrics().elidedText(field.label, Qt::ElideRight, labelWidth));
            label->setToolTip(field.label);
        }
        label->setFixedWidth(labelWidth);
        layout->addWidget(label);
        layout->addWidget(BuildEditor(field, fieldWidth));
        rowsLayout->addWidget(row);
    }
    area->setWidget(rows);
    area->setMinimumWidth(fieldWidth + 50 + labelWidth);
    return area;
}

void ScriptInputDialog::OkPressed()
{
    for (InputDataStruct& field : *Fields)
    {
        VarTypeValue& target = *field.target->Ptr;
        // Starts from a default value, so that the variable's earlier type and content do not
        // carry over.
        target = VarTypeValue();
        if (field.kind == InputDataStruct::INTEGER)
        {
            int64_t value = 0;
            // A validator still lets unfinished text such as "" or "-" stand in the field while Ok
            // is clicked, so text that does not read as a number is stored as 0. Double fields do
            // the same below.
            if (!Int64Validator::Read(field.edit->text(), value)) value = 0;
            target.SetInt(value);
        }
        else if (field.kind == InputDataStruct::DOUBLE)
        {
            bool ok = false;
            const double value = field.edit->text().trimmed().toDouble(&ok);
            target.SetDouble(ok ? value : 0.0);
        }
        else
        {
            const QString text =
                field.kind == InputDataStruct::CHOICE ? field.combo->currentText() : field.edit->text();
            Texts->push_back(text.toUtf8());
            // The target gets a pointer into the stored bytes, not into the temporary. Appending
            // to a deque leaves its earlier elements in place, so the pointers given to previous
            // fields remain valid.
            target.SetString(Texts->back().data());
        }
    }
    accept();
}
