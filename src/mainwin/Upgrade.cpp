/*
 * Runs one update check as a chain of download callbacks. StartUpdate fetches the version file,
 * DecideFromFile turns it into a decision from 0 to 3, and decisions 2 and 3 lead to a package
 * download and then to the hand-over. DecisionValue and NewVersion carry the result from one
 * callback to the next. The paths that finish a check go through EndCheck, which closes the
 * dialog, frees the slot in MainWindow::TqUpgrader and deletes the object later. Messages that
 * depend on DownloadManager::ShowAnyProgress have to be given before EndCheck, since it resets
 * that flag.
 */
#include "Upgrade.h"

#include "DownloadManager.h"
#include "ExternalPrograms.h"
#include "MainWindow.h"
#include "PrefData.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProgressDialog>

std::function<void()> Upgrade::QuitProgram = [] { QCoreApplication::quit(); };

namespace
{
// Four hours. It is set as soon as a check really starts and again before the package download, so
// a failed attempt is not repeated at once by unforced checks.
constexpr int NextCheckSeconds = 14400;
// Seven days, set once a package is ready to be offered.
constexpr int NextCheckAfterPackageSeconds = 604800;
constexpr int LogTextBytes = 64;

// Only these four count as blank around a version number, so a version file may end in a line
// break, while any other stray byte makes it malformed.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The user sees it when the user started the check; the trace always has it.
void tellOrTrace(const QString& text)
{
    if (DownloadManager::ShowAnyProgress)
        MainWindow::Information(text, true);
    else
        Halvo::TQ::Trace(tqUpgrade, 0, "%s", text.toUtf8().constData());
}
} // namespace

// Non-null means to RunFromCommand that a check is under way; EndCheck clears it.
Upgrade* MainWindow::TqUpgrader = nullptr;

Upgrade::Upgrade() = default;

// Both members are QPointers, so one that was already destroyed reads as null here and is not
// deleted twice. The dialog has no parent, so nothing else would free it if it were still alive.
Upgrade::~Upgrade()
{
    delete Manager;
    delete Progress;
}

void Upgrade::RunFromCommand()
{
    // Set before looking for a running check, so that a check begun silently also reports its
    // result in boxes from now on.
    DownloadManager::ShowAnyProgress = true;
    if (Upgrade* running = MainWindow::TqUpgrader)
    {
        if (QProgressDialog* progress = running->ProgressDialog()) progress->show();
        return;
    }
    MainWindow::TqUpgrader = new Upgrade();
    MainWindow::TqUpgrader->StartUpdate(true);
}

void Upgrade::StartUpdate(bool forced)
{
    // The dialog is made for a silent check too: the download managers take it, and RunFromCommand
    // may show it later.
    Progress = new QProgressDialog();
    Progress->setFixedWidth(250);
    Progress->setWindowModality(Qt::WindowModal);
    Progress->setWindowTitle(QStringLiteral("Update progress"));
    Progress->setLabelText(QStringLiteral("Connecting to the Internet"));
    // The same dialog serves both downloads, so reaching the maximum in the first must not hide
    // it. An explicit cancel() still does.
    Progress->setAutoClose(false);
    Progress->setWindowFlags(Progress->windowFlags() & ~Qt::WindowContextHelpButtonHint &
                             ~Qt::WindowCloseButtonHint);
    Progress->setCancelButtonText(QStringLiteral("Cancel"));
    if (DownloadManager::ShowAnyProgress)
        Progress->show();
    else
        Progress->cancel();

    const QDateTime now = QDateTime::currentDateTime();
    // Only unforced checks wait for the stored time; the user's command passes forced as true.
    if (!forced && now < PrefGlobal::NextUpgradeCheckDateTime())
    {
        Halvo::TQ::Trace(tqUpgrade, 0, "Upgrade will start on: %s",
                         PrefGlobal::NextUpgradeCheckDateTime()
                             .toString(QStringLiteral("dd.MM.yyyy-HH.mm.ss"))
                             .toUtf8()
                             .constData());
        EndCheck();
        return;
    }

    BaseAddress = ExternalPrograms::Current().UpdateServerAddress();
    Halvo::TQ::Trace(tqUpgrade, 0, "Upgrade started, URL: %s ", BaseAddress.toUtf8().constData());
    // Stored before the download begins, so that a check ending in an error also postpones the
    // next unforced one.
    ScheduleNextCheck(NextCheckSeconds);

    Manager = new DownloadManager(Progress, nullptr);
    Manager->SetSizeLimit(VersionFileLimit);
    connect(Manager, &DownloadManager::callDownloadFinished, this, &Upgrade::onFinishDownloadVersionFile);
    connect(Manager, &DownloadManager::callDownloadError, this, &Upgrade::onMainDownloadError);
    Manager->startDownload(BaseAddress + QStringLiteral("version"));
}

void Upgrade::onFinishDownloadVersionFile(const QString& filename)
{
    DecisionValue = DecideFromFile(filename);
    // The preference overrides the decision only after the file was read, so NewVersion still
    // holds the announced version if it could be parsed. A value of 2 or 3 leads on to the package
    // even when the file gave 0 or 1.
    if (PrefGlobal::ForceUpgradeFromGui == 2 || PrefGlobal::ForceUpgradeFromGui == 3)
        DecisionValue = PrefGlobal::ForceUpgradeFromGui;

    if (DecisionValue == 2 || DecisionValue == 3)
    {
        StartPackageDownload();
        return;
    }
    if (DecisionValue == 1)
    {
        tellOrTrace(QStringLiteral("The version is up to date"));
    }
    else
    {
        tellOrTrace(QStringLiteral("Connect to the application site failed"));
        Halvo::TQ::Trace(tqUpgrade, 0, "Version file error");
    }
    EndCheck();
}

// Returns 0 when the file is empty, unreadable or malformed, 1 when the announced version is not
// newer, 2 when it is newer with the same first number and 3 when the first number itself is
// higher. It also leaves the parsed version in NewVersion, 0 if malformed.
int Upgrade::DecideFromFile(const QString& filename)
{
    Halvo::TQ::Trace(tqUpgrade, 0, "File \"%s\" downloaded", filename.toUtf8().constData());
    QFile file(filename);
    // The download stopped past the limit; a little more is harmless here.
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.read(VersionFileLimit + 1) : QByteArray();
    file.close();
    // The text is in memory by now, so the file goes whatever the outcome.
    file.remove();
    if (text.isEmpty()) return 0;

    const QString shown = VersionTextForLog(text);
    Halvo::TQ::Trace(tqUpgrade, 0, "Version found %s", shown.toUtf8().constData());
    if (!ParseVersion(text, NewVersion))
    {
        const QString message = QStringLiteral("Incorrect version number: %1").arg(shown);
        Halvo::TQ::Warning(tqUpgrade, 0, TQ_FILE_NAME, __LINE__, "onFinishDownloadVersionFile", "%s",
                           message.toUtf8().constData());
        MainWindow::PrintToSystemLog(message);
        return 0;
    }
    // The first number sits in the highest bits, so comparing the packed values compares number by
    // number. Against the own version 2.1.4002.1, the text "2.1.4002" counts as 2.1.4002.0 and
    // gives 1, "2.1.4003" gives 2 and "3.0" gives 3.
    if (NewVersion <= OwnVersion) return 1;
    return (NewVersion >> 48) > (OwnVersion >> 48) ? 3 : 2;
}

void Upgrade::StartPackageDownload()
{
    if (Progress) Progress->setLabelText(QStringLiteral("Downloading new version package"));
    ScheduleNextCheck(NextCheckSeconds);
    const QString url = BaseAddress + (DecisionValue == 2 ? QStringLiteral("Vantrel.exe")
                                                          : QStringLiteral("vantrel_inst.exe"));
    // Checked before a download manager is made, so a refused address is never requested.
    if (!ExternalPrograms::Current().IsAllowedPackageSource(QUrl(url)))
    {
        DownloadManager::ReportRefusedSource(QUrl(url));
        EndCheck();
        return;
    }
    Manager = new DownloadManager(Progress, nullptr);
    Manager->SetPackageRule(true);
    connect(Manager, &DownloadManager::callDownloadFinished, this, &Upgrade::onMainDownloadFinished);
    connect(Manager, &DownloadManager::callDownloadError, this, &Upgrade::onMainDownloadError);
    Manager->startDownload(url);
}

void Upgrade::onMainDownloadFinished(const QString& filename)
{
    Halvo::TQ::Trace(tqUpgrade, 0, "File '%s' downloaded", filename.toUtf8().constData());
    if (Progress)
    {
        Progress->cancel();
        Progress->deleteLater();
    }
    const QByteArray path = QFile::encodeName(filename);
    if (DecisionValue == 2)
    {
        const uint64_t fileVersion = FileVersion(path.constData());
        if (fileVersion != NewVersion)
        {
            QFile::remove(filename);
            ReportIncorrectVersion(VersionText(fileVersion), DownloadManager::ShowAnyProgress);
            EndCheck();
            return;
        }
    }
    // Stored before the user is asked, so that answering No keeps unforced checks quiet for the
    // whole seven days.
    ScheduleNextCheck(NextCheckAfterPackageSeconds);
    Halvo::TQ::Trace(tqUpgrade, 0, "Start upgrade to path: %s",
                     PrefGlobal::ProgrammStartPath.toUtf8().constData());
    // On false the program goes on and the package is of no more use. On true the file must stay,
    // because the program just started works from it.
    if (!HandOver(filename)) QFile::remove(filename);
    EndCheck();
}

// A package whose version is not the one announced is not run; saying that
// the version is up to date would hide the failure.
void Upgrade::ReportIncorrectVersion(const QString& version, bool box)
{
    const QString text = QStringLiteral("Incorrect version number: %1").arg(version);
    Halvo::TQ::Warning(tqUpgrade, 0, TQ_FILE_NAME, __LINE__, "onMainDownloadFinished", "%s",
                       text.toUtf8().constData());
    if (!box) return;
    MainWindow::PrintToSystemLog(text);
    MainWindow::Information(text, true);
}

// The order matters: nothing is closed before the user agrees, nothing is started while a document
// refuses to close, and the program quits only once the package has started. A failed start
// therefore leaves the program running, though its documents are closed by then.
bool Upgrade::HandOver(const QString& filename)
{
    const QString question =
        QStringLiteral("New version %1 available.\nTo upgrade?").arg(VersionText(NewVersion));
    if (MainWindow::Question(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) !=
        QMessageBox::Yes)
        return false;
    if (TearOffMain::Me && !TearOffMain::Me->CloseWidgets(TearOffMain::Me, true, false))
    {
        const QString text = QStringLiteral("Upgrade interrupted by user");
        MainWindow::PrintToSystemLog(text);
        MainWindow::Information(text, true);
        return false;
    }
    MainWindow::PrintToSystemLog(QStringLiteral("About to run new exe: %1").arg(filename));
    if (!StartPackage(filename)) return false;
    if (TearOffMain::Me) TearOffMain::Me->AfterCloseAll();
    QuitProgram();
    return true;
}

bool Upgrade::StartPackage(const QString& filename)
{
    ExternalPrograms& programs = ExternalPrograms::Current();
    // For decision 2 the package is not run itself: Upgrader.exe gets its path first and the
    // settings file's path second. For decision 3 the package is the installer and runs without
    // arguments.
    if (DecisionValue == 2)
    {
        const QString command = PrefGlobal::ProgrammStartPath + QStringLiteral("/Upgrader.exe");
        Halvo::TQ::Trace(tqUpgrade, 0, "Start path: %s", command.toUtf8().constData());
        if (programs.StartDetached(command, {filename, QFile::decodeName(PrefGlobal::IniFilePath)}))
            return true;
        Halvo::TQ::Warning(tqUpgrade, 0, TQ_FILE_NAME, __LINE__, "onMainDownloadFinished",
                           "Upgrader.exe start error");
        const QString text = QStringLiteral("Upgrader.exe execution error");
        MainWindow::PrintToSystemLog(text);
        MainWindow::Information(text, true);
        return false;
    }
    // Downloaded files are not programs until the moment one is run.
    QFile::setPermissions(filename, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (programs.StartDetached(filename, {})) return true;
    Halvo::TQ::Warning(tqUpgrade, 0, TQ_FILE_NAME, __LINE__, "onMainDownloadFinished", "%s start error",
                       filename.toUtf8().constData());
    const QString text = QStringLiteral("Install execution error:\n") + filename;
    MainWindow::PrintToSystemLog(text);
    MainWindow::Information(text, true);
    return false;
}

void Upgrade::onMainDownloadError()
{
    EndCheck();
}

void Upgrade::EndCheck()
{
    DownloadManager::ShowAnyProgress = false;
    if (Progress)
    {
        Progress->cancel();
        Progress->deleteLater();
    }
    // Deferred because EndCheck runs inside slots called by the download manager, which the
    // destructor deletes; deleting at once would destroy the sender in the middle of its signal.
    deleteLater();
    // Cleared at once rather than in the destructor, so that a new check can start before this
    // object is gone. The comparison keeps a check that is not the registered one from clearing
    // another's entry.
    if (MainWindow::TqUpgrader == this) MainWindow::TqUpgrader = nullptr;
}

void Upgrade::ScheduleNextCheck(int seconds)
{
    PrefGlobal::NextUpgradeCheckDateTime() = QDateTime::currentDateTime().addSecs(seconds);
    PrefGlobal::Save();
}

// For "2.1" the loop puts 2 at bit 48 and 1 at bit 32, giving 0x0002000100000000.
bool Upgrade::ParseVersion(const QByteArray& text, uint64_t& packed)
{
    packed = 0;
    int begin = 0;
    int end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    uint64_t result = 0;
    int numbers = 0;
    int p = begin;
    while (true)
    {
        uint32_t value = 0;
        const int first = p;
        while (p < end && text[p] >= '0' && text[p] <= '9')
        {
            value = value * 10 + static_cast<uint32_t>(text[p] - '0');
            // Tested after each digit, so value never exceeds 655359 and cannot overflow, however
            // long the run of digits.
            if (value > 0xFFFF) return false;
            ++p;
        }
        // No digit at this place means an empty text, a leading or trailing dot, or two dots in a
        // row; a fifth number is refused as well.
        if (p == first || ++numbers > 4) return false;
        result |= static_cast<uint64_t>(value) << (16 * (4 - numbers));
        if (p == end) break;
        if (text[p] != '.') return false;
        ++p;
    }
    packed = result;
    return true;
}

// Null and malformed texts give 0, which a caller cannot tell from a real version of 0.
uint64_t Upgrade::GetVersionInfo(const char* text)
{
    uint64_t packed = 0;
    ParseVersion(QByteArray(text ? text : ""), packed);
    return packed;
}

// Nothing in a package on this platform carries its version.
uint64_t Upgrade::FileVersion(const char*)
{
    return 0;
}

// Always writes four numbers, so a version read from "2.1" is shown as 2.1.0.0.
QString Upgrade::VersionText(uint64_t packed)
{
    return QString::asprintf("%d.%d.%d.%d", static_cast<int>(packed >> 48),
                             static_cast<int>((packed >> 32) & 0xFFFF),
                             static_cast<int>((packed >> 16) & 0xFFFF), static_cast<int>(packed & 0xFFFF));
}

// The limit counts input bytes: an escaped byte takes up to four characters, so the result may
// reach 256.
QString Upgrade::VersionTextForLog(const QByteArray& text)
{
    QString shown;
    for (int i = 0; i < text.size() && i < LogTextBytes; ++i)
    {
        // Without the unsigned cast a byte such as 0xC3 could be negative and be printed with
        // extra leading digits instead of as \xC3.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
            shown += QLatin1String("\\n");
        else if (c == '\r')
            shown += QLatin1String("\\r");
        else if (c == '\t')
            shown += QLatin1String("\\t");
        else if (c < 0x20 || c >= 0x7F)
            shown += QString::asprintf("\\x%02X", c);
        else
            shown += QLatin1Char(static_cast<char>(c));
    }
    return shown;
}
