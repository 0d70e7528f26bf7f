#pragma once
// Every further top-level window of the program: a child of the main window
// that holds tab docks. Files dropped on it open in the main window; a
// column header dragged inside it is its own.

#include "HeaderDrag.h"
#include "TearOffSecondary.h"

class VantrelSecondary : public TearOffSecondary
{
    Q_OBJECT

public:
    explicit VantrelSecondary(QMainWindow* mainWindow);
    ~VantrelSecondary() override;

    int CallHeaderDrag(QPoint pos, QHeaderView* header, TabTableView* view);
    HeaderDrag& ColumnDrag() { return HeaderDragState; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    HeaderDrag HeaderDragState;
};
