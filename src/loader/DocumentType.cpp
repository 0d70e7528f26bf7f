/*
 * Turns a path into a document type and then into a loaded document. ChooseDocumentType tries the
 * native suffixes, then, if the need allows, the format masks, then the caller's format, and stops
 * at the first answer. ImportFile passes that answer to LoadDocument only when a type was found.
 */
#include "DocumentType.h"

#include "DocLoader.h"
#include "ImportReader.h"
#include "PrefData.h"
#include "ShellMessages.h"

#include <QFileInfo>

#include <memory>

namespace
{
// The native type whose extension is the suffix, ignoring letter case; 0
// when there is none.
int nativeType(const QString& suffix)
{
    for (const NonImportFiles& type : PrefGlobal::NonImportFormats())
        for (const std::string& extension : type.Extensions)
            if (suffix.compare(QString::fromStdString(extension), Qt::CaseInsensitive) == 0) return type.Type;
    return 0;
}
} // namespace

DocumentTypeChoice ChooseDocumentType(const QString& path, ImportNeed need, int chosenFormat)
{
    DocumentTypeChoice choice;
    const QFileInfo info(path);
    // The suffix is the part after the last dot, so "a.tar.gz" is looked up as "gz".
    const int native = nativeType(info.suffix());
    if (native != 0)
    {
        // A native suffix wins over every need, even ImportAlwaysAsk or a format already chosen.
        choice.Type = native;
        return choice;
    }
    if (need == ImportMaskOrAsk || need == ImportMaskOnly)
    {
        const int format =
            ImportFindFormatForFile(PrefGlobal::ImportModesList, QFile::encodeName(info.fileName()));
        // Index 0 is a valid format, so only a negative result means no match.
        if (format >= 0)
        {
            choice.Type = format;
            return choice;
        }
    }
    if (need == ImportMaskOnly)
    {
        ShellMessages::Current().PrintToSystemLog(QString("Import format for file '%1' not found").arg(path));
        return choice;
    }
    if (need == ImportChosenFormat)
    {
        choice.Type = chosenFormat;
        if (chosenFormat == DOC_TYPE_NONE)
            Halvo::TQ::Print(tqGui, 0, 1, __func__, "Unknown import type for file %s , import stopped",
                             QFile::encodeName(path).constData());
        return choice;
    }
    choice.Type = DOC_TYPE_NONE;
    choice.AskUser = true;
    return choice;
}

DocLoader* LoadDocument(const QString& path, int type, int maxRows, LoadPurpose purpose)
{
    std::unique_ptr<DocLoader> loader(new DocLoader(QFileInfo(path), type));
    loader->SetTestLoad(purpose == LoadPurpose::TestLoad);
    // A failed load deletes the loader here; a successful one hands it to the caller, who must
    // delete it.
    return loader->Load(maxRows) ? loader.release() : nullptr;
}

DocLoader* ImportFile(const QString& path, int maxRows, ImportNeed need, int chosenFormat, bool* askUser,
                      LoadPurpose purpose)
{
    const DocumentTypeChoice choice = ChooseDocumentType(path, need, chosenFormat);
    if (askUser) *askUser = choice.AskUser;
    // askUser is already written at this point, so the caller can tell a pending question from a
    // failure.
    if (choice.Type == DOC_TYPE_NONE) return nullptr;
    return LoadDocument(path, choice.Type, maxRows, purpose);
}
