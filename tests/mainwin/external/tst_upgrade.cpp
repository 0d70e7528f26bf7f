/*
 * Runs the update check against a local HTTP server and watches what it asks for, shows, logs and
 * starts. A check fetches the version file, compares it with the program's own version, downloads
 * the updater or the installer, asks the user and then starts the package and quits; the tests
 * stop it at different points on this path. A test first sets the server's routes and queues the
 * answers to the expected boxes, then runs the check and reads the recorded requests, boxes, log
 * entries, trace lines and program starts. The first tests need no server: they cover the version
 * texts and the rule for package addresses.
 */
#include "ComActionId.h"
#include "DownloadManager.h"
#include "ExternalFixture.h"

#include <QFileInfo>
#include <QTcpServer>

namespace
{
constexpr const char* UpToDate = "W:The version is up to date";
constexpr const char* SiteFailed = "W:Connect to the application site failed";
constexpr const char* WrongPackage = "W:Incorrect version number: 0.0.0.0";
constexpr const char* ConnectError = "W:An error occurred when connecting to the upgrade site";
const QString Updater = QStringLiteral("/downloads/Vantrel.exe");
const QString Installer = QStringLiteral("/downloads/vantrel_inst.exe");

// Seconds from now to the next automatic check.
qint64 secondsToNextCheck()
{
    // Positive while the check lies in the future. The clock is read anew at each call, so callers
    // compare with a tolerance.
    return QDateTime::currentDateTime().secsTo(PrefGlobal::NextUpgradeCheckDateTime());
}

// Adds nothing to the base fixture; it gives the tests below their suite name.
class UpdateCheck : public UpdateFixture
{
};
} // namespace

TEST(VersionText, ParsesOneToFourNumbersAndNothingElse)
{
    struct Case
    {
        QByteArray Text;
        bool Ok;
        uint64_t Packed;
    };
    // Each number takes 16 bits, the first one highest, and missing numbers count as 0: 2.1.4002.1
    // becomes 0002 0001 0FA2 0001 and 2.1.5000 becomes 0002 0001 1388 0000. Blanks and line ends
    // around the text are dropped, but a blank inside it is an error. 65535 is the largest number
    // that fits, so 70000 fails instead of spilling into its neighbour. The explicit length of 15
    // keeps the bytes after the NUL, which must make the text invalid.
    const Case cases[] = {
        {"2.1.4002.1", true, 0x000200010FA20001ULL},
        {"2.1.5000", true, 0x0002000113880000ULL},
        {" 2.2.0.0\r\n", true, 0x0002000200000000ULL},
        {"7", true, 0x0007000000000000ULL},
        {"65535.65535.65535.65535\n", true, 0xFFFFFFFFFFFFFFFFULL},
        {"", false, 0},
        {"\n", false, 0},
        {"2.1.70000.0", false, 0},
        {"1.2.3.4.5", false, 0},
        {"1..2", false, 0},
        {"1.2.", false, 0},
        {"-1.2", false, 0},
        {"2.1 .4", false, 0},
        {"<html><body>2.2.0.0</body></html>", false, 0},
        {QByteArray("2.2.0.0\0garbage", 15), false, 0},
    };
    for (const Case& c : cases)
    {
        // Starts at a value that no case expects, so a failed parse has to set 0 and cannot simply
        // leave the variable alone.
        uint64_t packed = 1;
        EXPECT_EQ(c.Ok, Upgrade::ParseVersion(c.Text, packed)) << c.Text.toStdString();
        EXPECT_EQ(c.Packed, packed) << c.Text.toStdString();
    }
    EXPECT_EQ(0x0002000113880000ULL, Upgrade::GetVersionInfo("2.1.5000"));
    // The program's own version in this build. The version files in the tests below are chosen
    // relative to it.
    EXPECT_EQ("2.1.4002.1", Upgrade::VersionText(Upgrade::OwnVersion));
}

TEST(VersionText, LogFormIsShortAndEscaped)
{
    // Bytes outside printable ASCII are written one by one in hexadecimal, so the two UTF-8 bytes
    // of one letter give two escapes, and a line break from the server cannot start a new log
    // line.
    EXPECT_EQ("a\\nb\\r\\t\\x01\\xC3\\xA9", Upgrade::VersionTextForLog("a\nb\r\t\x01\xC3\xA9"));
    // A thousand bytes are cut to 64, so a whole web page sent in place of a version does not fill
    // the log.
    EXPECT_EQ(64, Upgrade::VersionTextForLog(QByteArray(1000, 'x')).size());
}

// The program's rule: only https, for the first address and for redirects.
TEST(PackageSource, OnlyHttpsIsAllowed)
{
    // The program's own rule is tested here, not the one of the fixture, which lets the local
    // server pass.
    ExternalPrograms real;
    EXPECT_TRUE(real.IsAllowedPackageSource(QUrl("https://example.com/downloads/Vantrel.exe")));
    EXPECT_FALSE(real.IsAllowedPackageSource(QUrl("http://example.com/downloads/Vantrel.exe")));
    // Resolving an absolute address against another one gives the absolute address, so this is the
    // http address that such a redirect leads to.
    const QUrl redirected =
        QUrl("https://example.com/downloads/Vantrel.exe").resolved(QUrl("http://example.com/x.exe"));
    EXPECT_FALSE(real.IsAllowedPackageSource(redirected));
    EXPECT_FALSE(real.IsAllowedPackageSource(QUrl("ftp://example.com/x.exe")));
    // The scheme is right but there is no host, which is refused as well.
    EXPECT_FALSE(real.IsAllowedPackageSource(QUrl("https:///x.exe")));
    const QString address = real.UpdateServerAddress();
    EXPECT_TRUE(address.startsWith("https://")) << address.toStdString();
    // The file names are appended straight to this address, so it has to end with the slash.
    EXPECT_TRUE(address.endsWith("/downloads/")) << address.toStdString();
}

TEST_F(UpdateCheck, OutcomeOfVersionFiles)
{
    struct Case
    {
        const char* Name;
        QByteArray Version;
        // 0 leaves the choice to the versions; 2 asks for the updater and 3 for the installer,
        // whatever the version file says.
        int Force;
        QStringList Packages;
        QStringList Boxes;
        QString LogLine; // a System Log entry that starts so
        QString TraceLine;
    };
    const QString question3 = "Q:New version 3.0.0.0 available.\nTo upgrade?";
    const QList<Case> cases = {
        {"current", "2.1.4002.1", 0, {}, {UpToDate}, {}, {}},
        {"newer build", "2.1.4002.2\n", 0, {Updater}, {WrongPackage}, WrongPackage + 2, {}},
        {"newer minor", "2.2.0.0", 0, {Updater}, {WrongPackage}, {}, {}},
        {"newer major", "3.0.0.0", 0, {Installer}, {question3}, {}, {}},
        {"three numbers", "2.1.5000", 0, {Updater}, {WrongPackage}, {}, "Version found 2.1.5000"},
        {"empty", "", 0, {}, {SiteFailed}, {}, "Version file error"},
        {"html page",
         "<html><body>Moved</body></html>\n",
         0,
         {},
         {SiteFailed},
         "Incorrect version number: <html><body>Moved</body></html>\\n",
         "Version file error"},
        {"number too large", "2.1.70000.0", 0, {}, {SiteFailed}, "Incorrect version number: 2.1.70000.0", {}},
        {"5 KB body", QByteArray(5 * 1024, '1'), 0, {}, {SiteFailed}, {}, "Download stopped after"},
        {"forced installer",
         "2.1.4002.1",
         3,
         {Installer},
         {"Q:New version 2.1.4002.1 available.\nTo upgrade?"},
         {},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The cases share one fixture, so the records of the previous case are emptied before the
        // next check.
        Server.Requests.clear();
        Shell.Boxes.clear();
        Shell.SystemLog.clear();
        Trace.Lines.clear();
        Server.SetBody("/downloads/version", c.Version);
        PrefGlobal::ForceUpgradeFromGui = c.Force;
        // One answer for each expected box, in the same order. Questions get No, so no package is
        // started.
        for (const QString& box : c.Boxes)
            Shell.Answers << ScriptedAnswer(box.startsWith("Q:") ? QMessageBox::No : QMessageBox::Ok);
        ASSERT_TRUE(RunCheck());
        EXPECT_EQ(c.Packages, PackageRequests());
        EXPECT_EQ(c.Boxes, Shell.Boxes);
        if (!c.LogLine.isEmpty())
        {
            EXPECT_FALSE(Shell.SystemLog.filter(c.LogLine).isEmpty())
                << Shell.SystemLog.join('|').toStdString();
        }
        if (!c.TraceLine.isEmpty())
        {
            EXPECT_FALSE(Trace.With(c.TraceLine).isEmpty());
        }
        // A download stopped for its size must not be reported as if the user had cancelled it.
        EXPECT_TRUE(Trace.With("Aborted by user").isEmpty());
        // The flag is static and would carry over into the next check if it stayed set.
        EXPECT_FALSE(DownloadManager::ShowAnyProgress);
        EXPECT_TRUE(Programs.Starts.isEmpty());
        EXPECT_TRUE(QDir(PrefGlobal::TempFileDirectory).entryList(QDir::Files).isEmpty())
            << "nothing left behind";
    }
}

TEST_F(UpdateCheck, ServerTroublesEndTheCheckWithTheConnectionError)
{
    // Port 0 lets the system pick a free port. Closing the listener again leaves an address on
    // which nobody listens, so a connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/downloads/").arg(closed.serverPort());
    closed.close();
    LoopbackRoute midway;
    midway.Type = LoopbackRoute::Kind::CloseMidway;
    midway.Body = QByteArray(200 * 1024, 'p');

    struct Case
    {
        const char* Name;
        std::function<void()> Arrange;
        // How often the version file is requested: 0 when the connection is refused, and one more
        // than the permitted redirects in a loop, because the first request is not itself a
        // redirect.
        int VersionRequests;
    };
    // The order matters, since a case changes only what it needs and the rest stays as the case
    // before left it.
    const QList<Case> cases = {
        {"404", [&] { Server.SetBody("/downloads/version", "gone", 404); }, 1},
        {"refused connection", [&] { Programs.Server = refused; }, 0},
        {"redirect loop",
         [&]
         {
             // Puts back the server address that the refused connection case replaced; the cases
             // after this one need it too.
             Programs.Server = Server.Base() + "/downloads/";
             Server.SetRedirect("/downloads/version", "/downloads/version");
         },
         1 + DownloadManager::MaxRedirects},
        {"closed mid-body",
         [&]
         {
             LoopbackRoute half;
             half.Type = LoopbackRoute::Kind::CloseMidway;
             // This part of the body is by itself a valid version, equal to the program's own. If
             // the broken transfer were accepted, the box would say that the version is up to
             // date.
             half.Body = "2.1.4002.1";
             Server.Set("/downloads/version", half);
         },
         1},
        {"package closed mid-body",
         [&]
         {
             // A whole version file again, with a new major number, so that the check gets as far
             // as the installer and fails there.
             Server.SetBody("/downloads/version", "3.0.0.0");
             Server.Set(Installer, midway);
         },
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Shell.Boxes.clear();
        Shell.SystemLog.clear();
        Server.Requests.clear();
        c.Arrange();
        Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
        ASSERT_TRUE(RunCheck());
        EXPECT_EQ(QStringList{ConnectError}, Shell.Boxes);
        // The list is searched for an entry equal to the whole text, without the box letter.
        EXPECT_TRUE(Shell.SystemLog.contains(QString(ConnectError).mid(2)));
        EXPECT_EQ(c.VersionRequests, Server.Requests.count("/downloads/version"));
        EXPECT_TRUE(Programs.Starts.isEmpty());
    }
}

TEST_F(UpdateCheck, OneRedirectIsFollowed)
{
    Server.SetRedirect("/downloads/version", "/elsewhere/version");
    Server.SetBody("/elsewhere/version", "2.1.4002.1");
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    ASSERT_TRUE(RunCheck());
    // The second request goes to the new path on the same server, since the redirect gives only a
    // path. The box below shows that the version found there is the one used.
    EXPECT_EQ((QStringList{"/downloads/version", "/elsewhere/version"}), Server.Requests);
    EXPECT_EQ(QStringList{UpToDate}, Shell.Boxes);
}

TEST_F(UpdateCheck, PackagesComeOnlyFromAllowedSources)
{
    Server.SetBody("/downloads/version", "3.0.0.0");
    // A redirect away from the allowed source, as from https to http.
    const QByteArray away =
        QStringLiteral("http://localhost:%1%2").arg(Server.Port()).arg(Installer).toUtf8();
    // The address leads to the same server under another host name, so a redirect that was
    // followed would show up as a second request for the installer.
    Server.SetRedirect(Installer, away);
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    ASSERT_TRUE(RunCheck());
    EXPECT_EQ(QStringList{Installer}, PackageRequests()) << "the redirect is not followed";
    ASSERT_EQ(1, Shell.Boxes.size());
    // The box and the log name the refused address, so the user can see where the package would
    // have come from.
    EXPECT_TRUE(Shell.Boxes[0].contains(QString::fromUtf8(away))) << Shell.Boxes[0].toStdString();
    EXPECT_FALSE(Shell.SystemLog.filter(QString::fromUtf8(away)).isEmpty());

    // A package address that is not allowed is refused before any byte.
    Programs.AllowedBase.clear();
    Shell.Boxes.clear();
    Server.Requests.clear();
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    ASSERT_TRUE(RunCheck());
    // The version file is still fetched, since the rule concerns packages; the installer is never
    // requested.
    EXPECT_EQ(QStringList{"/downloads/version"}, Server.Requests);
    ASSERT_EQ(1, Shell.Boxes.size());
    EXPECT_TRUE(Shell.Boxes[0].contains(Server.Base() + Installer)) << Shell.Boxes[0].toStdString();
    EXPECT_TRUE(Programs.Starts.isEmpty());
}

TEST_F(UpdateCheck, CancelDuringThePackageDownload)
{
    Server.SetBody("/downloads/version", "3.0.0.0");
    LoopbackRoute slow;
    slow.Type = LoopbackRoute::Kind::Slow;
    // Large enough that the download is still running when the test cancels it.
    slow.SlowSize = 50 * 1024 * 1024;
    Server.Set(Installer, slow);
    // The command returns while the check goes on, which leaves the test free to look at the
    // progress dialog and to cancel.
    Window->Action(CheckForUpdatesCommand)->trigger();
    // More than 1 MiB sent means that the cancel comes in the middle of the package and not before
    // its first bytes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.SlowSent > 1024 * 1024; }, 20000));
    QProgressDialog* progress = MainWindow::TqUpgrader->ProgressDialog();
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ("Update progress", progress->windowTitle());
    EXPECT_EQ("Downloading new version package", progress->labelText());
    EXPECT_EQ(250, progress->width());
    // Emitted directly, as the dialog does when its Cancel button is pressed.
    emit progress->canceled();
    // The pointer is null again once the check has ended; the dialog taken from it must not be
    // used after that.
    ASSERT_TRUE(QTest::qWaitFor([] { return MainWindow::TqUpgrader == nullptr; }, 10000));
    flush();
    EXPECT_FALSE(Trace.With("Download failed: Aborted by user").isEmpty());
    // The user's own cancel needs no message, and the partly loaded package must not stay on the
    // disk.
    EXPECT_TRUE(Shell.Boxes.isEmpty());
    EXPECT_FALSE(QFile::exists(PrefGlobal::TempFileDirectory + "vantrel_inst.exe"));
}

// Also a server that never answers: the user's Cancel ends the check.
TEST_F(UpdateCheck, TheCommandAgainOnlyShowsTheRunningCheck)
{
    LoopbackRoute silent;
    // Holds the check at its first step for as long as the test needs.
    silent.Type = LoopbackRoute::Kind::NoAnswer;
    Server.Set("/downloads/version", silent);
    Window->Action(CheckForUpdatesCommand)->trigger();
    Upgrade* running = MainWindow::TqUpgrader;
    ASSERT_TRUE(running);
    QProgressDialog* progress = running->ProgressDialog();
    EXPECT_EQ("Connecting to the Internet", progress->labelText());
    // The first request has to be recorded before the command is given again, so that a second one
    // would be noticed below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.Requests.size() == 1; }, 10000));
    // Hidden on purpose: only if the second command shows the dialog again can it be visible
    // below.
    progress->hide();
    Window->Action(CheckForUpdatesCommand)->trigger();
    EXPECT_EQ(running, MainWindow::TqUpgrader);
    EXPECT_TRUE(progress->isVisible());
    emit progress->canceled();
    ASSERT_TRUE(QTest::qWaitFor([] { return MainWindow::TqUpgrader == nullptr; }, 10000));
    EXPECT_EQ(QStringList{"/downloads/version"}, Server.Requests);
    EXPECT_FALSE(Trace.With("Download failed: Aborted by user").isEmpty());
}

TEST_F(UpdateCheck, NextCheckTimes)
{
    Server.SetBody("/downloads/version", "2.1.4002.1");
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok);
    ASSERT_TRUE(RunCheck());
    // 14400 seconds are four hours. The 60 seconds of tolerance cover the time between setting the
    // date and reading it.
    EXPECT_NEAR(14400, secondsToNextCheck(), 60);

    // No to the question: no message, the next check a week ahead.
    Shell.Boxes.clear();
    Server.SetBody("/downloads/version", "3.0.0.0");
    Shell.Answers << ScriptedAnswer(QMessageBox::No, BoxKind::Question);
    ASSERT_TRUE(RunCheck());
    EXPECT_EQ(QStringList{"Q:New version 3.0.0.0 available.\nTo upgrade?"}, Shell.Boxes);
    ASSERT_FALSE(Shell.Shown.isEmpty());
    // Yes is the default button of the question, although the script answers No.
    EXPECT_EQ(QMessageBox::Yes, Shell.Shown.last().DefaultButton);
    // 604800 seconds are 7 days of 86400 seconds.
    EXPECT_NEAR(604800, secondsToNextCheck(), 60);
    QFile ini(App + "/Vantrel.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Only the day is compared here, written as day, month and year.
    EXPECT_TRUE(ini.readAll().contains(
        "NextUpgradeCheck=" + PrefGlobal::NextUpgradeCheckDateTime().toString("dd.MM.yyyy").toUtf8()));
    EXPECT_EQ(0, Quits);
}

TEST_F(UpdateCheck, YesWithAChangedDocumentThenCancel)
{
    FakeTab* tab = AddTab("changed");
    tab->RecordTable()->Changed = true;
    Server.SetBody("/downloads/version", "3.0.0.0");
    // In the order of the boxes: Yes to the upgrade, Cancel to the question about the changed
    // document, Ok to the message that follows.
    Shell.Answers << ScriptedAnswer(QMessageBox::Yes, BoxKind::Question)
                  << ScriptedAnswer(QMessageBox::Cancel, BoxKind::Question)
                  << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    ASSERT_TRUE(RunCheck());
    ASSERT_EQ(3, Shell.Boxes.size());
    EXPECT_TRUE(Shell.Boxes[1].contains("changed"));
    EXPECT_EQ("W:Upgrade interrupted by user", Shell.Boxes[2]);
    EXPECT_TRUE(Shell.SystemLog.contains("Upgrade interrupted by user"));
    // The question about the document comes before the start, so a cancel there leaves nothing
    // running and the program open.
    EXPECT_TRUE(Programs.Starts.isEmpty());
    EXPECT_EQ(0, Quits);
}

// Reached with a forced updater and an empty version file: both versions 0.
TEST_F(UpdateCheck, YesStartsTheUpdaterUnquotedAndQuits)
{
    // Without the forced updater, an empty version file ends with the warning about the site.
    PrefGlobal::ForceUpgradeFromGui = 2;
    Server.SetBody("/downloads/version", "");
    Shell.Answers << ScriptedAnswer(QMessageBox::Yes, BoxKind::Question);
    ASSERT_TRUE(RunCheck());
    const QString package = PrefGlobal::TempFileDirectory + "Vantrel.exe";
    EXPECT_EQ(QStringList{"Q:New version 0.0.0.0 available.\nTo upgrade?"}, Shell.Boxes);
    // The record joins the program and its arguments with a bar. The package and the settings file
    // are two arguments without quotation marks, so a path with blanks still arrives as one
    // argument.
    EXPECT_EQ(QStringList{PrefGlobal::ProgrammStartPath + "/Upgrader.exe|" + package + "|" +
                          QFile::decodeName(PrefGlobal::IniFilePath)},
              Programs.Starts);
    EXPECT_TRUE(Shell.SystemLog.contains("About to run new exe: " + package));
    EXPECT_EQ(1, Quits);
    QFile file(package);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ("updater package", file.readAll());
    // The owner may read and write; the mask also proves that the owner's execute bit and the read
    // bits of group and others are off. The updater package is handed to Upgrader.exe and not run
    // itself.
    EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner,
              file.permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST_F(UpdateCheck, StartFailuresKeepTheProgramRunning)
{
    // The start is still recorded but reports a failure.
    Programs.StartAnswer = false;
    Server.SetBody("/downloads/version", "");
    for (int force : {2, 3})
    {
        SCOPED_TRACE(force);
        PrefGlobal::ForceUpgradeFromGui = force;
        Shell.Boxes.clear();
        Programs.Starts.clear();
        Shell.Answers << ScriptedAnswer(QMessageBox::Yes, BoxKind::Question)
                      << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
        ASSERT_TRUE(RunCheck());
        const QString package =
            PrefGlobal::TempFileDirectory + (force == 2 ? "Vantrel.exe" : "vantrel_inst.exe");
        // The first message names the helper program, since that is what failed to start; the
        // second names the downloaded installer, which is run directly.
        const QString message = force == 2 ? QStringLiteral("Upgrader.exe execution error")
                                           : "Install execution error:\n" + package;
        ASSERT_EQ(2, Shell.Boxes.size());
        EXPECT_EQ("W:" + message, Shell.Boxes[1]);
        EXPECT_TRUE(Shell.SystemLog.contains(message));
        // One attempt only: a failed start is not repeated.
        ASSERT_EQ(1, Programs.Starts.size());
        if (force == 3)
        {
            EXPECT_EQ(package, Programs.Starts[0]) << "the installer without arguments";
        }
    }
    // The program quits only after a successful start, so the user keeps a running program here.
    EXPECT_EQ(0, Quits);
}

TEST_F(UpdateCheck, TheInstallerIsMadeExecutableBeforeItStarts)
{
    PrefGlobal::ForceUpgradeFromGui = 3;
    Server.SetBody("/downloads/version", "");
    bool executable = false;
    Shell.Answers << ScriptedAnswer(QMessageBox::Yes, BoxKind::Question);
    ASSERT_TRUE(RunCheck());
    const QString package = PrefGlobal::TempFileDirectory + "vantrel_inst.exe";
    // The start is merely recorded, so the package is still in place and its permissions can be
    // read after the check. Unlike the updater package, the installer needs the owner's execute
    // bit.
    executable = QFileInfo(package).permissions().testFlag(QFileDevice::ExeOwner);
    EXPECT_TRUE(executable);
    EXPECT_EQ(QStringList{package}, Programs.Starts);
    EXPECT_EQ(1, Quits);
}

TEST_F(UpdateCheck, AnUnwritableTemporaryDirectory)
{
    // An ordinary file where a directory is needed. Nothing can be created below it, even for a
    // user whom permission bits would not stop.
    QFile blocker(Root.path() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PrefGlobal::TempFileDirectory = blocker.fileName() + "/tmp/";
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Information);
    ASSERT_TRUE(RunCheck());
    ASSERT_EQ(1, Shell.Boxes.size());
    // The reason after the colon comes from the system and differs between platforms, so only the
    // beginning is compared.
    EXPECT_TRUE(
        Shell.Boxes[0].startsWith("I:Unable to save the file " + PrefGlobal::TempFileDirectory + "version: "))
        << Shell.Boxes[0].toStdString();
    ASSERT_FALSE(Shell.Shown.isEmpty());
    EXPECT_EQ("HTTP", Shell.Shown.last().Title);
    // The target file is opened before anything is sent, so the server sees no request at all.
    EXPECT_TRUE(Server.Requests.isEmpty());
}

// A body without a length ends when the server closes; the 4 KiB limit holds
// as well.
TEST_F(UpdateCheck, VersionFilesWithoutALength)
{
    LoopbackRoute route;
    route.Type = LoopbackRoute::Kind::NoLength;
    // The first body has 11 bytes and is a valid version; the second has 5120 and no announced
    // length, so the limit can only be noticed by counting what arrives.
    for (const QByteArray& body : {QByteArray("2.1.4002.1\n"), QByteArray(5 * 1024, '2')})
    {
        Shell.Boxes.clear();
        route.Body = body;
        Server.Set("/downloads/version", route);
        Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
        ASSERT_TRUE(RunCheck());
        EXPECT_EQ(QStringList{body.size() < 100 ? UpToDate : SiteFailed}, Shell.Boxes);
    }
}

// The program's own server address: a name that never resolves here.
TEST_F(UpdateCheck, TheBuiltInAddressUnreachableEndsWithTheConnectionError)
{
    // Null takes the fixture's programs out, so the check uses the built-in address and rules.
    ExternalPrograms::Install(nullptr);
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    ASSERT_TRUE(RunCheck());
    EXPECT_EQ(QStringList{ConnectError}, Shell.Boxes);
    EXPECT_TRUE(Window->isVisible());
    // Puts the fixture's programs back, so the rest of the test run does not use the built-in
    // ones.
    ExternalPrograms::Install(&Programs);
}
