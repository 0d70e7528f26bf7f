#pragma once
// The Scripts panel's tests: script files in a temporary directory, a
// settings file listing them, and a fake interpreter installed in place of
// the real one. The fake runs a given number of steps; before each it runs
// the test's hook, then polls the stop request and, while paused, calls the
// pause callback as the interpreter does.

#include "ComActionId.h"
#include "Resources.h"
#include "ScriptBase.h"
#include "ScriptPanel.h"
#include "ScriptRunner.h"
#include "WindowFixture.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <stdexcept>

struct FakeScript
{
    int Steps = 3;
    std::function<void(int step)> AtStep;
    std::string Error;
    bool Throws = false;
};

class FakeRun : public ScriptRun
{
public:
    explicit FakeRun(const FakeScript& script) : Script(script) {}

    Outcome Run() override
    {
        for (int step = 0; step < Script.Steps; ++step)
        {
            if (Script.AtStep) Script.AtStep(step);
            if (Poll()) return Outcome::Stopped;
        }
        if (Script.Throws) throw std::runtime_error("out of luck");
        if (!Script.Error.empty()) return Outcome::Error;
        return Outcome::Completed;
    }
    const std::string& ErrorText() const override { return Script.Error; }
    void TogglePause() override { PauseRequest = true; }
    bool IsPaused() const override { return Paused; }
    void Stop() override
    {
        PauseRequest = false;
        StopRequest = true;
    }

    int PauseCalls = 0;

private:
    bool Poll()
    {
        if (StopRequest) return true;
        if (!PauseRequest) return false;
        PauseRequest = false;
        Paused = true;
        while (!StopRequest && !PauseRequest)
        {
            ++PauseCalls;
            ScriptBase::ScriptPauseCallback();
        }
        Paused = false;
        PauseRequest = false;
        return StopRequest;
    }

    FakeScript Script;
    bool PauseRequest = false;
    bool StopRequest = false;
    bool Paused = false;
};

class FakeRunner : public ScriptRunner
{
public:
    // Paths for which no run is made, as for a file that does not parse.
    QStringList Unreadable;
    FakeScript Next;
    QStringList Created;

    std::unique_ptr<ScriptRun> Create(const std::string& path, std::string& reason) override
    {
        const QString name = QFile::decodeName(QByteArray::fromStdString(path));
        if (Unreadable.contains(name))
        {
            reason = "cannot be read";
            return nullptr;
        }
        Created << name;
        return std::make_unique<FakeRun>(Next);
    }
    void SetEventCallback(std::function<void()>) override {}
};

// Runs `action` from the event loop, as a click while the run waits.
inline void later(std::function<void()> action)
{
    QTimer::singleShot(0, qApp, std::move(action));
}

class ScriptFixture : public WindowFixture
{
protected:
    FakeRunner Runner;
    ScriptRunner* PreviousRunner = nullptr;
    QString Dir;

    void SetUp() override
    {
        WindowFixture::SetUp();
        Dir = Root.path() + "/scripts";
        ASSERT_TRUE(QDir().mkpath(Dir));
        PreviousRunner = ScriptRunner::Installed;
        ScriptRunner::Installed = &Runner;
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        ScriptRunner::Installed = PreviousRunner;
    }

    // The window's System Log panel takes the messages over when it is
    // built; the scripted shell takes them back, to record them.
    void Start(const QByteArray& ini = QByteArray())
    {
        WindowFixture::Start(ini);
        ShellMessages::Install(&Shell);
    }

    QString Write(const QString& name, const QByteArray& content)
    {
        const QString path = Dir + '/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Settings listing `paths` with the given counters (0 when missing).
    static QByteArray ScriptsIni(const QStringList& paths, const QList<int>& counters = {})
    {
        QByteArray ini;
        for (int i = 0; i < paths.size(); ++i)
        {
            ini += "[Script" + QByteArray::number(i) + "]\nPath=" + QFile::encodeName(paths[i]) +
                   "\nCounter=" + QByteArray::number(i < counters.size() ? counters[i] : 0) + "\n";
        }
        return ini;
    }

    // Starts the window over `count` scripts named "Tool 0", "Tool 1"...
    QStringList StartWithTools(int count, const QList<int>& counters = {})
    {
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths << Write(QStringLiteral("tool%1.js").arg(i),
                           "// Tool " + QByteArray::number(i) + "\nx = 1;\n");
        Start(ScriptsIni(paths, counters));
        return paths;
    }

    ScriptPanel& Panel() { return *Window->Scripts(); }
    ScriptEntry& Entry(int i) { return *Panel().Entry(i); }
    static ScriptData& Data(int i) { return PrefGlobal::Scripts[i]; }
    static QString RowText(ScriptEntry& entry, ScriptEntry::Row row) { return entry.Rows[row]->text(1); }
    QAction* RunCommand() { return Window->Action(RunScriptCommand); }
    QAction* StopCommand() { return Window->Action(StopScriptCommand); }
    // The System Log lines about scripts, without the error texts' own lines.
    QStringList ScriptLog() const { return Shell.SystemLog.filter(QStringLiteral("Script \"")); }
    static bool SameIcon(const QIcon& a, const char* name)
    {
        return a.pixmap(16).toImage() == Resources::GetIcon(name, Resources::ImageExt).pixmap(16).toImage();
    }
};
