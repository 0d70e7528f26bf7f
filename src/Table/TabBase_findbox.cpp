#include "TabBase.h"

// The find box's slots; the quick search gives them their bodies.
void TabBase::SearchHistoryCurIndexChanged(int) {}
void TabBase::EditingFindFinished() {}
void TabBase::FindTextEdited(const QString&) {}
void TabBase::FindCursorPositionChanged(int, int) {}
void TabBase::FindListBox_context_menu(const QPoint&) {}
