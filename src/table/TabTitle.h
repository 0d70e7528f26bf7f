#pragma once
// The title a document's tab shows: the table keeps a title of at most 49
// bytes, but a file's name may be longer, and the tab (its tool tip above
// all) names the file whole.

#include <QString>

class TqTable;

// The whole name of the table's file (without its last suffix) when the
// table's title is that name cut short; otherwise the table's title.
QString WholeTabTitle(const TqTable& table);
