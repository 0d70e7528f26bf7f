#pragma once
// Pictures of the find dialog over a table tab of generated records into out.

#include <QDir>

bool SaveFindPictures(const QDir& out);
