// PLACEHOLDER until the side panes are merged: their Info pane shows the
// table's creation time in the TIME field's display format and rewrites it
// here after a format change. Remove this file when they bring the body.
#include "TabTable.h"

void TabTable::UpdateCreationTimeInfo() {}
