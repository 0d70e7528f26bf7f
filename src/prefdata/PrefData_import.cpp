// The import-format file beside the settings file.
#include "PrefData.h"

void PrefGlobal::LoadImportFile(Halvo::IniFile& ini, std::vector<ImportFormatData>& list, bool foreign,
                                bool saveRepaired)
{
    // Sections the reader does not reach go before the first write, which
    // keeps the file as found (below) since it loses them.
    const bool atStart = !foreign && &ini == &IniImport() && !ini.Found.empty();
    if (atStart) DropUnreadSections(ini, true);
    const bool repaired = ImportLoadFormats(ini, list, foreign);
    Keeping keeping = Keeping::Whole;
    if (atStart) keeping = KeepDamagedFormats(list);
    // A file kept as found is written back as loaded at once, so that the
    // next start does not find the same damage again.
    if (saveRepaired && keeping != Keeping::Held && (repaired || keeping == Keeping::Kept)) SaveImportFile();
    ImportWasEdited = false;
}

bool PrefGlobal::SaveImportFile()
{
    ImportStoreFormats(IniImport(), ImportModesList);
    // A file held at the start (not read, read-only, or damaged without a
    // copy) is not written in this run, as the user is told: the formats
    // are kept in memory, and the editor that saves them may close.
    if (IniImport().Held)
        TellUnsavedOnce(IniImport());
    else if (!IniFilePath.isEmpty() && !CheckIniFlushAndMsg(IniImport()))
        return false;
    ImportWasEdited = false;
    return true;
}
