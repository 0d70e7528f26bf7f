// The program's start-up and shut-down in a child process of its own, with
// its home and program directory in a temporary directory.
#include "TqGenerator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
struct ProbeRun
{
    int ExitCode = -1;
    QString Output;
};

// Runs the start-up probe from `appDir` (its program directory) with `home`,
// started in `workDir` (the program directory when empty) with `arguments`.
ProbeRun startAndClose(const QString& appDir, const QString& home, const QStringList& arguments = {},
                       const QString& workDir = {})
{
    const QString probe = appDir + "/vantrel";
    QFile::remove(probe);
    EXPECT_TRUE(QFile::copy(STARTPROBE_PATH, probe));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workDir.isEmpty() ? appDir : workDir);
    process.start(probe, arguments);
    ProbeRun run;
    if (!process.waitForFinished(120000)) return run;
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.Output = QString::fromUtf8(process.readAllStandardOutput());
    return run;
}

QStringList dumpTrace(const QString& path)
{
    QProcess dump;
    dump.start(TQDUMP_PATH, {path});
    EXPECT_TRUE(dump.waitForFinished(60000));
    return QString::fromUtf8(dump.readAllStandardOutput()).split('\n');
}

// A home and a program directory of their own, under one temporary root.
struct ProbeDirs
{
    QTemporaryDir Root;
    QString App = Root.path() + "/app";
    QString Home = Root.path() + "/home";
    bool Made() { return Root.isValid() && QDir().mkpath(App) && QDir().mkpath(Home); }
};

// The FLAGS column of a dumped record.
uint32_t flagsOf(const QString& line)
{
    return line.section('\t', 4, 4).toUInt(nullptr, 16);
}

// The first line of the dump that contains `text` at or after `from`, or -1.
int findFrom(const QStringList& lines, const QString& text, int from)
{
    for (int i = from; i < lines.size(); ++i)
        if (lines[i].contains(text)) return i;
    return -1;
}
} // namespace

TEST(StartStop, StartsShowsClosesAndWritesItsTrace)
{
    ProbeDirs dirs;
    ASSERT_TRUE(dirs.Made());
    const QString& app = dirs.App;
    const QString& home = dirs.Home;

    const ProbeRun run = startAndClose(app, home);
    ASSERT_EQ(0, run.ExitCode) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains("first-paint ")) << "the window was shown";
    EXPECT_TRUE(QFile::exists(app + "/Vantrel.ini")) << "the settings were written";

    const QStringList lines = dumpTrace(app + "/Vantrel.tq");
    const int started = findFrom(lines, "PROCESS STARTED:  vantrel, TID=", 0);
    ASSERT_GE(started, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(0x1500u, flagsOf(lines[started]) & 0x1500u);
    const int version = findFrom(lines, "Vantrel version: 2.1.4002 alpha, built ", started + 1);
    ASSERT_GT(version, started);
    EXPECT_EQ(0x20u, flagsOf(lines[version]) & 0x20u);
    const int mirror = findFrom(lines, "Vantrel version: 2.1.4002 alpha, built ", version + 1);
    ASSERT_GT(mirror, version) << "the System Log mirror of the version line";
    EXPECT_TRUE(lines[mirror].contains("SYSLOG"));
    const int location = findFrom(lines, "INI-file location: " + app + "/", mirror + 1);
    ASSERT_GT(location, mirror);
    EXPECT_GT(findFrom(lines, "Qt version: 5.15", location + 1), location);
}

TEST(StartStop, ASecondStartReadsTheSettingsItWrote)
{
    ProbeDirs dirs;
    ASSERT_TRUE(dirs.Made());
    const QString& app = dirs.App;
    const QString& home = dirs.Home;
    ASSERT_EQ(0, startAndClose(app, home).ExitCode);
    QFile ini(app + "/Vantrel.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray first = ini.readAll();
    EXPECT_TRUE(first.contains("SystemDock")) << "the layout holds the System Log";
    EXPECT_TRUE(first.contains("DockDebug"));
    ASSERT_EQ(0, startAndClose(app, home).ExitCode);
}

// The user names a file from the folder he is in; the settings' load moves
// the working folder to the program's own before the names are opened.
TEST(StartStop, ARelativeNameOpensTheFileWhereTheUserStartedTheProgram)
{
    ProbeDirs dirs;
    ASSERT_TRUE(dirs.Made());
    const QString work = dirs.Root.path() + "/work";
    ASSERT_TRUE(QDir().mkpath(work));
    TqGenOptions options;
    options.Records = 200;
    std::string error;
    ASSERT_TRUE(TqGenerate(QFile::encodeName(work + "/here.tq").constData(), options, &error)) << error;

    const ProbeRun run = startAndClose(dirs.App, dirs.Home, {"--first-row", "here.tq"}, work);
    EXPECT_EQ(0, run.ExitCode) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QRegularExpression("first-row [0-9]")))
        << "the file's rows were painted: " << run.Output.toStdString();
}
