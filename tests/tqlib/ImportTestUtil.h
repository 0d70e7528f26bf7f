#pragma once
// Helpers of the import-reader tests: writing text fixtures and loading them
// through an import format the way the viewer does.

#include "ImportReader.h"
#include "TqLoad.h"
#include "TqTable.h"

#include <string>
#include <vector>

void writeText(const std::string& path, const std::string& text);

// Compares actual with the file data/<name>; VANTREL_UPDATE_GOLDEN=1 rewrites it.
void expectImportGolden(const std::string& name, const std::string& actual);

// Loads path with the reader into a new table; stats receive the loop's counts.
TqTable* loadWith(TqReader& reader, TqLoadStats* stats);

// A one-delimiter format over the field keys, in column order.
ImportFormatData csvFormat(const std::vector<std::string>& keys, const char* delimiter);
