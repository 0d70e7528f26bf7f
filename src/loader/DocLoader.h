#pragma once
// DocLoader: one file turned into one filled TqTable, with the view and
// table preferences that its tab is built from. The only place where a file
// name meets a reader: native files by their type, CSV files and text logs
// through the import format whose index is the type. The read loop is the
// engine's (TqLoadRecords); the loader shows its progress, loads the
// companion of a TCP capture, reads a list file's metadata and reports the
// outcome through ShellMessages.

#include "DocLoaderBadLines.h"
#include "ImportReader.h"
#include "PrefTable.h"
#include "PrefTqTable.h"
#include "TqLoad.h"
#include "TqReader.h"
#include "TqTable.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <memory>
#include <string>

class DocLoaderProgress;
class FileTql;

class DocLoader
{
public:
    // Document types besides the import formats' indexes (0 and more).
    static constexpr int TYPE_LIST = -1;
    static constexpr int TYPE_RAW = -2;
    static constexpr int TYPE_DATA = -3;

    // Keeps its own copy of file: callers pass temporaries.
    DocLoader(const QFileInfo& file, int type);
    ~DocLoader();
    DocLoader(const DocLoader&) = delete;
    DocLoader& operator=(const DocLoader&) = delete;

    // The progress shown by Load; null (the default) takes
    // DocLoaderProgress::Current(). Not owned.
    void SetProgress(DocLoaderProgress* progress) { Progress = progress; }
    // A test load of the import-format editor: it opens no document, and
    // its report says what was read by which format, not that a document
    // was opened.
    void SetTestLoad(bool testLoad) { TestLoad = testLoad; }

    // Reads the file; a negative maxRows reads everything, otherwise at most
    // that many read attempts are made. The table (also kept in the loader),
    // or null after the failure was reported.
    TqTable* Load(int maxRows);

    // Reads a raw trace file into a new table, without showing anything: the
    // companion of a TCP capture. Null when it is missing or unreadable (a
    // trace line), when its first reads fail ("Too many errors while
    // reading " in the System Log), or when the user cancelled it through
    // the load's progress.
    TqTable* LoadTqFileSilent(const QByteArray& path, bool skipFlagless);

    // Fills fields from format and returns the line template in expression;
    // false after "Incorrect field name in ini-file: %1" or "Expression is
    // empty" in the System Log and a warning box.
    static bool BuildRegexpString(const ImportFormatData& format, DocLoaderImportFormat& fields,
                                  std::string& expression);

    // The columns of the view preferences from the import format's fields:
    // the fields shown (position 0 or more) by position, ties in field
    // order, each once, with no gap.
    void MoveFileds2Pref();

    int Type() const { return DocType; }
    const QFileInfo& File() const { return FileInfo; }
    TqTable* Table() const { return LoadedTable; }
    // The table with the loader's reference; the loader no longer holds it.
    TqTable* TakeTable();
    const PrefTable& ViewPrefs() const { return View; }
    const PrefTqTable& TablePrefs() const { return TablePref; }
    // The counts of the last load's read loop.
    const TqLoadStats& Stats() const { return LoadStats; }
    bool Cancelled() const { return LoadStats.Cancelled; }
    // The bad lines of the last load: their count and the first one's reason.
    const DocLoaderBadLines& BadLines() const { return Bad; }

private:
    class Monitor;
    class ShownProgress;

    QFileInfo FileInfo;
    int DocType;
    TqTable* LoadedTable = nullptr;
    std::unique_ptr<TqReader> Reader;
    std::unique_ptr<DocLoaderImportFormat> Fields;
    PrefTable View;
    PrefTqTable TablePref;
    DocLoaderProgress* Progress = nullptr;
    bool TestLoad = false;
    Monitor* Shown = nullptr; // the progress monitor while Load runs
    TqLoadStats LoadStats;
    DocLoaderBadLines Bad;
    QString Failure; // the message of a failed open, which the status bar shows

    DocLoaderProgress& Ui() const;
    TqTable* LoadFile(const QString& shownPath, int maxRows);
    bool CreateReader(const QByteArray& path);
    bool OpenReader(const QByteArray& path, const QString& shownPath);
    void ReadRecords(const QByteArray& path, int maxRows);
    bool AttachCompanion(const QByteArray& path);
    TqTable* GiveUp(const QString& path);
    bool Refuses(const QString& path);
    void ReportLoaded();
    QString RecordsReadText() const;
    QString PartialReason() const;
    QString FormatText() const;
    void ReportDamage(const FileTql& reader, const QString& shownPath);
};
