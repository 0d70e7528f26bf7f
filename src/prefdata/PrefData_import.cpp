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
    // next start does not find the same damage again. A held one is not
    // written, and what the start repairs in it is no change of the user's.
    if (saveRepaired && !IniImport().IsHeld() && (repaired || keeping == Keeping::Kept)) SaveImportFile();
    ImportWasEdited = false;
}

bool PrefGlobal::SaveImportFile()
{
    // The formats are stored anew, whole: the same formats are no change,
    // and a save that changes nothing writes nothing (or tells nothing).
    const bool modified = IniImport().Modified != 0;
    const QByteArray before = modified ? QByteArray() : FullText(IniImport());
    ImportStoreFormats(IniImport(), ImportModesList);
    if (!modified && FullText(IniImport()) == before) IniImport().Modified = 0;
    // A held file is not written in this run, as the user is told: the
    // formats are kept in memory, and the editor that saves them may close.
    if (!CheckIniFlushAndMsg(IniImport())) return false;
    ImportWasEdited = false;
    return true;
}
