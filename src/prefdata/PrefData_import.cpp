// The import-format file beside the settings file.
#include "PrefData.h"

void PrefGlobal::LoadImportFile(Halvo::IniFile& ini, std::vector<ImportFormatData>& list, bool foreign,
                                bool saveRepaired)
{
    const bool repaired = ImportLoadFormats(ini, list, foreign);
    if (repaired && saveRepaired) SaveImportFile();
    ImportWasEdited = false;
}

bool PrefGlobal::SaveImportFile()
{
    ImportStoreFormats(IniImport(), ImportModesList);
    if (!IniFilePath.isEmpty() && !CheckIniFlushAndMsg(IniImport())) return false;
    ImportWasEdited = false;
    return true;
}
