#pragma once
// The title bar of a side panel: the title, a menu button that asks the
// owner for the panel's menu, and either a close button or the toggle that
// makes the outline follow the table's current row.

#include <QWidget>

class QDockWidget;
class QLabel;
class QPushButton;

class DockTitlebar : public QWidget
{
    Q_OBJECT

public:
    // owner receives onTabMenuButton() and, without closable,
    // onOnOffSyncToCurRow().
    DockTitlebar(QDockWidget* dock, QObject* owner, bool closable);

    QDockWidget* Dock;
    QObject* Owner;
    QLabel* Title = nullptr;
    QPushButton* CloseButton = nullptr; // null without closable
    QPushButton* MenuButton = nullptr;
    QPushButton* SyncButton = nullptr; // null with closable

public slots:
    void onTitleClose();
};
