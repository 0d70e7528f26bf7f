// Where the settings files live, moving them, and the directories and files
// that hang off that place: the program's trace file and temporary directory.
#include "PrefData.h"

#include "ShellMessages.h"
#include "file.h"
#include "ptq.h"
#include "tq.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr const char* IniName = "Vantrel";
constexpr const char* ImportName = "TqFormats";
constexpr const char* IniExtension = "ini";

PrefGlobal::RenameFunction renameFile = &::rename;

QString homeSettingsDir()
{
    const QString home = QDir::homePath() + "/Vantrel";
    QDir().mkpath(home);
    return home + "/";
}

QString appSettingsDir()
{
    return PrefGlobal::ProgramDirectory() + "/";
}

QString fileName(const char* name)
{
    return QString(name) + "." + IniExtension;
}

bool exists(const QByteArray& path)
{
    struct stat status;
    return lstat(path.constData(), &status) == 0;
}

// Why this user may not write path (the file, or the folder it would be
// made in); none when he may.
Halvo::FileError writeRefusal(const QByteArray& path)
{
    errno = 0;
    if (Halvo::UserMayWrite(path.constData())) return Halvo::FileError();
    return Halvo::FileError::System(errno ? errno : EACCES);
}

QByteArray folderOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// A copy for a rename that cannot cross file systems: the content goes to a
// temporary file beside the target, which is then renamed over it, so the
// target is never left half written.
// The source is read only when it is a regular file: a FIFO would wait for
// a writer for ever. Why it failed; none after the copy.
Halvo::FileError copyAcross(const QByteArray& from, const QByteArray& to)
{
    Halvo::FILEB opened(from.constData());
    if (const Halvo::FileError refused = opened.OpenRegular()) return refused;
    QFile source;
    if (!source.open(opened.Handle, QIODevice::ReadOnly)) return Halvo::FileError::System(EIO);
    const QByteArray content = source.readAll();
    const bool read = source.error() == QFileDevice::NoError;
    source.close();
    opened.Close();
    if (!read) return Halvo::FileError::System(EIO);
    const QByteArray temporary = to + ".move" + QByteArray::number(getpid());
    QFile copy(QFile::decodeName(temporary));
    bool ok = copy.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              copy.write(content) == content.size() && copy.flush() && fsync(copy.handle()) == 0;
    copy.close();
    ok = ok && renameFile(temporary.constData(), to.constData()) == 0;
    if (ok) return Halvo::FileError();
    const int failed = errno ? errno : EIO;
    unlink(temporary.constData());
    return Halvo::FileError::System(failed);
}

// One file of a move and how far it got.
struct Transfer
{
    QByteArray From;
    QByteArray To;
    bool Present = false;
    enum
    {
        Pending,
        Renamed,
        Copied
    } Done = Pending;
};

Halvo::FileError transfer(Transfer& file)
{
    if (renameFile(file.From.constData(), file.To.constData()) == 0)
    {
        file.Done = Transfer::Renamed;
        return Halvo::FileError();
    }
    if (errno != EXDEV) return Halvo::FileError::System(errno);
    if (const Halvo::FileError failed = copyAcross(file.From, file.To)) return failed;
    file.Done = Transfer::Copied;
    return Halvo::FileError();
}

void undo(Transfer& file)
{
    if (file.Done == Transfer::Copied)
        unlink(file.To.constData());
    else if (file.Done == Transfer::Renamed && renameFile(file.To.constData(), file.From.constData()) != 0)
    {
        if (errno == EXDEV && !copyAcross(file.To, file.From))
            unlink(file.To.constData());
        else
            Halvo::TQ::Error(tqGui, 0, TQ_FILE_NAME, __LINE__, "SetWorkingDir",
                             "Cannot move '%s' back to '%s'", file.To.constData(), file.From.constData());
    }
    file.Done = Transfer::Pending;
}

// Moves every present file; on a failure the files already moved go back,
// so that both stay together. Why nothing moved; none after the move.
Halvo::FileError moveTogether(QList<Transfer>& files)
{
    // A FIFO or a device of either name, at the target or in place of a
    // settings file, is the user's: it is neither moved, renamed over nor
    // removed, and nothing moves.
    for (const Transfer& file : files)
    {
        for (const QByteArray& path : {file.To, file.From})
        {
            if (const Halvo::FileError refused = Halvo::FILEB::RegularFileError(path.constData(), true))
                return refused;
        }
    }
    for (Transfer& file : files)
        file.Present = exists(file.From);
    for (int i = 0; i < files.size(); ++i)
    {
        if (!files[i].Present) continue;
        const Halvo::FileError failed = transfer(files[i]);
        if (!failed) continue;
        for (int j = i - 1; j >= 0; --j)
            undo(files[j]);
        return failed;
    }
    for (const Transfer& file : files)
    {
        if (file.Done == Transfer::Copied) unlink(file.From.constData());
        // A file of that name that was not moved belongs to an older set and
        // would be read as part of the new one.
        if (!file.Present) unlink(file.To.constData());
    }
    return Halvo::FileError();
}

bool processGone(pid_t pid)
{
    return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

bool isNumber(const QString& name)
{
    if (name.isEmpty()) return false;
    for (const QChar c : name)
    {
        if (!c.isDigit()) return false;
    }
    return true;
}

bool isOwnDirectory(const QByteArray& path)
{
    struct stat status;
    return lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid();
}

// The instances' directories under base whose process has ended, and our
// own from an earlier run of the same process id.
void removeLeftovers(const QString& base)
{
    const QStringList entries = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : entries)
    {
        if (!isNumber(name)) continue;
        const pid_t pid = static_cast<pid_t>(name.toLongLong());
        const QString path = base + "/" + name;
        if ((pid == getpid() || processGone(pid)) && isOwnDirectory(QFile::encodeName(path)))
            QDir(path).removeRecursively();
    }
}

// The shared base "<temp>/Vantrel", made when missing; empty when it exists
// but is no directory of ours (a link, another user's).
QString sharedTempBase()
{
    const QString base = QDir::tempPath() + "/Vantrel";
    const QByteArray path = QFile::encodeName(base);
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return QString();
    if (!isOwnDirectory(path)) return QString();
    chmod(path.constData(), 0700);
    return base;
}

} // namespace

// --- location ---

QString PrefGlobal::CheckIniFile()
{
    const QString home = homeSettingsDir();
    const QString app = appSettingsDir();
    const QString file = fileName(IniName);
    QString result;
    QString reason;
    // A file in the program's directory is the settings of whoever may write
    // it; another user of the same build gets his own, as if it were not there.
    const bool appFile = QFile::exists(app + file);
    const QByteArray appPath = QFile::encodeName(app + file);
    const Halvo::FileError appKind = Halvo::FILEB::RegularFileError(appPath.constData(), false);
    // A FIFO or a device there (a link to /dev/null that keeps nothing) is
    // the user's choice: it is named at binding, neither read nor written
    // over, and no other file stands in for it. A directory of that name is
    // passed by, as a file that cannot be written is.
    const bool appNoFile = appFile && appKind.IsNotRegular();
    const bool appFileUsable =
        appFile && !appKind && Halvo::UserMayWrite(appPath.constData()) && CheckDirWritable(app);
    if (appNoFile || appFileUsable)
        result = app;
    else if (QFile::exists(home + file))
        result = home;
    else if (!appFile && CheckDirWritable(app))
        result = app;
    else if (CheckDirWritable(home))
        result = home;
    if (appFile && !appFileUsable && !appNoFile)
        ShellMessages::Current().PrintToSystemLog(
            result.isEmpty()
                ? QString("Settings: the program directory's file is not writable by this user; no writable "
                          "location is left")
                : QString("Settings: the program directory's file is not writable by this user; using %1")
                      .arg(result + file));
    IniFileLocation = !result.isEmpty() && result == home ? 0 : 1;
    return result;
}

bool PrefGlobal::CheckDirWritable(const QString& dir)
{
    if (dir.isEmpty() || !QDir().mkpath(dir)) return false;
    // A file of our own making, so that nothing of the user's is touched.
    QTemporaryFile probe(dir + ".vantrel-probe-XXXXXX");
    return probe.open();
}

void PrefGlobal::SetRenameFunction(RenameFunction rename)
{
    renameFile = rename ? rename : &::rename;
}

int PrefGlobal::SetWorkingDir(int where)
{
    const QString home = homeSettingsDir();
    const QString app = appSettingsDir();
    QString target;
    if (where == 0 && CheckDirWritable(home))
        target = home;
    else if (where == 1 && CheckDirWritable(app))
        target = app;
    if (target.isEmpty())
    {
        ShellMessages::Report(
            "The chosen location is not writable. Probably you need administrator's privileges!");
        return IniFileLocation;
    }
    const QByteArray targetPath = QFile::encodeName(target);
    if (targetPath == IniFilePath) return IniFileLocation;

    if (IniFilePath.isEmpty())
    {
        // Nothing on disk yet: the settings held in memory go to the new place.
        IniFilePath = targetPath;
        IniFileLocation = where;
        Ini().Construct(IniFilePath.constData(), IniName, IniExtension, true);
        IniImport().Construct(IniFilePath.constData(), ImportName, IniExtension, true);
        Ini().Modified = 1;
        CheckIniFlushAndMsg(Ini());
        if (IniImport().FirstSection()) IniImport().Modified = 1;
        CheckIniFlushAndMsg(IniImport());
        ShellMessages::Current().PrintToSystemLog("Ini-files moved to directory: " +
                                                  QFile::decodeName(IniFilePath));
        return IniFileLocation;
    }

    // A file held for what it is (not read, no regular file, its damaged
    // original not kept) stays where it is, as found: bound again in the
    // new place, it would be written. One held only because this user may
    // not write it, or its folder, moves as it is: a move needs the folders.
    for (Halvo::IniFile* file : {&Ini(), &IniImport()})
    {
        if (!file->IsHeld() || file->HeldForWriting()) continue;
        ShellMessages::Report(QString("Cannot move the ini-files to '%1': %2 is not written in this run")
                                  .arg(target, QFile::decodeName(file->GetPath())));
        return IniFileLocation;
    }
    // What is moved must be what the program holds: an unwritten change
    // would be lost when the files are read again from the new place. A
    // held file's changes stay in memory, and are stored again below.
    if (!CheckIniFlushAndMsg(Ini()) || !CheckIniFlushAndMsg(IniImport())) return IniFileLocation;
    const bool told[] = {Ini().HeldTold != 0, IniImport().HeldTold != 0};
    ReleaseFiles();
    QList<Transfer> files;
    for (const char* name : {IniName, ImportName})
    {
        const QByteArray file = QFile::encodeName(fileName(name));
        Transfer move;
        move.From = IniFilePath + file;
        move.To = targetPath + file;
        files.append(move);
    }
    const Halvo::FileError failed = moveTogether(files);
    if (!failed)
    {
        IniFilePath = targetPath;
        IniFileLocation = where;
        ShellMessages::Current().PrintToSystemLog("Ini-files moved to directory: " +
                                                  QFile::decodeName(IniFilePath));
    }
    else
    {
        ShellMessages::Report(
            QString("Cannot move the ini-files to '%1' (%2); they stay in '%3'")
                .arg(target, QString::fromLocal8Bit(failed.Text()), QFile::decodeName(IniFilePath)));
    }
    BindFiles();
    // The same files, where they are now: what the user was told holds.
    Ini().HeldTold = told[0];
    IniImport().HeldTold = told[1];
    TakeHeldAsStored();
    return IniFileLocation;
}

bool PrefGlobal::CheckIniFlushAndMsg(Halvo::IniFile& file)
{
    // A held file is not written in this run, and its changes stay in
    // memory. Held at the start for what it is (not read, or its damaged
    // original not kept), the user was told then; held because this user
    // may not write it, at the first change it cannot take.
    if (file.IsHeld())
    {
        TellUnsavedOnce(file);
        return true;
    }
    if (file.Flush(false)) return true;
    ShellMessages::Report(CannotWrite(QFile::decodeName(file.GetPath()), file.Error()));
    return false;
}

QString PrefGlobal::CannotWrite(const QString& path, Halvo::FileError error)
{
    if (!error) error = Halvo::FileError::System(EIO);
    return QString("Cannot write %1: %2").arg(path, QString::fromLocal8Bit(error.Text()));
}

QByteArray PrefGlobal::GetTqLogFilePath()
{
    if (IniFilePath.isEmpty()) return QByteArray();
    return IniFilePath + "Vantrel.tq";
}

// --- binding ---

void PrefGlobal::BindFiles()
{
    // Without a settings directory the models stay unbound: nothing is read,
    // and nothing is written into whatever the current directory is.
    if (IniFilePath.isEmpty()) return;
    Ini().Construct(IniFilePath.constData(), IniName, IniExtension, false);
    IniImport().Construct(IniFilePath.constData(), ImportName, IniExtension, false);
    for (Halvo::IniFile* file : {&Ini(), &IniImport()})
    {
        const Halvo::FileError error = file->ReadError();
        if (!error || error.SystemNumber() == ENOENT)
            HoldIfReadOnly(*file);
        else
            HoldUnread(*file, error);
    }
}

// What this run could not read (no regular file, no permission, a failed
// read) is not written either: written over, the user's file would be gone
// for the defaults. The run goes on with the defaults, and what is there
// stays as it is.
void PrefGlobal::HoldUnread(Halvo::IniFile& file, const Halvo::FileError& error)
{
    file.Hold(error.IsNotRegular() || error.IsDirectory() ? Halvo::IniHold::NotRegular
                                                          : Halvo::IniHold::Unread,
              error);
    ShellMessages::Report(QString(&file == &Ini() ? "Cannot read %1: %2; this run starts with the default "
                                                    "settings and does not save them to it"
                                                  : "Cannot read %1: %2; this run has the predefined import "
                                                    "formats only and does not save formats to it")
                              .arg(QFile::decodeName(file.GetPath()), QString::fromLocal8Bit(error.Text())));
}

// A file this user may read but not write (its mode, another owner, a
// read-only file system) is not replaced behind his back, nor one in a
// folder he may not write, where its replacement is made: what the run
// changes stays in memory, and the first save that has a change says so.
// Asked of the system, not learnt by opening the file for writing, which
// a watcher of the file would take for a write at every start.
void PrefGlobal::HoldIfReadOnly(Halvo::IniFile& file)
{
    const QByteArray path(file.GetPath());
    const bool present = file.ReadError().SystemNumber() != ENOENT;
    if (present)
    {
        if (const Halvo::FileError refused = writeRefusal(path))
        {
            file.Hold(Halvo::IniHold::ReadOnly, refused);
            return;
        }
    }
    if (const Halvo::FileError refused = writeRefusal(folderOf(path)))
        file.Hold(Halvo::IniHold::FolderReadOnly, refused);
}

void PrefGlobal::TellUnsavedOnce(Halvo::IniFile& file)
{
    if (!file.HeldForWriting() || file.HeldTold || !file.Modified) return;
    file.HeldTold = 1;
    ShellMessages::Report(CannotWrite(QFile::decodeName(file.GetPath()), file.HeldReason) +
                          (&file == &Ini()
                               ? "; the settings changed in this run are kept until it ends"
                               : "; the import formats changed in this run are kept until it ends"));
}

void PrefGlobal::TakeHeldAsStored()
{
    if (Ini().IsHeld())
    {
        StoreValues();
        Ini().Modified = 0;
    }
    if (IniImport().IsHeld())
    {
        ImportStoreFormats(IniImport(), ImportModesList);
        IniImport().Modified = 0;
    }
}

void PrefGlobal::ReleaseFiles()
{
    Ini().Destruct();
    IniImport().Destruct();
    // An unbound model (no settings directory) is not freed by Destruct.
    Ini().IniParser::Destruct();
    IniImport().IniParser::Destruct();
    Ini().Modified = 0;
    IniImport().Modified = 0;
    Ini().Hold(Halvo::IniHold::None);
    IniImport().Hold(Halvo::IniHold::None);
    Ini().HeldTold = 0;
    IniImport().HeldTold = 0;
}

// --- the trace file and the temporary directory ---

namespace
{
// The trace client decides what it does with the trace file's names and why
// (at the start and at each rollover); the System Log says it. A rollover
// may come on any thread that traces, and the log's panel lives on the
// main thread.
void reportTraceFile(const char* line)
{
    const QString text = QFile::decodeName(line);
    QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread())
    {
        QMetaObject::invokeMethod(
            application, [text] { ShellMessages::Current().PrintToSystemLog(text); }, Qt::QueuedConnection);
        return;
    }
    ShellMessages::Current().PrintToSystemLog(text);
}
} // namespace

void PrefGlobal::StartTraceFile()
{
    const QByteArray path = GetTqLogFilePath();
    // One trace file per process: a later Load keeps the one that runs.
    if (!CreateLogFile || DebugLevel < 0 || path.isEmpty() || Halvo::PTQ::ArrayPtq[Halvo::PTQ::ID_FILE])
        return;
    Halvo::PTQFILE::SetReporter(&reportTraceFile);
    const uint32_t mask = Halvo::PTQ::NewFile(path.constData(), 0x7FFFFFFF, false);
    if (mask) Halvo::TQ::AddPtqAll(mask);
}

void PrefGlobal::PrepareTempDirectory()
{
    TempFileDirectory.clear();
    QString directory;
    const QString base = sharedTempBase();
    if (!base.isEmpty())
    {
        // One directory per running instance: clearing ours never touches
        // the files of another instance.
        removeLeftovers(base);
        directory = base + "/" + QString::number(getpid());
        if (mkdir(QFile::encodeName(directory).constData(), 0700) != 0) directory.clear();
    }
    else
    {
        QByteArray unique = QFile::encodeName(QDir::tempPath() + "/Vantrel-XXXXXX");
        if (mkdtemp(unique.data())) directory = QFile::decodeName(unique);
        Halvo::TQ::Warning(tqGui, 0, TQ_FILE_NAME, __LINE__, "PrepareTempDirectory",
                           "%s/Vantrel is not a directory of this user, using %s",
                           QDir::tempPath().toUtf8().constData(), unique.constData());
    }
    if (!directory.isEmpty()) TempFileDirectory = directory + "/";
}
