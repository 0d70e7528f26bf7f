// The two pages of the find dialog and the conversion between them.
#include "FindDialog.h"

#include "ColorIcons.h"
#include "ComActionId.h"
#include "Fields.h"
#include "PrefData.h"
#include "Resources.h"
#include "ScriptLogicalExpParser.h"
#include "TabTable.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "TqTableSearch.h"
#include "UserDialogs.h"
#include "ValueExpression.h"
#include "ShellMessages.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
constexpr int FindDialogFont = 3; // "Find Dialog" among the font groups
// Field button f goes to grid row f / 8 and column f % 8, so button 10 lands in row 1, column 2.
constexpr int FieldButtonsPerRow = 8;
// Qt reads a single & in a button's text as a shortcut marker and shows && as one &, so four are
// needed to display "&&". PressedFieldButton turns that label back into "&&"; the other labels are
// inserted exactly as they stand here.
const char* const OperatorLabels[] = {"&&&&", "||", "<", "<=", ">", ">=", "==", "!=", "~", "=~"};
// The order carries meaning. A row for a numeric field offers all eight operators and any other
// row just the first four, and ResetOperator picks its defaults by index, 0 for == and 2 for ~.
// Reordering the list would change both.
const char* const RowOperators[] = {"==", "!=", "~", "=~", "<", "<=", ">", ">="};

QString fieldKey(int field)
{
    return QString::fromLatin1(ValueExpression::FieldKey(field));
}

// An invalid field counts as not numeric, so its row gets the short operator list and its value is
// quoted.
bool isNumeric(int field)
{
    return fieldIsValid(field) && !fieldIsString(field);
}

QGroupBox* borderless(const char* name, QWidget* parent)
{
    auto* group = new QGroupBox(parent);
    group->setObjectName(QString::fromLatin1(name));
    // The style is tied to the object name so that it does not spread to other group boxes nested
    // inside this one.
    group->setStyleSheet(QStringLiteral("QGroupBox#%1 {border:0}").arg(QString::fromLatin1(name)));
    group->setFixedWidth(510);
    return group;
}

QPushButton* innerButton(const QString& text, int width, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // ComplexStateChanged finds the buttons by this name, so the two must stay the same. The
    // buttons start disabled to agree with the "Complex expression" box, which starts unchecked.
    button->setObjectName(QStringLiteral("FindInnerButton"));
    button->setFixedWidth(width);
    button->setEnabled(false);
    button->setAutoDefault(false);
    return button;
}

// A value of a row as a term's operand: a number literal bare for a numeric
// field, else quoted so that it cannot change the expression's meaning;
// empty when no quoting holds it.
QString operandOf(int field, const QString& op, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    // Both conditions matter: 500 stays bare for a numeric field, but the same 500 for a text
    // field is quoted, as is abc for a numeric one.
    if (isNumeric(field) && ValueExpression::IsNumberToken(bytes)) return value;
    return QString::fromUtf8(ValueExpression::Quote(bytes, op.toUtf8().constData()));
}
} // namespace

const char* const FindDialogTabExpression::HelpText =
    "Use Field IDs and operators above to compose complex search expression. Each expression consists of "
    "short predicates connected by AND (&&) and OR (||) operators.Grouping by means of parentheses for "
    "setting execution order other than standard operator precedence is supported. Each short predicate "
    "must comply with the form:\n<FieldOperand> <Relational-operator> <FreeOperand>. Relational operators "
    ">, >=, <, <= expects numeric right-hand operand, ==, ~, ~~ and =~ manipulate with strings as well as "
    "numbers.== operator tests exact equation of operands (a text FreeOperand not in single quotes is taken "
    "as a wildcard), ~ tests whether FreeOperand is a substring of given Field, ~~ suppose the FreeOperand "
    "is a wildcard containing * (group of any chars) and ? (any one char) symbols, =~ suppose the "
    "FreeOperand is a regular expression matching the whole Field.Strings operands containing spaces should "
    "be enclosed in quotes or double-quotes. Any quotes or double-quotes pair is substitutable, except with "
    "== as said above. Also, wildcards and regular expressions must be enclosed by quotes/double-quotes.\n"
    "Available functions for usage in logical expressions: int, float, ipaddr, milli, second, time, date, "
    "datetime, tostring.\nExample of complex expressions:\n+ IP==ipaddr('1.2.3.4') || (TID>500 && "
    "(LEVEL<=2 || TEXT~my_print))\n+ IP~~'1.2.3.?' && LINE>=201\n+ TEXT~~\"*the end\" && LINE~~'20?'\n"
    "+ TIME>time('20:50') && TIME<time('21:50')";

// fieldButtons is how many leading entries of enumTable_FIELD get a button, so it must not exceed
// the length of that table.
FindDialogTabExpression::FindDialogTabExpression(FindDialog* dialog, int fieldButtons) : Dialog(dialog)
{
    setObjectName(QStringLiteral("Tab1"));
    auto* page = new QVBoxLayout(this);

    QGroupBox* top = borderless("ExpFindGroup", this);
    auto* topRows = new QGridLayout(top);
    topRows->setContentsMargins(0, 0, 0, 0);
    topRows->setVerticalSpacing(5);
    Complex = new QCheckBox(QStringLiteral("Complex expression"), top);
    topRows->addWidget(Complex, 0, 0);
    topRows->addWidget(dialog->CreateButtonsWithMenu(this), 0, 1, Qt::AlignRight);
    Expression = new QTextEdit(top);
    // Pasted text arrives without formatting, since the handlers read the expression back as plain
    // text.
    Expression->setAcceptRichText(false);
    Expression->setFont(PrefGlobal::Fonts[FindDialogFont]);
    Expression->setFixedHeight(90);
    topRows->addWidget(Expression, 1, 0, 1, 2);
    page->addWidget(top, 0, Qt::AlignTop);

    QGroupBox* fields = borderless("OperatorGroup", this);
    auto* fieldGrid = new QGridLayout(fields);
    fieldGrid->setVerticalSpacing(2);
    QFont narrow(QStringLiteral("Arial Narrow"), 10, QFont::Normal);
    for (int f = 0; f < fieldButtons; ++f)
    {
        QPushButton* button = innerButton(QString::fromLatin1(enumTable_FIELD[f].Key), 60, fields);
        button->setFont(narrow);
        fieldGrid->addWidget(button, f / FieldButtonsPerRow, f % FieldButtonsPerRow);
        InnerButtons.append(button);
    }
    page->addWidget(fields, 0, Qt::AlignTop);

    QGroupBox* operators = borderless("OperatorGroup", this);
    auto* operatorGrid = new QGridLayout(operators);
    operatorGrid->setVerticalSpacing(2);
    int column = 0;
    for (const char* label : OperatorLabels)
    {
        QPushButton* button = innerButton(QString::fromLatin1(label), 40, operators);
        operatorGrid->addWidget(button, 0, column++);
        InnerButtons.append(button);
    }
    Help = new QTextEdit(operators);
    Help->setFrameShape(QFrame::NoFrame);
    Help->setReadOnly(true);
    QPalette palette = Help->palette();
    palette.setColor(QPalette::Base, PrefGlobal::FindDialogHelpTextPaletteColor);
    Help->setPalette(palette);
    // Plain text keeps pieces such as <FieldOperand> literal, where a rich text call could take
    // them for tags and drop them.
    Help->setPlainText(QString::fromUtf8(HelpText));
    // After the loop column equals the number of operator labels, 10, so the help spans the full
    // width under the buttons.
    operatorGrid->addWidget(Help, 1, 0, 1, column);
    page->addWidget(operators, 0, Qt::AlignTop);

    for (QPushButton* button : InnerButtons)
        connect(button, &QPushButton::pressed, this, &FindDialogTabExpression::PressedFieldButton);
    connect(Complex, &QCheckBox::stateChanged, this, &FindDialogTabExpression::ComplexStateChanged);
}

void FindDialogTabExpression::PressedFieldButton()
{
    // One slot serves all the inner buttons and tells them apart by the signal's sender. Called
    // directly, without a signal, it has no sender and does nothing.
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button) return;
    const QString text = button->text() == QLatin1String("&&&&") ? QStringLiteral("&&") : button->text();
    // The text goes in at the cursor and replaces a selection if there is one. Focus then returns
    // to the edit so that the user can go on typing.
    Expression->insertPlainText(text);
    Expression->setFocus(Qt::OtherFocusReason);
}

void FindDialogTabExpression::ComplexStateChanged(int state)
{
    for (QPushButton* button : findChildren<QPushButton*>(QStringLiteral("FindInnerButton")))
        button->setEnabled(state == Qt::Checked);
}

void FindDialogTabExpression::ClearDataConnect()
{
    Expression->clear();
    // If the box was on, this also runs ComplexStateChanged, which disables the inner buttons.
    Complex->setChecked(false);
}

// Row i is the same index in Checks, Operators and Values, and the other methods pair it with
// column i of the current tab's view. The rows are built once here, so those methods stop at the
// smaller of the two counts when the tab has a different number of columns.
FindDialogTabByFields::FindDialogTabByFields(FindDialog* dialog, const QList<int>& fields) : Dialog(dialog)
{
    setObjectName(QStringLiteral("Tab2"));
    auto* page = new QVBoxLayout(this);
    page->setSpacing(0);
    page->setContentsMargins(0, 0, 0, 0);

    auto* top = new QGroupBox(this);
    top->setStyleSheet(QStringLiteral("QGroupBox { border:0 } "));
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(6, 0, 9, 0);
    AllNone = new QCheckBox(QStringLiteral("All/None"), top);
    // The third state shows that some rows are checked and others not. It also makes a user's
    // clicks run from unchecked to partial to checked and round again, which
    // SelectAllButtonConnect has to handle.
    AllNone->setTristate(true);
    EnableHidden = new QCheckBox(QStringLiteral("Enable hidden fields"), top);
    topRow->addWidget(AllNone);
    topRow->addWidget(EnableHidden);
    topRow->addWidget(dialog->CreateButtonsWithMenu(this), 0, Qt::AlignRight);
    page->addWidget(top);

    auto* holder = new QGroupBox(this);
    holder->setStyleSheet(QStringLiteral("QGroupBox { border:0 } "));
    auto* scroll = new QScrollArea(holder);
    scroll->setFixedWidth(495);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget(scroll);
    auto* grid = new QGridLayout(rows);
    grid->setVerticalSpacing(1);
    for (int i = 0; i < fields.size(); ++i)
    {
        const int field = fields[i];
        auto* check = new QCheckBox(fieldKey(field), rows);
        check->setFont(QFont(font().family(), 12));
        check->setFixedWidth(80);
        auto* op = new QComboBox(rows);
        op->setFont(QFont(font().family(), 10));
        const int count = isNumeric(field) ? 8 : 4;
        for (int k = 0; k < count; ++k)
            op->addItem(QString::fromLatin1(RowOperators[k]));
        op->setStyleSheet(QStringLiteral(
            "QComboBox::drop-down{border-width:0;width:0} QComboBox::down-arrow{image:url(noimg); "
            "border-width:0} QComboBox QAbstractItemView::item:selected{border:0;background-color:white}"));
        auto* value = new QLineEdit(rows);
        value->setFixedSize(324, 17);
        grid->addWidget(check, i + 2, 0);
        grid->addWidget(op, i + 2, 1);
        grid->addWidget(value, i + 2, 2);
        Checks.append(check);
        Operators.append(op);
        Values.append(value);
        // This has to come after the operator box is filled and appended: ResetOperator looks the
        // row up in Operators and silently returns for an index not there yet.
        ResetOperator(i, field);
        connect(check, &QCheckBox::stateChanged, this, &FindDialogTabByFields::TextCheckBoxChangedConnect);
        connect(value, &QLineEdit::editingFinished, this, &FindDialogTabByFields::SearchTextEditFinished);
        // textEdited reports typing by the user but not setText, so code that fills a row must
        // tick its box itself.
        connect(value, &QLineEdit::textEdited, this, &FindDialogTabByFields::SearchTextEdited);
    }
    // The rows go into the scroll area after their layout is set and filled, because QScrollArea
    // does not show a widget whose layout is added later.
    scroll->setWidget(rows);
    (new QVBoxLayout(holder))->addWidget(scroll);
    page->addWidget(holder);

    connect(AllNone, &QCheckBox::stateChanged, this, &FindDialogTabByFields::SelectAllButtonConnect);
    connect(EnableHidden, &QCheckBox::stateChanged, this, &FindDialogTabByFields::EnableAllFieldsConnect);
}

void FindDialogTabByFields::ResetOperator(int row, int field)
{
    if (row < 0 || row >= Operators.size()) return;
    // Text fields default to ~, the substring test, and the rest, invalid fields included, to ==.
    Operators[row]->setCurrentIndex(fieldIsValid(field) && fieldIsString(field) ? 2 : 0);
}

// Finds the row of a value edit or a check box. Operator boxes are not searched, and an unknown or
// null widget gives -1.
int FindDialogTabByFields::RowOf(QObject* widget) const
{
    for (int i = 0; i < Values.size(); ++i)
        if (Values[i] == widget || Checks[i] == widget) return i;
    return -1;
}

// Joins the checked, non-empty rows into one expression in view order. With And on and two numeric
// rows, TID > 500 and LEVEL <= 2, the result is TID>500 && LEVEL<=2. The result is empty without a
// tab, with no usable row, or when a value cannot be written, and callers cannot tell these cases
// apart.
QString FindDialogTabByFields::MakeFindStringFromFileds()
{
    Halvo::TQ::Prints(tqGui, 0, 1, "MakeFindStringFromFileds", "enter");
    QString result;
    if (TabTable* tab = FindDialog::CurrentTab())
    {
        const QString joiner =
            Dialog->AndButton->isChecked() ? QStringLiteral(" && ") : QStringLiteral(" || ");
        for (int i = 0; i < tab->ViewPrefs().Fields.Count && i < Checks.size(); ++i)
        {
            if (Values[i]->text().isEmpty() || !Checks[i]->isChecked()) continue;
            // The field comes from the current view and not from the row, so a row means whichever
            // column now stands at its position.
            const int field = tab->ViewPrefs().Fields.Field[i];
            const QString op = Operators[i]->currentText();
            const QString operand = operandOf(field, op, Values[i]->text().trimmed());
            // a row that cannot be written empties the whole expression
            // rather than searching for part of what the user checked
            if (operand.isEmpty())
            {
                result.clear();
                break;
            }
            if (!result.isEmpty()) result += joiner;
            result += fieldKey(field) + op + operand;
        }
    }
    Halvo::TQ::Prints(tqGui, 0, 1, "MakeFindStringFromFileds", "exit");
    return result;
}

// Brings the row boxes and "All/None" into agreement. Modes 0 and 3 first set each row's box from
// whether its value has text; mode 1 leaves the row boxes alone and just counts them. With 3 of 10
// rows checked, "All/None" becomes partial.
void FindDialogTabByFields::ControlCheckedState(int mode)
{
    // Without this blocker, setting the state below would call SelectAllButtonConnect, which would
    // in turn rewrite the rows.
    const QSignalBlocker blocker(AllNone);
    int checked = 0;
    for (int i = 0; i < Checks.size(); ++i)
    {
        if (mode == 0 || mode == 3)
        {
            // Keeps the change from calling TextCheckBoxChangedConnect, which would re-enter this
            // method for a half-updated set of rows.
            const QSignalBlocker rowBlocker(Checks[i]);
            Checks[i]->setChecked(!Values[i]->text().isEmpty());
        }
        if (Checks[i]->isChecked()) ++checked;
    }
    // Mode 3 runs when a click has just made "All/None" partial. With no filled row it stays
    // partial, so the next click reaches checked; resetting it to unchecked would make the clicks
    // swing between unchecked and partial for good.
    if (mode == 3 && checked == 0) return;
    // Testing for zero first also makes a page without rows unchecked, although 0 equals its row
    // count.
    if (checked == 0)
        AllNone->setCheckState(Qt::Unchecked);
    else if (checked == Checks.size())
        AllNone->setCheckState(Qt::Checked);
    else
        AllNone->setCheckState(Qt::PartiallyChecked);
}

void FindDialogTabByFields::SelectAllButtonConnect(int state)
{
    if (state == Qt::PartiallyChecked)
    {
        ControlCheckedState(3);
        return;
    }
    for (QCheckBox* check : Checks)
    {
        // An unblocked row would report its change and set "All/None" to partial while the loop is
        // still running. Rows ticked here with an empty value do no harm, since
        // MakeFindStringFromFileds skips them.
        const QSignalBlocker blocker(check);
        check->setChecked(state == Qt::Checked);
    }
}

void FindDialogTabByFields::EnableAllFieldsConnect(int state)
{
    TabTable* tab = FindDialog::CurrentTab();
    if (!tab) return;
    for (int i = 0; i < tab->ViewPrefs().Fields.Count && i < Checks.size(); ++i)
    {
        Checks[i]->setEnabled(state != 0);
        Operators[i]->setEnabled(state != 0);
        Values[i]->setEnabled(state != 0);
    }
}

void FindDialogTabByFields::TextCheckBoxChangedConnect(int)
{
    // Mode 1 respects the click. Mode 0 would undo it at once for a filled row being unticked or
    // an empty row being ticked.
    ControlCheckedState(1);
}

void FindDialogTabByFields::SearchTextEdited(const QString&)
{
    const int row = RowOf(sender());
    if (row >= 0) Checks[row]->setChecked(true);
}

void FindDialogTabByFields::SearchTextEditFinished()
{
    const int row = RowOf(sender());
    if (row < 0) return;
    // The row is unticked first so that a row left empty stays that way, with "All/None" updated
    // through the box's signal.
    Checks[row]->setChecked(false);
    if (Values[row]->text().isEmpty()) return;
    Checks[row]->setChecked(true);
    // Mode 0 derives all rows from their text again, so another filled row that the user had
    // unticked is ticked once more.
    ControlCheckedState(0);
}

void FindDialogTabByFields::ClearDataConnect()
{
    TabTable* tab = FindDialog::CurrentTab();
    if (!tab) return;
    for (int i = 0; i < tab->ViewPrefs().Fields.Count && i < Checks.size(); ++i)
    {
        Values[i]->clear();
        // The default operator depends on the field now shown at this position, so it is looked up
        // in the tab again.
        ResetOperator(i, tab->ViewPrefs().Fields.Field[i]);
        Checks[i]->setChecked(false);
    }
    ControlCheckedState(0);
}

void FindDialogTabByFields::ChangeSomeColors(QPushButton* pressed)
{
    TabTable* tab = FindDialog::CurrentTab();
    if (!tab || !pressed) return;
    const QColor chosen = UserDialogs::Current().GetColor(pressed->palette().color(QPalette::Button),
                                                          TearOffMain::Me, QString());
    if (!chosen.isValid()) return;
    pressed->setIcon(ColorIcons::GetPrefButtonIcon(chosen));
    pressed->setIconSize(QSize(20, 10));
    // Any button other than the highlight one is taken as the button for the selected colour.
    tab->UseMarkColour(pressed == Dialog->HighlightColorButton, chosen);
    Dialog->onChangeTab(tab);
}

// The page change converts between the Basic text and the rows.
void FindDialog::FindTabChangedSlot(int index)
{
    TabTable* tab = CurrentTab();
    if (!tab) return;
    // And/Or just decides how rows are joined, so it has no effect on the Basic page.
    CompareGroup->setEnabled(index == 1);
    if (index == 1)
    {
        const QString text = Basic->Expression->toPlainText().trimmed();
        // Text that is not a complex expression has no fields or operators to spread over rows, so
        // the rows are simply cleared.
        if (!Basic->Complex->isChecked())
        {
            tab->UseSearchText(text, MatchCaseOn(), 0);
            ByFields->ClearDataConnect();
            return;
        }
        // If the table refuses the expression, the rows keep what they held.
        if (!tab->UseSearchText(text, MatchCaseOn(), 1)) return;
        FromExpressionToRows(*tab);
        return;
    }
    const QString rows = ByFields->MakeFindStringFromFileds();
    // Rows that give no expression leave the Basic text untouched.
    if (rows.isEmpty()) return;
    const QString text = Basic->Expression->toPlainText().trimmed();
    if (!text.isEmpty())
    {
        tab->UseSearchText(text, MatchCaseOn(), 1);
        Basic->ClearDataConnect();
    }
    Basic->Expression->setPlainText(rows);
}

void FindDialog::FromExpressionToRows(TabTable& tab)
{
    ScriptLogicalExpParser* expression = TableSearchOf(*tab.RecordTable()).SearchExpr;
    if (!expression) return;
    // the history calls below replace the table's own expression
    expression->AddRef();
    // For a mode outside 1 to 3 the rows stay as they are, but the reference taken above is still
    // released at the end. An early return added in between would leak it.
    const int mode = expression->GetMode();
    if (mode >= 1 && mode <= 3)
    {
        // Filled rows are about to be overwritten, so their expression is passed to the table
        // first. The Basic text must follow it, so that the table ends up with the expression the
        // user is converting.
        const QString rows = ByFields->MakeFindStringFromFileds();
        if (!rows.isEmpty())
        {
            tab.UseSearchText(rows, MatchCaseOn(), 1);
            tab.UseSearchText(Basic->Expression->toPlainText().trimmed(), MatchCaseOn(), 1);
            ByFields->ClearDataConnect();
        }
        // Indexed by kind - 2: kind 2 is <, kind 8 is ~ and kind 9 is =~. The order differs from
        // RowOperators, so the operator is chosen by its text and not by its index.
        static const char* const kindItems[] = {"<", "<=", ">", ">=", "==", "!=", "~", "=~"};
        for (int i = 0; i < tab.ViewPrefs().Fields.Count && i < ByFields->Checks.size(); ++i)
        {
            // A field without a usable hit stays unticked and so takes no part in the search.
            ByFields->Checks[i]->setChecked(false);
            const int field = tab.ViewPrefs().Fields.Field[i];
            if (!fieldIsValid(field)) continue;
            const QByteArray hit(expression->HitText(field));
            const uint32_t kind = expression->HitKind(field);
            // a whole cell that is not UTF-8 would not match as text
            if (hit.isEmpty() || !IsUtf8(hit)) continue;
            ByFields->Values[i]->setText(QString::fromUtf8(hit));
            if (kind >= 2 && kind <= 9)
                ByFields->Operators[i]->setCurrentText(QString::fromLatin1(kindItems[kind - 2]));
            ByFields->Checks[i]->setChecked(true);
        }
    }
    expression->Release();
}
