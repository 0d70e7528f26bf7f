/*
 * Logs each note a reader kept, in the reader's order, with the file's path in front.
 */
#include "DocLoaderNotes.h"

#include "IniValues.h"
#include "ShellMessages.h"
#include "TqReader.h"

void DocLoaderReportReaderNotes(const TqReader& reader, const QString& path)
{
    for (const std::string& note : reader.UserNotes())
        ShellMessages::Current().PrintToSystemLog(
            "File \"" + path + "\": " + IniValues::FromIni(QByteArray::fromStdString(note)));
}
