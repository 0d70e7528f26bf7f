#pragma once
// The editor of names and extensions in the import-format tree: a line edit
// that is checked as it is typed in, holds mouse and keyboard while its text
// is bad, and ends on the keys the editor gives it.

#include <QStyledItemDelegate>

class ImportDialog;
class QLineEdit;

class TreeEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TreeEditDelegate(ImportDialog* dialog);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    // The name (column 1) or extension rule for the format of top-level row
    // row; the editor's border turns red when it fails. True when good.
    bool CheckBorder(QLineEdit* editor, const QString& text, int row, int column) const;
    // The line edit now open, if any.
    QLineEdit* OpenEditor() const { return Open; }

public slots:
    void DelegateFieldTextEdited(const QString& text);
    void EditingFieldFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HandleKey(QLineEdit* editor, int key);
    void Grab(QLineEdit* editor, bool bad) const;

    ImportDialog* Dialog;
    mutable QLineEdit* Open = nullptr;
};
