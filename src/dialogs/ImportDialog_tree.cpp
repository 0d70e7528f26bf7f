// The format tree: its rows, loading a row into the editor, committing the
// editor back into the list, the enabling of the controls and the checks.
#include "ImportDialog.h"

#include "ErrorLabel.h"
#include "ImportTexts.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "TreeEditDelegate.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>

namespace
{

std::vector<ImportFormatData>& formats()
{
    return PrefGlobal::ImportModesList;
}

bool inList(int index)
{
    return index >= 0 && index < static_cast<int>(formats().size());
}

} // namespace

// Reads the list index that MakeRow stored in column 0. A null item, a row without a number or an
// index beyond the present list gives -1, so currentItem() can be passed unchecked.
int ImportDialog::IndexOf(const QTreeWidgetItem* item)
{
    if (!item) return -1;
    bool ok = false;
    const int index = item->data(0, Qt::UserRole).toInt(&ok);
    return ok && inList(index) ? index : -1;
}

QTreeWidgetItem* ImportDialog::ItemOf(int index) const
{
    for (int t = 0; t < Tree->topLevelItemCount(); ++t)
    {
        QTreeWidgetItem* top = Tree->topLevelItem(t);
        if (IndexOf(top) == index) return top;
        for (int c = 0; c < top->childCount(); ++c)
            if (IndexOf(top->child(c)) == index) return top->child(c);
    }
    return nullptr;
}

int ImportDialog::CurrentIndex() const
{
    return IndexOf(Tree->currentItem());
}

// Adds the row for formats()[index], which must exist. The index in Qt::UserRole is the row's link
// to its format, so a change that shifts formats within the list calls for a rebuild of the tree.
QTreeWidgetItem* ImportDialog::MakeRow(int index, QTreeWidgetItem* parent)
{
    const ImportFormatData& f = formats()[static_cast<size_t>(index)];
    auto* item = new QTreeWidgetItem;
    item->setData(0, Qt::DisplayRole, parent ? 0 : f.Visual);
    item->setData(0, Qt::UserRole, index);
    QString name = ShownText(f.Name);
    if (parent) name = "   " + name;
    if (index < PrefGlobal::ImportPredefineCount)
    {
        name += " (predefined)";
        QFont italic = item->font(1);
        italic.setItalic(true);
        item->setFont(1, italic);
    }
    item->setText(1, name);
    if (!parent) item->setText(2, ShownText(f.Extension));
    item->setBackground(1, ImportOkBrush);
    item->setBackground(2, ImportOkBrush);
    if (parent)
        parent->addChild(item);
    else
    {
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        Tree->addTopLevelItem(item);
    }
    return item;
}

// Rebuilds the tree from the list and loads one row: the one for select or, when select is
// negative, the first top-level row whose Visual is 0; failing that, the first row. Editor
// contents not committed before are lost.
void ImportDialog::TreeRedrawImportData(int select, int column)
{
    QTreeWidgetItem* chosen = nullptr;
    {
        // Signals are off because clear() and setCurrentItem() would run onTreeCurrentItemChanged
        // during the rebuild.
        const QSignalBlocker blocker(Tree);
        Tree->clear();
        // The indexes may now mean other formats; -1 makes TreeFixImport refuse to write the old
        // editor contents into one of them.
        LoadedIndex = -1;
        const int count = static_cast<int>(formats().size());
        for (int i = 0; i < count; ++i)
        {
            const int kind = IsHasSubOrIsSub(i);
            // A sub-template whose main format is gone still gets a row, so
            // that the user sees it and can delete or rename it.
            if (kind > 0 && FindMainFromSub(i) >= 0) continue;
            // ListFoundSubs is shared with other lookups, so it is copied right after the call
            // that found the subs.
            const QList<int> subs = kind == 0 ? ListFoundSubs : QList<int>();
            QTreeWidgetItem* top = MakeRow(i, nullptr);
            for (int sub : subs)
                MakeRow(sub, top);
            top->setExpanded(true);
        }
        chosen = select >= 0 ? ItemOf(select) : nullptr;
        for (int t = 0; !chosen && select < 0 && t < Tree->topLevelItemCount(); ++t)
            if (formats()[static_cast<size_t>(IndexOf(Tree->topLevelItem(t)))].Visual == 0)
                chosen = Tree->topLevelItem(t);
        if (!chosen) chosen = Tree->topLevelItem(0);
        if (chosen) Tree->setCurrentItem(chosen, column);
    }
    // With the signal blocked nothing has loaded the row yet. An empty list has no row to load and
    // leaves LoadedIndex at -1.
    if (chosen) LoadRow(chosen);
    Tree->setFocus();
}

void ImportDialog::MakeCurrent(QTreeWidgetItem* item, int column)
{
    // Another row runs onTreeCurrentItemChanged, which commits and loads.
    Tree->setCurrentItem(item, column);
}

void ImportDialog::onTreeItemClicked(QTreeWidgetItem* item, int)
{
    if (!item) return;
    // A click on the row already loaded keeps what was typed into it.
    if (item == Tree->currentItem()) TreeFixImport(item);
    LoadRow(item);
}

// The order matters: the previous row is committed while the field table and LoadedIndex still
// belong to it; only then does LoadFormat replace both.
void ImportDialog::onTreeCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    PopupsSuppressed = false;
    TreeFixImport(previous);
    if (current) LoadRow(current);
}

void ImportDialog::LoadRow(QTreeWidgetItem* item)
{
    if (FormatBeingCreated < 0) TreeSimpleCheckErrors();
    LoadFormat(IndexOf(item));
}

// Fills the editor from formats()[index] and records in LoadedIndex whose data it shows, which
// TreeFixImport tests before it writes back. For an index outside the list the controls are just
// disabled.
void ImportDialog::LoadFormat(int index)
{
    LoadedIndex = index;
    SetUpFieldTable();
    if (!inList(index))
    {
        TreeInvertButtons(false, -1);
        return;
    }
    const ImportFormatData& f = formats()[static_cast<size_t>(index)];
    for (size_t r = 0; r < f.Fields.size() && r < ImportFormatData::MAX_FIELDS; ++r)
        InsertFieldDataRow(static_cast<int>(r), f.Fields[r], f.Mode == 1);
    CheckVisuality();
    {
        // Loading the box is no edit by the user, so its signals stay quiet.
        const QSignalBlocker blocker(JavaBox);
        JavaBox->setChecked(f.JavaException);
    }
    if (QAbstractButton* mode = ModeButtons->button(f.Mode == 0 ? 0 : 1)) mode->setChecked(true);
    DelimiterEdit->setText(ShownText(f.Delimiter));
    DelimiterEdit->setEnabled(f.Mode == 0);
    RecalculateFieldCheckBoxes();
    TreeInvertButtons(index >= PrefGlobal::ImportPredefineCount, index);
    TreeRecalculateRegularString();
}

// Writes the editor back into its format; name and extension are not touched here. Row r becomes
// Fields[r], which lets the sequence window address table rows by field number. A null item, a
// predefined format or a row other than the loaded one is ignored.
void ImportDialog::TreeFixImport(QTreeWidgetItem* item)
{
    const int index = IndexOf(item);
    // The field table shows one format: committing it into another would
    // overwrite that one with a stranger's fields.
    if (index < PrefGlobal::ImportPredefineCount || index != LoadedIndex) return;
    ImportFormatData& f = formats()[static_cast<size_t>(index)];
    f.AssembledExpression = RegularString->text().toUtf8().toStdString();
    f.JavaException = JavaBox->isChecked();
    f.Mode = ModeButtons->checkedId() == 0 ? 0 : 1;
    f.Delimiter = StoredText(f.Delimiter, DelimiterEdit->text());
    // Collected aside and moved in at the end, so rows added to or removed from the table change
    // the number of fields too.
    std::vector<ImportFormatField> fields;
    for (int r = 0; r < Fields->rowCount(); ++r)
    {
        const QLineEdit* edit = ExpressionEdit(r);
        const std::string original =
            edit ? edit->property("Bytes").toByteArray().toStdString() : std::string();
        fields.push_back({FieldName(r).toLatin1().toStdString(), FieldPosition(r),
                          StoredText(original, edit ? edit->text() : QString())});
    }
    f.Fields = std::move(fields);
}

// Enables the controls for the row shown. The editable flag sets the general state, then the kind
// of the format narrows it: above 0 is a sub-template, 0 a main format with subs, below 0 neither.
void ImportDialog::TreeInvertButtons(bool editable, int index)
{
    SmallButtons->setEnabled(editable);
    const bool regexp = RegexpMode();
    for (int r = 0; r < Fields->rowCount(); ++r)
    {
        if (QWidget* box = Fields->cellWidget(r, 0)) box->setEnabled(editable);
        if (QWidget* cell = Fields->cellWidget(r, 2)) cell->setEnabled(editable && regexp);
    }
    DeleteButton->setEnabled(editable);
    SequenceButton->setEnabled(editable);
    JavaBox->setEnabled(editable);
    if (inList(index))
    {
        const ImportFormatData& f = formats()[static_cast<size_t>(index)];
        const int kind = IsHasSubOrIsSub(index);
        bool lastSub = false;
        if (kind > 0)
        {
            const int main = FindMainFromSub(index);
            // Called for its effect on ListFoundSubs, whose last entry is the sub that cannot move
            // further down.
            if (main >= 0) FindSubs(main);
            lastSub = main >= 0 && !ListFoundSubs.isEmpty() && ListFoundSubs.last() == index;
        }
        AddSubButton->setEnabled(index >= PrefGlobal::ImportPredefineCount && f.Mode == 1);
        // Overrides the setting above: a sub-template gets no field order window of its own. The
        // mode, next, can change only while a format neither has subs nor is one.
        if (kind > 0) SequenceButton->setEnabled(false);
        ModeGroup->setEnabled(editable && kind < 0);
        MoveUpButton->setEnabled(f.Visual != 1);
        // With 4 top-level rows, a format whose Visual is 4 fails 4 < 4 and cannot move down.
        MoveDownButton->setEnabled(f.Visual < Tree->topLevelItemCount() && !lastSub);
    }
    else
    {
        AddSubButton->setEnabled(false);
        ModeGroup->setEnabled(false);
        MoveUpButton->setEnabled(false);
        MoveDownButton->setEnabled(false);
    }
    if (QTableWidgetItem* header = Fields->horizontalHeaderItem(2))
        header->setForeground(regexp ? QBrush(Qt::black) : QBrush(Qt::gray));
}

// ErrorsSeen starts anew with each element, so after a pass over the tree it tells of the last row
// checked, not of the whole pass.
bool ImportDialog::TreeSimpleCheckImportElement(int index)
{
    ErrorsSeen = false;
    const ImportCheckPart part = SimpleCheckImportElement(index);
    if (part == ImportCheckPart::Good) return true;
    ShowImportErrorMessage(part == ImportCheckPart::Fields);
    return false;
}

// Setting a background emits itemChanged, so a mere repaint is kept from looking like an edit of
// the row.
void ImportDialog::PaintRow(QTreeWidgetItem* item, bool good)
{
    const QSignalBlocker blocker(Tree);
    const QBrush& brush = good ? ImportOkBrush : ImportErrorBrush;
    item->setBackground(1, brush);
    item->setBackground(2, brush);
}

// Only the current row may announce its failure; other bad rows are just painted. ShowErrors is
// put back for the rows that follow.
void ImportDialog::TreeCheckOneItem(QTreeWidgetItem* item)
{
    const bool shown = ShowErrors;
    ShowErrors = shown && item == Tree->currentItem();
    const bool good = TreeSimpleCheckImportElement(IndexOf(item));
    ShowErrors = shown;
    PaintRow(item, good);
}

void ImportDialog::TreeSimpleCheckErrors()
{
    const QSignalBlocker blocker(Tree);
    for (int t = 0; t < Tree->topLevelItemCount(); ++t)
    {
        QTreeWidgetItem* top = Tree->topLevelItem(t);
        TreeCheckOneItem(top);
        for (int c = 0; c < top->childCount(); ++c)
            TreeCheckOneItem(top->child(c));
    }
}

// Commits item (null commits nothing), then checks the rows from the top. The first bad one
// becomes current, its message stays in TimerErrorMsg and the result is false; the sequence window
// and the import of formats are not opened then.
bool ImportDialog::TreeCheckImport(QTreeWidgetItem* item)
{
    TreeFixImport(item);
    for (int t = 0; t < Tree->topLevelItemCount(); ++t)
    {
        QTreeWidgetItem* top = Tree->topLevelItem(t);
        // Here -1 stands for the top-level row itself, so a main format is checked before its
        // subs.
        for (int c = -1; c < top->childCount(); ++c)
        {
            QTreeWidgetItem* row = c < 0 ? top : top->child(c);
            const bool good = TreeSimpleCheckImportElement(IndexOf(row));
            PaintRow(row, good);
            if (good) continue;
            // The row's load checks it again: the failure is told once.
            const QString message = TimerErrorMsg;
            ShowErrors = false;
            MakeCurrent(row, 1);
            ShowErrors = true;
            PaintRow(row, false);
            TimerErrorMsg = message;
            Tree->setFocus();
            return false;
        }
    }
    return true;
}

// ErrorsSeen is set even when ShowErrors keeps the message quiet, so silent checks still count.
// The status bar gets the text whether or not a popup follows; that needs an active window and no
// suppression.
void ImportDialog::ShowImportErrorMessage(bool atFields)
{
    ErrorsSeen = true;
    if (!ShowErrors) return;
    ShellMessages::Current().PrintToStatusBar(TimerErrorMsg, false);
    if (PopupsSuppressed || !isActiveWindow()) return;
    ErrorPosition = (atFields ? static_cast<QWidget*>(Fields) : Tree)->mapToGlobal(QPoint(0, 0));
    if (Popup) Popup->deleteLater();
    Popup = new ErrorLabel(3000);
    Popup->showText(TimerErrorMsg, ErrorPosition);
}

// Does nothing when no editor is open. The grabs are released first, so that an editor about to
// close does not hold on to mouse or keyboard.
void ImportDialog::CloseNameEditor()
{
    QLineEdit* editor = Delegate->OpenEditor();
    if (!editor) return;
    editor->releaseMouse();
    editor->releaseKeyboard();
    Tree->closePersistentEditor(Tree->currentItem(), Tree->currentColumn());
    // The view's own editor is closed through its delegate.
    emit Delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// A grab works across the whole application, hence the test that its holder lies inside this
// dialog: grabs held elsewhere are left alone.
void ImportDialog::ReleaseGrabs()
{
    if (QWidget* w = QWidget::mouseGrabber(); w && isAncestorOf(w)) w->releaseMouse();
    if (QWidget* w = QWidget::keyboardGrabber(); w && isAncestorOf(w)) w->releaseKeyboard();
}
