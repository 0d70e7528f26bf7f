#pragma once
// PLACEHOLDERS of the side-panes branch for functions other table-tab issues
// own (removed at merge, with TabBase_panes_placeholders.cpp):
// - QuoteExpressionValue: the marking issue's quoting of a value for a term;
// - PanesSetSearchExpression: the quick search's AddStringToSearchHistory
//   (logical-expression mode, match case on);
// - PanesAskPreFilter: the selections issue's AskPreFilter(false).

#include <QString>

class TabBase;

// The value quoted for `==` (equality) or `~`: single quotes without ',
// double quotes with ' and no " (for == only without * or ?); empty when it
// cannot be written.
QString QuoteExpressionValue(const QString& value, bool equality);
bool PanesSetSearchExpression(TabBase& tab, const QString& text);
bool PanesAskPreFilter(TabBase& tab);
