// A settings file that loading could not take whole: its original is kept
// beside it before the first write drops or changes what it held.
#include "PrefData.h"

#include "IniValues.h"
#include "ShellMessages.h"
#include "inifile.h"

#include <QFile>

#include <cstring>

namespace
{

bool holdsRawLine(const Halvo::IniSection& section, const char* text)
{
    for (const Halvo::DListEnt* e = section.Lines.First; e; e = e->Next)
    {
        const auto* line = static_cast<const Halvo::IniLine*>(e);
        if (!line->Value && strcmp(line->Key, text) == 0) return true;
    }
    return false;
}

// The lines (and section headers) of the file as read that the model about
// to be written no longer holds.
int lostLines(const Halvo::IniParser& read, const Halvo::IniParser& now)
{
    int lost = 0;
    for (const Halvo::DListEnt* s = read.Sections.First; s; s = s->Next)
    {
        const auto* section = static_cast<const Halvo::IniSection*>(s);
        const Halvo::IniSection* kept = now.FindSection(section->Name);
        if (!kept)
        {
            lost += 1 + static_cast<int>(section->Lines.Count);
            continue;
        }
        for (const Halvo::DListEnt* e = section->Lines.First; e; e = e->Next)
        {
            const auto* line = static_cast<const Halvo::IniLine*>(e);
            if (line->Value ? !kept->FindKey(line->Key) : !holdsRawLine(*kept, line->Key)) ++lost;
        }
    }
    return lost;
}

// 0, or the system's error number.
int writeCopy(const QByteArray& path, const QByteArray& content)
{
    Halvo::FileReplacement copy;
    FILE* stream = copy.Create(path.constData());
    if (!stream) return copy.Error();
    const bool written = fwrite(content.constData(), 1, static_cast<size_t>(content.size()), stream) ==
                         static_cast<size_t>(content.size());
    return copy.Commit(written) ? 0 : copy.Error();
}

} // namespace

void PrefGlobal::KeepDamagedSettings(const QByteArray& original)
{
    if (IniFilePath.isEmpty() || original.isNull()) return;
    Halvo::TextBuf text;
    if (!text.Construct(static_cast<uint32_t>(original.size()) + 2)) return;
    text.Write(original.constData(), static_cast<size_t>(original.size()));
    // a last line without its line end is a line too
    text.Write('\n');
    text.GetBuffer()->Pos = text.GetBuffer()->Str;
    Halvo::IniParser read;
    read.Construct(text);
    if (IniValues::RepairCount() == 0 && lostLines(read, Ini()) == 0) return;

    const QByteArray copy = IniFilePath + "Vantrel.ini.damaged";
    const int error = writeCopy(copy, original);
    if (error == 0)
        ShellMessages::Current().PrintToSystemLog("Settings file had damaged lines; the original is kept as " +
                                                  QFile::decodeName(copy));
    else
        ShellMessages::Report(CannotWrite(QFile::decodeName(copy), error));
}
