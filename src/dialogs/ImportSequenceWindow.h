#pragma once
// The field-order window of the import-format editor: which fields of the
// format the field table shows appear in the table view, and in which column
// order. It lives only while the window is open; the editor owns it.

#include <QObject>

class ImportDialog;
struct ImportFormatData;
class QDialog;
class QTableWidget;
class QTableWidgetItem;

class ImportSequenceWindow : public QObject
{
    Q_OBJECT

public:
    explicit ImportSequenceWindow(ImportDialog& dialog);

    // Checks the current format, then opens the window over it and waits.
    void Choose();
    // The window's table while it is open; null otherwise.
    QTableWidget* Table() const { return Sequence; }

public slots:
    // The window's buttons and its check boxes.
    void MoveFieldUp();
    void MoveFieldDown();
    void MoveFieldTop();
    void MoveFieldBottom();
    void onItemChanged(QTableWidgetItem* item);
    void OkEdit();

private:
    QDialog* MakeWindow(const ImportFormatData& format);
    void MakeMoveField(int target);
    bool RowGrey(int row) const;
    void ExchangeRows(int a, int b);

    ImportDialog& Dialog;
    QTableWidget* Sequence = nullptr;
};
