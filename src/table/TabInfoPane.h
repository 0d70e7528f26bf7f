#pragma once
// The info pane of a document tab: a table of the document's name (which the
// user may edit), source, creation time, relative-time switch, "Editable" and
// "Presentation errors" boxes and version.

#include <QObject>
#include <QPoint>

class QCheckBox;
class QDockWidget;
class QTableWidget;
class QTableWidgetItem;
class TabBase;

class TabInfoPane : public QObject
{
    Q_OBJECT

public:
    explicit TabInfoPane(TabBase& tab);

    // The pane: a title-less dock that the side panes place above the
    // aux-tree pane, and its table; null before Create.
    void Create();
    QDockWidget* Dock() const { return InfoTableDock; }
    QTableWidget* Table() const { return InfoTable; }
    // Cuts the table's signals to the pane, whose tab is going.
    void Release();

    // The values from the table.
    void Fill();
    // The relative-time cell shows the table's time mode.
    void ShowRelativeTime();
    // The "Editable" box shows whether the table is editable; disabled
    // (and its label greyed) while a filter is on.
    void ApplyEditableBox(bool enabled);
    // The "Presentation errors" box, set without a click.
    QCheckBox* PresenErrorsBox() const { return ErrorsBox; }
    void ShowPresenErrors(bool on);

    // "Copy": the value of the row under the last context menu; "Copy
    // All": the text of the name, source, creation time and version rows.
    void CopyMenuRow() const;
    QString CopyText() const;

public slots:
    // The name becomes the tab's title and the table's.
    void DataEdited(QWidget* editor);

private slots:
    void TimeNormalizeChanged(QTableWidgetItem* item);
    void CustomMenuRequested(QPoint pos);
    void onEditableBoxChecked(int state);
    void onShowPErrorsBoxChecked(int state);

private:
    TabBase& Tab;
    QDockWidget* InfoTableDock = nullptr;
    QTableWidget* InfoTable = nullptr;
    QCheckBox* EditableBox = nullptr;
    QCheckBox* ErrorsBox = nullptr;
    QTableWidgetItem* InfoMenuItem = nullptr;
};
