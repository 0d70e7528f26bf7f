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
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

QByteArray folderOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// The name a save writes for path: the file a link names, so that the link
// stays; path itself for anything else.
QByteArray writtenThrough(const QByteArray& path)
{
    struct stat status;
    if (lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    char* real = realpath(path.constData(), nullptr);
    if (!real) return path;
    const QByteArray target(real);
    free(real);
    return target;
}

// Why this user may not make files in folder; none when he may. Asked of
// the system with the effective user's rights: nothing is made in it, so
// no watcher of the folder sees a file come and go at every start.
Halvo::FileError folderRefusal(const QByteArray& folder)
{
    if (faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0) return Halvo::FileError();
    return Halvo::FileError::System(errno);
}

// Makes folder and its parents when missing; why it could not, none once it
// is there.
Halvo::FileError makeFolder(QByteArray folder)
{
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    struct stat status;
    if (stat(folder.constData(), &status) == 0)
        return S_ISDIR(status.st_mode) ? Halvo::FileError() : Halvo::FileError::System(ENOTDIR);
    if (errno != ENOENT) return Halvo::FileError::System(errno);
    const QByteArray parent = folderOf(folder);
    if (parent != folder)
    {
        if (const Halvo::FileError failed = makeFolder(parent)) return failed;
    }
    if (mkdir(folder.constData(), 0777) == 0 || errno == EEXIST) return Halvo::FileError();
    return Halvo::FileError::System(errno);
}

// Why the settings cannot be written into dir (made when missing); none
// when they can.
Halvo::FileError settingsFolderRefusal(const QString& dir)
{
    if (dir.isEmpty()) return Halvo::FileError::System(ENOENT);
    const QByteArray path = QFile::encodeName(dir);
    if (const Halvo::FileError failed = makeFolder(path)) return failed;
    return folderRefusal(path);
}

// What stands at the name of a settings file.
enum class NameHolds
{
    Nothing,
    File,   // a regular file, or a link to one
    NoFile, // a FIFO, device or socket
    Directory,
    Broken // a link to nothing, in a loop, or to what cannot be reached
};

NameHolds lookAt(const QByteArray& path)
{
    if (!exists(path)) return NameHolds::Nothing;
    const Halvo::FileError kind = Halvo::FILEB::RegularFileError(path.constData(), false);
    if (!kind) return NameHolds::File;
    if (kind.IsNotRegular()) return NameHolds::NoFile;
    if (kind.IsDirectory()) return NameHolds::Directory;
    return NameHolds::Broken;
}

// Where the settings would go while no folder takes them, and why they
// cannot: the file of a held model has no path to name.
struct Unplaced
{
    QByteArray Folder;
    Halvo::FileError Reason;
};

Unplaced& unplaced()
{
    static Unplaced place;
    return place;
}

QString shownReason(const Halvo::FileError& error)
{
    return QString::fromLocal8Bit(error.Text());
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
    // a name of ours only: whatever stands there already is neither written
    // through nor removed
    errno = 0;
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Halvo::FileError::System(errno ? errno : EIO);
    bool ok = copy.write(content) == content.size() && copy.flush() && fsync(copy.handle()) == 0;
    copy.close();
    ok = ok && renameFile(temporary.constData(), to.constData()) == 0;
    if (ok) return Halvo::FileError();
    const int failed = errno ? errno : EIO;
    unlink(temporary.constData());
    return Halvo::FileError::System(failed);
}

bool isLink(const QByteArray& path)
{
    struct stat status;
    return lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// One file of a move and how far it got.
struct Transfer
{
    QByteArray From;
    QByteArray To;      // the name at the target
    QByteArray Through; // what the move writes for To: the file a link there names
    bool Present = false;
    bool Existed = false; // something stood at To: a move that goes back leaves it
    enum
    {
        Pending,
        Renamed,
        Copied
    } Done = Pending;
};

// Why a file of a move did not get there, and which name refused it.
struct MoveError
{
    Halvo::FileError Error;
    QByteArray Path;
    explicit operator bool() const { return static_cast<bool>(Error); }
};

Halvo::FileError transfer(Transfer& file)
{
    // A link in place of a settings file is not moved itself: one naming
    // its file relatively would name another in the new place. What it
    // names is copied, and that file stays the user's.
    if (!isLink(file.From))
    {
        if (renameFile(file.From.constData(), file.Through.constData()) == 0)
        {
            file.Done = Transfer::Renamed;
            return Halvo::FileError();
        }
        if (errno != EXDEV) return Halvo::FileError::System(errno);
    }
    if (const Halvo::FileError failed = copyAcross(file.From, file.Through)) return failed;
    file.Done = Transfer::Copied;
    return Halvo::FileError();
}

// Renames a moved file back (a copy and a removal across file systems).
bool renameBack(const QByteArray& to, const QByteArray& from)
{
    if (renameFile(to.constData(), from.constData()) == 0) return true;
    return errno == EXDEV && !copyAcross(to, from) && unlink(to.constData()) == 0;
}

// Puts a moved file back. What stood at the target before is gone once
// the move replaced it: the target then keeps the moved file (a link
// naming it never comes to name nothing), and the file comes back as a
// copy.
void undo(Transfer& file)
{
    const QByteArray& to = file.Through;
    bool back = true;
    if (file.Done == Transfer::Copied && !file.Existed)
        unlink(to.constData());
    else if (file.Done == Transfer::Renamed)
        back = file.Existed ? !copyAcross(to, file.From) : renameBack(to, file.From);
    if (!back)
        Halvo::TQ::Error(tqGui, 0, TQ_FILE_NAME, __LINE__, "SetWorkingDir", "Cannot move '%s' back to '%s'",
                         to.constData(), file.From.constData());
    file.Done = Transfer::Pending;
}

// What stands at the names of a move is checked before anything moves: a
// settings file is moved only when it is a file (or a link to one), and
// the target takes only what every save may replace. Anything else of
// either name is the user's and stays, and nothing moves.
MoveError refusedMove(const QList<Transfer>& files)
{
    for (const Transfer& file : files)
    {
        if (const Halvo::FileError refused = Halvo::FILEB::RegularFileError(file.From.constData(), true))
            return {refused, file.From};
        if (const Halvo::FileError refused = Halvo::FILEB::ReplaceError(file.To.constData()))
            return {refused, file.To};
    }
    return MoveError();
}

// Moves every present file; on a failure the files already moved go back,
// so that both stay together. Why nothing moved; none after the move.
MoveError moveTogether(QList<Transfer>& files)
{
    if (const MoveError refused = refusedMove(files)) return refused;
    for (Transfer& file : files)
    {
        file.Present = exists(file.From);
        file.Existed = exists(file.To);
        file.Through = writtenThrough(file.To);
    }
    for (int i = 0; i < files.size(); ++i)
    {
        if (!files[i].Present) continue;
        const Halvo::FileError failed = transfer(files[i]);
        if (!failed) continue;
        for (int j = i - 1; j >= 0; --j)
            undo(files[j]);
        return {failed, files[i].To};
    }
    for (const Transfer& file : files)
    {
        if (file.Done == Transfer::Copied) unlink(file.From.constData());
        // A file of that name that was not moved belongs to an older set and
        // would be read as part of the new one. A link of that name goes,
        // and the file it names stays as it is.
        if (!file.Present) unlink(file.To.constData());
    }
    return MoveError();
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
    const QByteArray appPath = QFile::encodeName(app + file);
    const NameHolds atApp = lookAt(appPath);
    const NameHolds atHome = lookAt(QFile::encodeName(home + file));
    unplaced() = Unplaced();
    // A file in the program's directory is the settings of whoever may write
    // it and its directory; another user of the same build gets his own, as
    // if it were not there. A directory of that name is passed by the same way.
    Halvo::FileError appRefused;
    if (atApp == NameHolds::Directory)
        appRefused = Halvo::FileError::System(EISDIR);
    else if (atApp == NameHolds::File)
        appRefused = Halvo::FILEB::ReplaceError(appPath.constData());
    if (!appRefused && (atApp == NameHolds::File || atApp == NameHolds::Nothing))
        appRefused = settingsFolderRefusal(app);
    QString result;
    // A FIFO or a device there (a link to /dev/null that keeps nothing), or
    // a link to nothing, is the user's choice: it is named at binding,
    // neither read nor written over, and no other folder stands in for it.
    if (atApp == NameHolds::NoFile || atApp == NameHolds::Broken || (atApp == NameHolds::File && !appRefused))
        result = app;
    else if (atHome != NameHolds::Nothing)
        result = home;
    else if (atApp == NameHolds::Nothing && !appRefused)
        result = app;
    else if (const Halvo::FileError homeRefused = settingsFolderRefusal(home))
        TellUnplaced(atApp == NameHolds::Nothing ? app : app + file, appRefused, home, homeRefused);
    else
        result = home;
    if ((atApp == NameHolds::File || atApp == NameHolds::Directory) && appRefused && !result.isEmpty())
        ShellMessages::Current().PrintToSystemLog(
            QString("Settings: the program directory's file is not writable by this user; using %1")
                .arg(result + file));
    IniFileLocation = !result.isEmpty() && result == home ? 0 : 1;
    return result;
}

// No folder takes the settings: the run starts from the defaults and keeps
// its changes in memory, as with a folder this user may not write. The
// start says so in the System Log alone; the first change that cannot be
// saved is told in a box, with the folder of the user's own settings.
void PrefGlobal::TellUnplaced(const QString& app, const Halvo::FileError& appRefused, const QString& home,
                              const Halvo::FileError& homeRefused)
{
    unplaced() = {QFile::encodeName(home), homeRefused};
    ShellMessages::Current().PrintToSystemLog(
        QString("Settings: this user may write neither %1 (%2) nor %3 (%4); the settings start from the "
                "defaults and are kept until the run ends")
            .arg(app, shownReason(appRefused), home, shownReason(homeRefused)));
}

bool PrefGlobal::CheckDirWritable(const QString& dir)
{
    return !settingsFolderRefusal(dir);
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
    UnbindFiles();
    QList<Transfer> files;
    for (const char* name : {IniName, ImportName})
    {
        const QByteArray file = QFile::encodeName(fileName(name));
        Transfer move;
        move.From = IniFilePath + file;
        move.To = targetPath + file;
        files.append(move);
    }
    const MoveError failed = moveTogether(files);
    if (!failed)
    {
        IniFilePath = targetPath;
        IniFileLocation = where;
        ShellMessages::Current().PrintToSystemLog("Ini-files moved to directory: " +
                                                  QFile::decodeName(IniFilePath));
    }
    else
    {
        ShellMessages::Report(QString("Cannot move the ini-files to '%1' (%2: %3); they stay in '%4'")
                                  .arg(target, QFile::decodeName(failed.Path), shownReason(failed.Error),
                                       QFile::decodeName(IniFilePath)));
    }
    BindFiles();
    TakeHeldAsStored();
    return IniFileLocation;
}

bool PrefGlobal::CheckIniFlushAndMsg(Halvo::IniFile& file)
{
    // A held file is not written in this run, and its changes stay in
    // memory. Held at the start for what it is (not read, or its damaged
    // original not kept), the user was told then; held because this user
    // may not write it, or no folder takes it, at the first change it
    // cannot take.
    if (file.IsHeld())
    {
        TellUnsavedOnce(file);
        return true;
    }
    // Without a settings folder nothing is written, anywhere.
    if (IniFilePath.isEmpty()) return true;
    if (file.Flush(false)) return true;
    ShellMessages::Report(CannotWrite(QFile::decodeName(file.GetPath()), file.Error()));
    return false;
}

QString PrefGlobal::CannotWrite(const QString& path, Halvo::FileError error)
{
    if (!error) error = Halvo::FileError::System(EIO);
    return QString("Cannot write %1: %2").arg(path, shownReason(error));
}

QByteArray PrefGlobal::GetTqLogFilePath()
{
    if (IniFilePath.isEmpty()) return QByteArray();
    return IniFilePath + "Vantrel.tq";
}

QString PrefGlobal::LocationLine()
{
    if (IniFilePath.isEmpty()) return QString();
    return "INI-file location: " + QFile::decodeName(IniFilePath);
}

// --- binding ---

void PrefGlobal::BindFiles()
{
    // Without a settings folder the models stay unbound: nothing is read,
    // and nothing is written into whatever the current directory is. They
    // are held as in a folder this user may not write.
    if (IniFilePath.isEmpty())
    {
        if (unplaced().Folder.isEmpty()) return;
        Ini().Hold(Halvo::IniHold::FolderReadOnly, unplaced().Reason);
        IniImport().Hold(Halvo::IniHold::FolderReadOnly, unplaced().Reason);
        return;
    }
    Ini().Construct(IniFilePath.constData(), IniName, IniExtension, false);
    IniImport().Construct(IniFilePath.constData(), ImportName, IniExtension, false);
    for (Halvo::IniFile* file : {&Ini(), &IniImport()})
    {
        const Halvo::FileError error = file->ReadError();
        // A name in use that reads as missing is a link to nothing: there is
        // no file to read, and a save would put one in the link's place.
        const bool missing = error.SystemNumber() == ENOENT && !exists(QByteArray(file->GetPath()));
        if (!error || missing)
            HoldIfReadOnly(*file);
        else
            HoldUnread(*file, error);
    }
}

// What this run could not read (no regular file, a link to nothing, no
// permission, a failed read) is not written either: written over, the
// user's file would be gone for the defaults. The run goes on with the
// defaults, and what is there stays as it is.
void PrefGlobal::HoldUnread(Halvo::IniFile& file, const Halvo::FileError& error)
{
    file.Hold(error.IsNotRegular() || error.IsDirectory() ? Halvo::IniHold::NotRegular
                                                          : Halvo::IniHold::Unread,
              error);
    ShellMessages::Report(QString(&file == &Ini() ? "Cannot read %1: %2; this run starts with the default "
                                                    "settings and does not save them to it"
                                                  : "Cannot read %1: %2; this run has the predefined import "
                                                    "formats only and does not save formats to it")
                              .arg(QFile::decodeName(file.GetPath()), shownReason(error)));
}

// A file this user may read but not replace (its mode, another owner, a
// read-only file system) is not replaced behind his back, nor one in a
// folder he may not write, where its replacement is made: what the run
// changes stays in memory, and the first save that has a change says so.
// Asked of the system, not learnt by opening the file for writing, which
// a watcher of the file would take for a write at every start.
void PrefGlobal::HoldIfReadOnly(Halvo::IniFile& file)
{
    const QByteArray path(file.GetPath());
    if (exists(path))
    {
        if (const Halvo::FileError refused = Halvo::FILEB::ReplaceError(path.constData()))
        {
            file.Hold(Halvo::IniHold::ReadOnly, refused);
            return;
        }
    }
    if (const Halvo::FileError refused = folderRefusal(folderOf(writtenThrough(path))))
        file.Hold(Halvo::IniHold::FolderReadOnly, refused);
}

void PrefGlobal::TellUnsavedOnce(Halvo::IniFile& file)
{
    if (!file.HeldForWriting() || file.HeldTold || !file.Modified) return;
    file.HeldTold = 1;
    const bool settings = &file == &Ini();
    QString text;
    if (file.Held == Halvo::IniHold::ReadOnly)
        text = CannotWrite(QFile::decodeName(file.GetPath()), file.HeldReason);
    else
    {
        QByteArray folder = file.Constructed ? folderOf(writtenThrough(file.GetPath())) : unplaced().Folder;
        if (!folder.endsWith('/')) folder += '/';
        text = QString("Cannot write %1 in the folder %2: %3")
                   .arg(fileName(settings ? IniName : ImportName), QFile::decodeName(folder),
                        shownReason(file.HeldReason));
    }
    ShellMessages::Report(text + (settings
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

void PrefGlobal::UnbindFiles()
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
}

void PrefGlobal::ReleaseFiles()
{
    UnbindFiles();
    // A new run: nothing has been told of it yet.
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
