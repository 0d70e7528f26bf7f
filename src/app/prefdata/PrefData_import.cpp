// The import-format file beside the settings file.
#include "PrefData.h"

void PrefGlobal::LoadImportFile(Halvo::IniFile& ini, std::vector<ImportFormatData>& list, bool foreign,
                                bool saveRepaired)
{
    const bool repaired = ImportLoadFormats(ini, list, foreign);
    // SaveImportFile writes ImportModesList, not list, so saveRepaired belongs with a load into
    // that list.
    if (repaired && saveRepaired) SaveImportFile();
    ImportWasEdited = false;
}

void PrefGlobal::SaveImportFile()
{
    ImportStoreFormats(IniImport(), ImportModesList);
    // Without a file path the formats stay in the ini object, unflushed.
    if (!IniFilePath.isEmpty()) CheckIniFlushAndMsg(IniImport());
    ImportWasEdited = false;
}
