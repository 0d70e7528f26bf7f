/*
 * Supplies the import-format editor with a default open-file dialog and test load, and hands out
 * through Current() either the shell set by Install() or, while none is set, one shared fallback
 * object created on first use.
 */
#include "ImportEditorShell.h"

#include "DocumentType.h"
#include "UserDialogs.h"

#include <QDir>

namespace
{
ImportEditorShell* installed = nullptr;
} // namespace

QString ImportEditorShell::AskOpenImportFile(bool)
{
    return UserDialogs::Current().GetOpenFileName(nullptr, "Open File", QDir::currentPath(),
                                                  "All files (*.*)");
}

DocLoader* ImportEditorShell::ImportFile(const QString& path, int maxRows, int need, int chosenFormat)
{
    return ::ImportFile(path, maxRows, static_cast<ImportNeed>(need), chosenFormat, nullptr,
                        LoadPurpose::TestLoad);
}

ImportEditorShell& ImportEditorShell::Current()
{
    static ImportEditorShell fallback;
    return installed ? *installed : fallback;
}

// Only the pointer is kept, so reset it before the shell is destroyed.
void ImportEditorShell::Install(ImportEditorShell* shell)
{
    installed = shell;
}
