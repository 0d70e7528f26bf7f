#pragma once
// The filters of the open-file dialog: the native types, then the import
// formats (one filter per distinct mask text, in the order of the format
// tree), "All files (*.*)" last, and the filter used last put first so that
// the dialog starts on it. Pure functions over the type and format lists,
// so that they are tested as tables.

#include "ImportFormat.h"

#include <QString>

#include <vector>

// The filter list joined by ";;". importFormatsOnly leaves out the native
// types (the import-format editor's test file).
QString OpenFileFilterList(const std::vector<NonImportFiles>& natives,
                           const std::vector<ImportFormatData>& formats, const QString& lastOpenExtension,
                           bool importFormatsOnly);

// The filter that a chosen path falls under, as the next dialog should start
// on it: the first native type whose extension is the suffix (not with
// importFormatsOnly), else the first enabled main format whose masks match;
// empty when none does.
QString OpenFileFilterOf(const QString& path, const std::vector<NonImportFiles>& natives,
                         const std::vector<ImportFormatData>& formats, bool importFormatsOnly);
