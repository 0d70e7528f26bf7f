/*
 * Opens, checks and closes the in-place editors of the import-format tree. createEditor stores
 * row, column and old text as properties on the line edit, and the slots and the key handling read
 * them back from there. Typing runs CheckBorder and then Grab, so a bad text holds mouse and
 * keyboard; the closing keys go through eventFilter to HandleKey, which commits a good text or
 * restores the old one. The dialog's FormatBeingCreated, when not negative, marks a format still
 * being created and holds back some checks.
 */
#include "TreeEditDelegate.h"

#include "ImportDialog.h"
#include "PrefData.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>

namespace
{
int intProperty(const QObject* o, const char* name)
{
    return o->property(name).toInt();
}
} // namespace

TreeEditDelegate::TreeEditDelegate(ImportDialog* dialog) : QStyledItemDelegate(dialog), Dialog(dialog) {}

QWidget* TreeEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    if (index.column() == 0) return nullptr;
    const QTreeWidgetItem* item = Dialog->Tree->topLevelItem(index.row());
    const int format = ImportDialog::IndexOf(item);
    // The names of the predefined formats, indexes 0 to ImportPredefineCount - 1, are fixed; their
    // other columns can still be edited.
    if (index.column() == 1 && format >= 0 && format < PrefGlobal::ImportPredefineCount) return nullptr;
    auto* editor = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
    if (!editor) return nullptr;
    editor->setProperty("Row", index.row());
    editor->setProperty("Col", index.column());
    editor->setProperty("Old_Text", index.data(Qt::DisplayRole).toString());
    editor->installEventFilter(const_cast<TreeEditDelegate*>(this));
    connect(editor, &QLineEdit::editingFinished, this, &TreeEditDelegate::EditingFieldFinished);
    connect(editor, &QLineEdit::textEdited, this, &TreeEditDelegate::DelegateFieldTextEdited);
    connect(editor, &QObject::destroyed, this,
            [this, editor]
            {
                // A newer editor may already be open when an old one is destroyed, so Open is
                // cleared only if it still names this one. The pointer is only compared, never
                // followed.
                if (Open == editor) Open = nullptr;
            });
    Open = editor;
    // A format being created is not checked on opening, so no error shows before the user has
    // typed.
    if (Dialog->FormatBeingCreated < 0)
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        CheckBorder(editor, text, index.row(), index.column());
    }
    return editor;
}

bool TreeEditDelegate::CheckBorder(QLineEdit* editor, const QString& text, int row, int column) const
{
    const int format = ImportDialog::IndexOf(Dialog->Tree->topLevelItem(row));
    const bool good =
        column == 1 ? ImportRules::CheckImportName(format, text) : ImportRules::CheckImportExtension(text);
    if (!good) Dialog->ShowImportErrorMessage(false);
    // The style is set in both cases, so a mended text loses its red border.
    editor->setStyleSheet(good ? "border:0 solid red" : "border: 1px solid red");
    return good;
}

void TreeEditDelegate::Grab(QLineEdit* editor, bool bad) const
{
    // A bad name keeps the user in its editor until it is mended or undone.
    if (bad)
    {
        editor->grabMouse();
        editor->grabKeyboard();
    }
    else
    {
        editor->releaseMouse();
        editor->releaseKeyboard();
    }
}

// textEdited fires for user edits only, so the setText in HandleKey does not come through here.
void TreeEditDelegate::DelegateFieldTextEdited(const QString& text)
{
    auto* editor = qobject_cast<QLineEdit*>(sender());
    if (!editor) return;
    PrefGlobal::ImportWasEdited = true;
    const bool good = CheckBorder(editor, text, intProperty(editor, "Row"), intProperty(editor, "Col"));
    Grab(editor, !good);
}

// Only refreshes the border and the error message; committing and closing are left to HandleKey.
void TreeEditDelegate::EditingFieldFinished()
{
    auto* editor = qobject_cast<QLineEdit*>(sender());
    if (!editor || Dialog->FormatBeingCreated >= 0) return;
    CheckBorder(editor, editor->text(), intProperty(editor, "Row"), intProperty(editor, "Col"));
}

bool TreeEditDelegate::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<QLineEdit*>(watched);
    if (!editor) return QStyledItemDelegate::eventFilter(watched, event);
    // Leaving the editor with the mouse would commit a bad name unchecked.
    if (event->type() == QEvent::FocusOut) return true;
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    switch (key)
    {
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return HandleKey(editor, key);
        default:
            return false;
    }
}

// Returns true on every path, so the line edit never sees these keys itself. Keys other than
// Escape all act alike: they commit a good text and keep a bad one open.
bool TreeEditDelegate::HandleKey(QLineEdit* editor, int key)
{
    const int row = intProperty(editor, "Row");
    const int column = intProperty(editor, "Col");
    const QString old = editor->property("Old_Text").toString();
    if (!Dialog->Tree->topLevelItem(row)) return true;
    if (key == Qt::Key_Escape)
    {
        // Escape on a new format whose name was and still is empty drops the whole format.
        if (editor->text().isEmpty() && old.isEmpty() && column == 1 && Dialog->FormatBeingCreated >= 0)
        {
            Grab(editor, false);
            Dialog->RemoveCreatedFormat();
            return true;
        }
        // If the old text itself fails the check, it is not restored and Escape goes on like the
        // other keys, with the current text.
        if (CheckBorder(editor, old, row, column))
        {
            Grab(editor, false);
            editor->setText(old);
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            return true;
        }
    }
    // Only a good text is committed: committing redraws the tree, which would
    // take the editor of a bad one away. The rows are new afterwards.
    if (CheckBorder(editor, editor->text(), row, column))
    {
        Grab(editor, false);
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        Dialog->FormatBeingCreated = -1;
        // The commit may have replaced the items, so the row is looked up again by number and not
        // through an earlier pointer.
        if (QTreeWidgetItem* item = Dialog->Tree->topLevelItem(row)) Dialog->MakeCurrent(item, column);
        return true;
    }
    // The editor stays open with the bad text selected, so the next typing replaces it.
    editor->selectAll();
    return true;
}
