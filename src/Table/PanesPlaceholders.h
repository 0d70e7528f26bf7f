#pragma once
// PLACEHOLDER of the side-panes branch (removed with
// TabBase_panes_placeholders.cpp when the quick search lands): the
// expression entered as the quick-search text in logical-expression mode
// with match case on, which also makes it the table's search expression.

#include <QString>

class TabBase;

bool PanesSetSearchExpression(TabBase& tab, const QString& text);
