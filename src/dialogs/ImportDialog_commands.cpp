// The editor's commands: each commits the current row, calls the matching
// rule on the list, and redraws the tree with the format the rule returns.
// Ok, Cancel, closing, Help, and opening the field-order window, the test
// load and "Load Formats".
#include "ImportDialog.h"

#include "ImportFormatChoice.h"
#include "ImportSequenceWindow.h"
#include "ImportTestLoad.h"
#include "ImportTexts.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "TreeEditDelegate.h"
#include "UserDialogs.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace
{

// Yes is the preselected button, and any other result of the question counts as a refusal.
bool askYes(QWidget* parent, const QString& text)
{
    return UserDialogs::Current().Question(parent, "Question", text, QMessageBox::Yes | QMessageBox::No,
                                           QMessageBox::Yes) == QMessageBox::Yes;
}

} // namespace

// The edits of the current row are committed before the list grows. The new index stays in
// FormatBeingCreated so that RemoveCreatedFormat can take the format out again. The row is looked
// up after the redraw, because the redraw replaces the tree's rows.
void ImportDialog::TreeAddNewImportData()
{
    TreeFixImport(Tree->currentItem());
    const int index = AddNewImportData();
    FormatBeingCreated = index;
    TreeRedrawImportData(index, 1);
    if (QTreeWidgetItem* row = ItemOf(index)) Tree->editItem(row, 1);
}

void ImportDialog::TreeDuplicateImportData()
{
    TreeFixImport(Tree->currentItem());
    const int index = CurrentIndex();
    if (index < 0) return;
    // A positive kind marks a sub-template, so its copy is made by TreeAddSubData next to its
    // siblings rather than as a main format.
    if (IsHasSubOrIsSub(index) > 0)
    {
        TreeAddSubData(true);
        return;
    }
    TreeRedrawImportData(DuplicateImportData(index), 1);
}

void ImportDialog::TreeAddSubData(bool makeCopy)
{
    TreeFixImport(Tree->currentItem());
    const int index = CurrentIndex();
    // One test turns away both a missing row (-1) and the predefined formats at the start of the
    // list.
    if (index < PrefGlobal::ImportPredefineCount) return;
    const int column = Tree->currentColumn();
    TreeRedrawImportData(AddSubData(index, makeCopy), column);
}

void ImportDialog::TreeImportUp()
{
    MoveCurrent(true);
}

void ImportDialog::TreeImportDown()
{
    MoveCurrent(false);
}

void ImportDialog::MoveCurrent(bool up)
{
    TreeFixImport(Tree->currentItem());
    const int index = CurrentIndex();
    if (index < 0) return;
    const int column = Tree->currentColumn();
    {
        // While the rows are rebuilt the tree emits no signals, so the dialog's tree slots do not
        // react to half-built rows. The column was read earlier, since the redraw replaces the
        // current item.
        const QSignalBlocker blocker(Tree);
        TreeRedrawImportData(MoveImportData(index, up), column);
    }
    Tree->setFocus();
}

void ImportDialog::TreeRemoveImportData()
{
    const int index = CurrentIndex();
    if (index < PrefGlobal::ImportPredefineCount) return;
    const QString name = ShownText(PrefGlobal::ImportModesList[static_cast<size_t>(index)].Name);
    // The kind is 0 for a main format with sub-templates, positive for a sub-template and negative
    // for a format with neither, which keeps the plain question.
    const int kind = IsHasSubOrIsSub(index);
    QString question = "Delete template \"%1\"?";
    if (kind == 0) question = "Template \"%1\" has sub-templates. Delete all of them?";
    if (kind > 0) question = "\"%1\" is sub-template. Delete it?";
    if (!askYes(this, question.arg(name))) return;
    CloseNameEditor();
    // Another format may take over this index after the removal. With -1 the field rows belong to
    // no format, and editedFormat then returns null.
    LoadedIndex = -1;
    if (FormatBeingCreated == index) FormatBeingCreated = -1;
    TreeRedrawImportData(RemoveImportData(index), 1);
}

void ImportDialog::RemoveCreatedFormat()
{
    // The index is copied and the member cleared first, so a second call removes nothing. It still
    // redraws the tree and selects the last main format.
    const int index = FormatBeingCreated;
    FormatBeingCreated = -1;
    LoadedIndex = -1;
    if (index >= PrefGlobal::ImportPredefineCount) RemoveImportData(index);
    TreeRedrawImportData(-1, 1);
    if (QTreeWidgetItem* last = Tree->topLevelItem(Tree->topLevelItemCount() - 1)) MakeCurrent(last, 1);
}

void ImportDialog::onTreeItemChanged(QTreeWidgetItem* item, int column)
{
    const int index = IndexOf(item);
    // Sub-rows and rows without a format are left alone, and so is an empty name.
    if (index < 0 || item->parent()) return;
    const QString name = item->text(1);
    if (name.isEmpty()) return;
    const QString extension = item->text(2);
    ImportFormatData& f = PrefGlobal::ImportModesList[static_cast<size_t>(index)];
    // Copied before the rename, which may overwrite the stored bytes that the comparison below
    // needs.
    const std::string oldExtension = f.Extension;
    RenameMainImportData(index, name, extension);
    // An extension left as it was keeps its bytes; a format whose name is
    // still bad (the rename refused it) keeps the extension typed for it.
    if (ShownText(oldExtension) == extension)
        f.Extension = oldExtension;
    else if (f.Extension == oldExtension)
    {
        f.Extension = extension.toUtf8().toStdString();
        WasEdited = true;
    }
    // The editor that changed the row is still on the stack: the redraw,
    // which takes every row away, waits until it has returned.
    QMetaObject::invokeMethod(
        this,
        [this, index, column]
        {
            // Pending field edits are committed before the rows go. The lambda captures the index
            // and not the item, which may no longer exist when the queued call runs.
            TreeFixImport(Tree->currentItem());
            TreeRedrawImportData(index, column);
        },
        Qt::QueuedConnection);
}

void ImportDialog::JavaExceptionBoxChecked(int)
{
    WasEdited = true;
}

void ImportDialog::OkEdit()
{
    // A format that fails the check becomes current and nothing is saved.
    if (!TreeCheckImport(Tree->currentItem())) return;
    const int index = CurrentIndex();
    ImportResult = index >= 0 ? index : -5;
    CloseNameEditor();
    // An unwritable file keeps the editor open with its edits; the store has
    // told the user.
    if (!PrefGlobal::SaveImportFile())
    {
        // The edits are still unsaved, so Cancel and closing must go on asking about them.
        WasEdited = true;
        return;
    }
    hide();
}

void ImportDialog::Reload()
{
    // Both indexes refer to the list that is about to be replaced by the file's contents, so they
    // are dropped before the load.
    LoadedIndex = -1;
    FormatBeingCreated = -1;
    PrefGlobal::LoadImportFile(PrefGlobal::IniImport(), PrefGlobal::ImportModesList, false, true);
    TreeRedrawImportData(-1, 1);
}

// With unsaved edits the user is asked, and a refusal leaves the dialog open. Without them it
// hides at once, and curStartBut set to Yes also rereads the file.
void ImportDialog::CancelEdit(QMessageBox::StandardButton curStartBut)
{
    CloseNameEditor();
    ImportResult = -5;
    PopupsSuppressed = true;
    if (WasEdited)
    {
        if (askYes(this, "Discard all changes?"))
        {
            Reload();
            hide();
        }
    }
    else
    {
        if (curStartBut == QMessageBox::Yes) Reload();
        hide();
    }
    Tree->setFocus();
}

void ImportDialog::closeEvent(QCloseEvent* event)
{
    if (WasEdited)
    {
        const QMessageBox::StandardButton answer = UserDialogs::Current().Question(
            this, "Question", "Save changes?", QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer == QMessageBox::Yes)
        {
            OkEdit();
            // OkEdit hides the dialog only when the check and the save both succeed. If it is
            // still visible, the close is cancelled.
            if (isVisible()) event->ignore();
            return;
        }
        // A box closed without an answer drops nothing.
        if (answer != QMessageBox::No)
        {
            event->ignore();
            return;
        }
    }
    // Clearing the flag sends CancelEdit down the branch that does not ask a second time, and Yes
    // makes it reload the formats.
    WasEdited = false;
    CancelEdit(QMessageBox::Yes);
    event->accept();
}

void ImportDialog::reject()
{
    // Escape arrives here and would otherwise hide the dialog without the save question. There is
    // no loop, because closeEvent does not call the base version, which itself calls reject.
    close();
}

void ImportDialog::hideEvent(QHideEvent* event)
{
    // Ok, Cancel and closing all end in a hide, so an open name editor and any grabs are released
    // here for each of them.
    CloseNameEditor();
    ReleaseGrabs();
    QDialog::hideEvent(event);
}

void ImportDialog::ShowHelp()
{
    ShellMessages::Current().Information("Help will be here\n\n\n\n\n\n\n\n", true);
}

void ImportDialog::ChooseFieldSequence()
{
    SequenceWindow->Choose();
}

void ImportDialog::LoadOtherFormats()
{
    Choice->DoImport();
}

void ImportDialog::TryTestFile()
{
    Tester->Try();
}
