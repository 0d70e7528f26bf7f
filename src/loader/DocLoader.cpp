#include "DocLoader.h"

#include "DocLoaderNotes.h"
#include "DocLoaderProgress.h"
#include "FileTq.h"
#include "FileTqd.h"
#include "FileTql.h"
#include "IniValues.h"
#include "ListFileTarget.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "TqLineReader.h"
#include "file.h"

#include <QLocale>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Drives the progress interface from the read loops. The companion's bytes
// and the main file's count together against 0..100, so the interface gets
// at most 101 values however many loops run.
class DocLoader::Monitor : public TqLoadMonitor
{
public:
    Monitor(DocLoaderProgress& ui, int64_t total, DocLoaderBadLines& bad) : Ui(ui), Total(total), Bad(bad) {}

    void Show(const QString& label)
    {
        Ui.Show(label);
        Visible = true;
    }

    // The dialog shows a number, never the table, and the table is in no
    // view yet.
    bool LooksAtTable() const override { return false; }

    // Memory ran out: the records read so far stay, and the user is told.
    void NotEnoughMemory(const char* message) override { ShellMessages::Report(QString::fromUtf8(message)); }

    void BadRecord(const Halvo::TqExcept& e) override { Bad.Add(e); }

    // The bytes of the parts read before the next loop.
    void Begin(int64_t offset) { Offset = offset; }

    // Called about every thousandth of the input: a hundredth of a large
    // file can take longer than a window may stay deaf on a busy machine.
    // The events are handled at each new value and otherwise at most every
    // EVENTS_EVERY, so that a fast load does not spend its time on them.
    bool Progress(int64_t bytesRead, int64_t) override
    {
        if (!Visible) return true;
        const int64_t done = std::min(Total, Offset + bytesRead);
        const int value = Total > 0 ? static_cast<int>(done * 100 / Total) : 100;
        const auto now = std::chrono::steady_clock::now();
        if (value == Last && now - Handled < EVENTS_EVERY) return true;
        if (value != Last)
        {
            Ui.SetValue(value);
            Last = value;
        }
        Ui.ProcessEvents();
        Handled = now;
        return !Ui.WasCanceled();
    }

    static constexpr std::chrono::milliseconds EVENTS_EVERY{20};

private:
    DocLoaderProgress& Ui;
    int64_t Total;
    int64_t Offset = 0;
    int Last = -1;
    std::chrono::steady_clock::time_point Handled;
    bool Visible = false;
    DocLoaderBadLines& Bad;
};

namespace
{
// Large unlimited loads show their progress at once, smaller ones never:
// those of more than a hundred times this many bytes.
constexpr int64_t SHOW_PROGRESS_STEP = 100000;

QString quoted(const QString& text)
{
    return "\"" + text + "\"";
}

// A TCP capture "x.tqtcp" has its UDP companion "x.tqudp" beside it.
QByteArray companionOf(const QByteArray& path)
{
    QByteArray companion = path;
    const int n = companion.size();
    companion[n - 3] = 'u';
    companion[n - 2] = 'd';
    return companion;
}

QString rowCount(int64_t rows)
{
    return rows == 1 ? QString("1 row") : QString::number(rows) + " rows";
}

// A count as the user reads it: 1,288,644.
QString grouped(int64_t n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(static_cast<qlonglong>(n));
}

// A System Log line that the status bar shows too.
void tell(const QString& text)
{
    ShellMessages::Current().PrintToSystemLog(text);
    ShellMessages::Current().PrintToStatusBar(text, false);
}

// Why a file cannot be opened, as the system puts it; empty when the file
// itself can be read and the reader refused its content.
QString openFailureReason(const QByteArray& path, bool emptyIsBroken)
{
    if (const Halvo::FileError refused = Halvo::FILEB::RegularFileError(path.constData(), false))
        return QString::fromLocal8Bit(refused.Text());
    struct stat status;
    if (stat(path.constData(), &status) != 0) return QString::fromLocal8Bit(strerror(errno));
    const int fd = open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return QString::fromLocal8Bit(strerror(errno));
    close(fd);
    // a list file always holds its sections; an empty one is no list file
    if (emptyIsBroken && status.st_size == 0) return "File is empty";
    return QString();
}

void reportImportMessages(const ImportReaderMessages& messages)
{
    for (const std::string& line : messages.Log)
        ShellMessages::Current().PrintToSystemLog(IniValues::FromIni(QByteArray::fromStdString(line)));
    if (!messages.Error.empty())
        ShellMessages::Report(IniValues::FromIni(QByteArray::fromStdString(messages.Error)));
}
} // namespace

DocLoader::DocLoader(const QFileInfo& file, int type)
    : FileInfo(file), DocType(type), View(PrefGlobal::ParamsTabTable), TablePref(prefTqTable)
{
}

DocLoader::~DocLoader()
{
    if (LoadedTable) LoadedTable->Release();
}

TqTable* DocLoader::TakeTable()
{
    TqTable* table = LoadedTable;
    LoadedTable = nullptr;
    return table;
}

DocLoaderProgress& DocLoader::Ui() const
{
    return Progress ? *Progress : DocLoaderProgress::Current();
}

bool DocLoader::BuildRegexpString(const ImportFormatData& format, DocLoaderImportFormat& fields,
                                  std::string& expression)
{
    std::string error;
    if (::BuildRegexpString(format, fields, expression, &error)) return true;
    ShellMessages::Report(IniValues::FromIni(QByteArray::fromStdString(error)));
    return false;
}

bool DocLoader::CreateReader(const QByteArray& path)
{
    switch (DocType)
    {
        case TYPE_RAW:
            Reader.reset(new FileTq(path.constData()));
            return true;
        case TYPE_LIST:
            Reader.reset(new FileTql(path.constData()));
            return true;
        case TYPE_DATA:
            Reader.reset(new FileTqd(path.constData()));
            return true;
        default:
            break;
    }
    Fields.reset(new DocLoaderImportFormat);
    ImportReaderMessages messages;
    Reader.reset(
        ImportCreateReader(PrefGlobal::ImportModesList, DocType, path.constData(), *Fields, messages));
    reportImportMessages(messages);
    if (!Reader)
    {
        Fields.reset();
        return false;
    }
    MoveFileds2Pref();
    return true;
}

bool DocLoader::OpenReader(const QByteArray& path, const QString& shownPath)
{
    // only regular files: a FIFO or a device would block the load for ever
    if (!Halvo::FILEB::RegularFileError(path.constData(), false) && Reader->Open() == 0) return true;
    QString text = "Error opening file " + quoted(shownPath);
    QString reason = openFailureReason(path, DocType == TYPE_LIST);
    if (reason.isEmpty() && DocType == TYPE_LIST)
        reason = QString::fromStdString(static_cast<const FileTql&>(*Reader).OpenFailure());
    if (!reason.isEmpty()) text += ": " + reason;
    Failure = text;
    // the status bar says so while the box is up
    ShellMessages::Current().PrintToStatusBar(text, false);
    ShellMessages::Report(text);
    return false;
}

TqTable* DocLoader::LoadTqFileSilent(const QByteArray& path, bool skipFlagless)
{
    TqLoadStats stats;
    TqTable* table = TqLoadTqFileSilent(path.constData(), skipFlagless, TablePref, Shown, &stats);
    LoadStats.Cancelled = stats.Cancelled;
    if (stats.TooManyErrors)
        ShellMessages::Current().PrintToSystemLog("Too many errors while reading " + QFile::decodeName(path));
    return table;
}

bool DocLoader::AttachCompanion(const QByteArray& path)
{
    const QByteArray companion = companionOf(path);
    // a look at the directory entry only: opening a FIFO to see whether it
    // exists would block
    if (!QFileInfo::exists(QFile::decodeName(companion)))
    {
        Halvo::TQ::Print(tqGui, 0, 1, __func__, "Satellite file not found");
        return true;
    }
    if (Shown) Shown->Begin(0);
    TqTable* satellite = LoadTqFileSilent(companion, true);
    if (satellite) LoadedTable->SatelliteSet(satellite);
    return !LoadStats.Cancelled;
}

TqTable* DocLoader::GiveUp(const QString& path)
{
    ShellMessages::Current().PrintToSystemLog("Too many errors while reading " + path);
    ShellMessages::Current().Information(DocLoaderTooManyErrorsText(path, Bad), true);
    LoadedTable->Release();
    LoadedTable = nullptr;
    return nullptr;
}

// A CSV file or text log that holds no text, or whose lines no template
// matched, makes no document.
bool DocLoader::Refuses(const QString& path)
{
    const auto* lines = dynamic_cast<const TqLineReader*>(Reader.get());
    if (!lines || DocType < 0) return false;
    const QString format = IniValues::FromIni(
        QByteArray::fromStdString(PrefGlobal::ImportModesList[static_cast<size_t>(DocType)].Name));
    const QString text = DocLoaderRefusalText(lines->Refusal(), path, format);
    if (text.isEmpty()) return false;
    ShellMessages::Report(text);
    if (LoadedTable) LoadedTable->Release();
    LoadedTable = nullptr;
    return true;
}

// The import format as the reports name it; empty for a native file.
QString DocLoader::FormatText() const
{
    if (DocType < 0 || static_cast<size_t>(DocType) >= PrefGlobal::ImportModesList.size()) return QString();
    return quoted(IniValues::FromIni(
        QByteArray::fromStdString(PrefGlobal::ImportModesList[static_cast<size_t>(DocType)].Name)));
}

void DocLoader::ReportLoaded()
{
    const QString title = quoted(IniValues::FromIni(QByteArray(LoadedTable->Title())));
    const QString rows = rowCount(LoadedTable->RecordCount);
    QString text;
    if (TestLoad)
        text =
            "Test load: " + rows + " read " + (DocType >= 0 ? "by format " + FormatText() : "from " + title);
    else if (LoadedTable->IsPartial())
        text = "Document " + title + " opened in part: " + RecordsReadText() + ", " + PartialReason();
    else if (DocType >= 0)
    {
        const ImportFormatData& f = PrefGlobal::ImportModesList[static_cast<size_t>(DocType)];
        const QString format = IniValues::FromIni(QByteArray::fromStdString(f.Name + "." + f.Extension));
        text = "Document " + title + " imported by format " + quoted(format) + ": " + rows;
    }
    else
        text = "Document " + title + " opened: " + rows;
    tell(text);
}

// "N records read", with the file's own count where it tells one (a list
// file's header does; a trace file or a text has no count before its end).
QString DocLoader::RecordsReadText() const
{
    const QString read = grouped(LoadedTable->RecordCount);
    if (DocType == TYPE_LIST) return read + " of " + grouped(Reader->GetSize()) + " records read";
    return read + (LoadedTable->RecordCount == 1 ? " record read" : " records read");
}

// Why the load stopped before the end of its file.
QString DocLoader::PartialReason() const
{
    if (LoadStats.OutOfMemory) return "not enough memory";
    if (LoadStats.Cancelled) return "loading aborted";
    if (DocType == TYPE_LIST)
    {
        // "records section cut: 1,499 of 2,000 record images read": the
        // counts are said already
        const QString damage =
            QString::fromStdString(static_cast<const FileTql&>(*Reader).RecordsDamage()).section(':', 0, 0);
        if (!damage.isEmpty()) return damage;
    }
    return "row limit reached";
}

// While the read loops run: the monitor is the loader's, and the dialog is
// closed however the loops end.
class DocLoader::ShownProgress
{
public:
    ShownProgress(DocLoader& loader, Monitor& monitor) : Loader(loader) { Loader.Shown = &monitor; }
    ~ShownProgress()
    {
        Loader.Shown = nullptr;
        Loader.Ui().Close();
    }
    ShownProgress(const ShownProgress&) = delete;
    ShownProgress& operator=(const ShownProgress&) = delete;

private:
    DocLoader& Loader;
};

void DocLoader::ReadRecords(const QByteArray& path, int maxRows)
{
    const int64_t size = Reader->GetSize();
    const bool tcp = FileInfo.suffix() == "tqtcp";
    const int64_t companionSize =
        tcp ? std::max<int64_t>(0, QFileInfo(QFile::decodeName(companionOf(path))).size()) : 0;
    Monitor monitor(Ui(), size + companionSize, Bad);
    ShownProgress shown(*this, monitor);
    // A list file's reader counts records, the others bytes; the dialog is
    // judged by bytes for all, or a list file of a million records would
    // hold the window without a dialog for seconds.
    const int64_t bytes = DocType == TYPE_LIST ? size * static_cast<int64_t>(sizeof(TqdProt)) : size;
    if (maxRows < 0 && bytes / 100 > SHOW_PROGRESS_STEP)
        monitor.Show("Opening file " + IniValues::FromIni(QByteArray(LoadedTable->Title())));
    if (tcp && !AttachCompanion(path)) return;
    monitor.Begin(companionSize);
    TqLoadOptions options;
    options.MaxRows = maxRows;
    options.TcpFlag = tcp;
    options.ProgressSteps = 1000;
    try
    {
        LoadStats = TqLoadRecords(*LoadedTable, *Reader, size, options, &monitor);
    }
    catch (const Halvo::TqExcept& e)
    {
        // an error of post-processing leaves the table fit only to be
        // released: the load gives up
        Halvo::TQ::Warning(tqGui, 0, TQ_FILE_NAME, __LINE__, __func__, "%s", e.What());
        LoadStats.TooManyErrors = true;
        return;
    }
    // a load cut short by its row limit is no whole document either
    const bool cutShort = maxRows >= 0 && LoadStats.Attempts >= maxRows && LoadStats.Bytes < size;
    if (cutShort) LoadedTable->SetPartial(true);
}

TqTable* DocLoader::Load(int maxRows)
{
    Failure.clear();
    const QString shownPath = FileInfo.absoluteFilePath();
    TqTable* table = LoadFile(shownPath, maxRows);
    // the status bar says "Loading file: ..." until told the outcome (a
    // failed open has told it already)
    if (!table && Failure.isEmpty())
        ShellMessages::Current().PrintToStatusBar(TestLoad && DocType >= 0
                                                      ? "Test load: no rows read by format " + FormatText()
                                                      : "File " + quoted(shownPath) + " was not loaded",
                                                  false);
    return table;
}

TqTable* DocLoader::LoadFile(const QString& shownPath, int maxRows)
{
    if (LoadedTable) LoadedTable->Release();
    LoadedTable = nullptr;
    LoadStats = TqLoadStats();
    Bad.Clear();
    const QByteArray path = QFile::encodeName(shownPath);
    tell("Loading file: " + shownPath);
    Ui().ProcessEvents();

    if (!CreateReader(path) || !OpenReader(path, shownPath)) return nullptr;
    if (Refuses(shownPath)) return nullptr;
    if (DocType == TYPE_LIST)
        PrefGlobal::LoadTableOnly(false, static_cast<FileTql&>(*Reader).Ini(), View, TablePref);
    // the name's own bytes: one that is not UTF-8 is shown as Latin-1
    const QByteArray title = QFile::encodeName(FileInfo.completeBaseName());
    LoadedTable = new TqTable(path.constData(), title.constData(), TablePref);
    ReadRecords(path, maxRows);
    Bad.Finish();
    DocLoaderReportCutLines(Reader.get());
    DocLoaderReportOtherEnds(Reader.get());
    if (TqLoadGaveUp(LoadStats, *LoadedTable))
    {
        DocLoaderReportReaderNotes(*Reader, shownPath);
        return GiveUp(QFile::decodeName(path));
    }
    // only a whole file can be said to hold no matching line
    if (!LoadStats.Cancelled && !LoadedTable->IsPartial() && Refuses(shownPath)) return nullptr;

    // every stopped load, of any kind, is partial: no save goes back over
    // its file with less than it holds
    if (LoadStats.Cancelled)
    {
        Halvo::TQ::Warning(tqGui, 0, TQ_FILE_NAME, __LINE__, __func__, "Importing canceled by user");
        LoadedTable->SetPartial(true);
    }
    if (LoadStats.OutOfMemory) LoadedTable->SetPartial(true);
    if (DocType == TYPE_LIST) static_cast<FileTql&>(*Reader).ReadMetadata(*LoadedTable);
    DocLoaderReportReaderNotes(*Reader, shownPath);
    // adding records and restoring marks set it
    LoadedTable->ClearChanged();
    if (DocType == TYPE_LIST) ReportDamage(static_cast<FileTql&>(*Reader), shownPath);
    // The file the reader opened, by its descriptor, and the kind it was
    // read as: a save must not put a list file over a file of another kind,
    // nor the part read over a list file, whatever name the file has by
    // now; a file put at its name since (a rotated log) is another file.
    TqTable::SourceFile source(Reader->OpenedFile());
    source.Kind = TqFileKindOfType(DocType, PrefGlobal::ImportModesList);
    if (LoadedTable->IsPartial() && DocType == TYPE_LIST) source.Records = Reader->GetSize();
    LoadedTable->SetReadFrom(source);
    ReportLoaded();
    return LoadedTable;
}

// A document that holds only the images that could be read is partial, so
// that no save goes back over the file with less than it held, and
// changed, so that closing it asks. Lost marks alone make it changed: the
// next save then writes whole metadata. One box says both.
void DocLoader::ReportDamage(const FileTql& reader, const QString& shownPath)
{
    const QString records = QString::fromStdString(reader.RecordsDamage());
    const QString marks = QString::fromStdString(reader.DamagedSections());
    if (!records.isEmpty())
    {
        LoadedTable->SetPartial(true);
        LoadedTable->Changed = true;
        ShellMessages::Report(
            "File " + quoted(shownPath) + " opened in part: " + records +
            (marks.isEmpty() ? QString() : "; its marks could not be read (" + marks + ")"));
    }
    else if (!marks.isEmpty())
        ShellMessages::Report("The marks of " + shownPath + " could not be read (" + marks +
                              "); its records are loaded");
    if (!marks.isEmpty()) LoadedTable->MarksChanged = true;
}
