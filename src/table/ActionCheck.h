#pragma once
// Checks or unchecks an action of a menu or tool bar that may not exist yet:
// the tab's actions are made when its window first shows them.

#include <QAction>

inline void setChecked(QAction* action, bool on)
{
    if (action) action->setChecked(on);
}
