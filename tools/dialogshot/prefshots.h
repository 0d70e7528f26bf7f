#pragma once
// Pictures of the preferences, columns and outline-levels dialogs into out.

#include <QDir>

bool SavePreferencePictures(const QDir& out);
