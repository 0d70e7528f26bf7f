// Running, pausing and stopping the panel's scripts. A run is synchronous on
// the interface thread; while it is paused, the interpreter keeps the
// interface alive through ScriptPauseProcess, and the run and stop commands
// reach it from there. Stopping is a request the interpreter acts on at its
// next step, so nothing unwinds through the toolkit's event handling.
#include "ScriptPanel.h"

#include "ComActionId.h"
#include "MainWindow.h"
#include "PrefData.h"
#include "Resources.h"
#include "ScriptBase.h"
#include "ScriptRunner.h"
#include "ShellMessages.h"
#include "ShellServices.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

#include <exception>

namespace
{
enum Status
{
    Completed = 0,
    Running = 1,
    Interrupted = 2,
    StoppedAfterErrors = 3,
};

struct RunEnd
{
    ScriptRun::Outcome Outcome = ScriptRun::Outcome::Error;
    QString Error;
    int64_t Microseconds = 0;
};

// Runs `run` to its end; an interpreter that fails in a way it does not
// report itself still ends as an error, and the program goes on.
RunEnd runToEnd(ScriptRun& run)
{
    RunEnd end;
    QElapsedTimer clock;
    clock.start();
    try
    {
        end.Outcome = run.Run();
        if (end.Outcome == ScriptRun::Outcome::Error) end.Error = QString::fromStdString(run.ErrorText());
    }
    catch (const std::exception& failure)
    {
        end.Outcome = ScriptRun::Outcome::Error;
        end.Error = QStringLiteral("Interpreter failure: ") + QString::fromUtf8(failure.what());
    }
    catch (...)
    {
        end.Outcome = ScriptRun::Outcome::Error;
        end.Error = QStringLiteral("Interpreter failure");
    }
    end.Microseconds = clock.nsecsElapsed() / 1000;
    return end;
}
} // namespace

void ScriptPauseProcess()
{
    // Waiting for the next event, not polling: a paused run costs no CPU,
    // and the click that resumes or stops it is handled at once.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

ScriptEntry* ScriptPanel::CommandEntry(ScriptEntry* pressed)
{
    // Another entry's button is disabled during a run; a press that comes
    // anyway starts nothing and does not touch the run.
    if (Running) return pressed && pressed != Running ? nullptr : Running;
    if (pressed)
    {
        MainWindow::LastRunnedScriptInd = IndexOf(pressed);
        return pressed;
    }
    return Entry(MainWindow::LastRunnedScriptInd);
}

void ScriptPanel::RunCommand()
{
    Run(nullptr);
}

void ScriptPanel::StopCommand()
{
    Stop(nullptr);
}

void ScriptPanel::Run(ScriptEntry* pressed)
{
    ScriptEntry* entry = CommandEntry(pressed);
    if (!entry) return;
    switch (entry->RunState)
    {
        case ScriptEntry::Running:
            SetRunIcons(*entry, "pause");
            entry->RunState = ScriptEntry::Paused;
            Report("Script \"%1\" paused", *entry);
            entry->Run->TogglePause();
            break;
        case ScriptEntry::Paused:
            SetRunIcons(*entry, "play");
            entry->RunState = ScriptEntry::Running;
            Report("Script \"%1\" restarted", *entry);
            entry->Run->TogglePause();
            break;
        case ScriptEntry::Idle:
            Start(*entry);
            break;
    }
}

void ScriptPanel::Stop(ScriptEntry* pressed)
{
    ScriptEntry* entry = CommandEntry(pressed);
    if (!entry || !entry->Run) return;
    ShellServices::PrintToSystemLog(
        QStringLiteral("Script \"%1\" stopped").arg(PrefGlobal::Scripts[IndexOf(entry)].Name));
    entry->Run->Stop();
}

void ScriptPanel::StopForQuit()
{
    if (Running && Running->Run) Stop(Running);
}

void ScriptPanel::Start(ScriptEntry& entry)
{
    ScriptData* data = &PrefGlobal::Scripts[IndexOf(&entry)];
    ++data->Counter;
    data->DateTime = QDateTime::currentDateTime();
    data->Status = Status::Running;
    entry.Top->setData(2, Qt::DisplayRole, data->Counter);
    ShowRunRows(entry, *data);
    for (int row : {ScriptEntry::CountRow, ScriptEntry::StartRow, ScriptEntry::StatusRow})
        entry.Rows[row]->setHidden(false);
    MainWindow::WdgScript->sortItems(2, Qt::DescendingOrder);

    Running = &entry;
    Owner->Action(StopScriptCommand)->setEnabled(true);
    Owner->Action(RunScriptCommand)->setEnabled(true);
    SetRunIcons(entry, "pause");
    entry.RunState = ScriptEntry::Running;
    entry.StopButton->setEnabled(true);
    EnableOtherRunButtons(&entry, false);

    std::string reason;
    ScriptRunner* runner = ScriptRunner::Installed;
    std::unique_ptr<ScriptRun> run =
        runner ? runner->Create(QFile::encodeName(data->Path).toStdString(), reason) : nullptr;
    RunEnd end;
    if (!run)
    {
        if (!reason.empty())
            Halvo::TQ::Print(tqGui, 0, 1, "ScriptRun", "Script not created: %s", reason.c_str());
        end.Error = QStringLiteral("Script compilation error");
    }
    else
    {
        Report("Script \"%1\" started", entry);
        entry.Run = run.get();
        if (runner) runner->SetEventCallback([] { QCoreApplication::processEvents(); });
        end = runToEnd(*run);
        entry.Run = nullptr;
    }

    // Other entries may have gone meanwhile: the record is found again.
    data = &PrefGlobal::Scripts[IndexOf(&entry)];
    switch (end.Outcome)
    {
        case ScriptRun::Outcome::Completed:
            data->Status = Status::Completed;
            data->ExecTime = end.Microseconds;
            Report("Script \"%1\" finished", entry);
            break;
        case ScriptRun::Outcome::Stopped:
            data->Status = Status::Interrupted;
            data->ExecTime = 0;
            Report("Script \"%1\" stopped by user", entry);
            break;
        case ScriptRun::Outcome::Error:
            data->Status = Status::StoppedAfterErrors;
            ShellServices::PrintToSystemLog(end.Error);
            ShellServices::Information(end.Error, true);
            Report("Script \"%1\" finished with error: \"%2\"", entry, end.Error);
            break;
    }
    data = &PrefGlobal::Scripts[IndexOf(&entry)];
    ShowRunRows(entry, *data);
    entry.Rows[ScriptEntry::TimeRow]->setHidden(false);
    entry.Rows[ScriptEntry::StatusRow]->setHidden(false);
    Running = nullptr;
    SetRunIcons(entry, "play");
    entry.RunState = ScriptEntry::Idle;
    entry.StopButton->setEnabled(false);
    EnableOtherRunButtons(nullptr, true);
    ApplyCommandRule();
}

void ScriptPanel::SetRunIcons(ScriptEntry& entry, const char* icon)
{
    QAction* run = Owner->Action(RunScriptCommand);
    run->setIcon(Resources::GetIcon(icon, Resources::ImageExt));
    entry.RunButton->setIcon(run->icon());
}

void ScriptPanel::EnableOtherRunButtons(const ScriptEntry* running, bool enabled)
{
    for (const auto& entry : Entries)
        if (entry.get() != running) entry->RunButton->setEnabled(enabled);
}

void ScriptPanel::Report(const char* format, const ScriptEntry& entry, const QString& extra)
{
    const int index = IndexOf(&entry);
    const QString name = index < 0 ? QString() : PrefGlobal::Scripts[index].Name;
    const QString pattern = QString::fromUtf8(format);
    // One substitution pass, so a name holding "%2" stays as it is.
    const QString text = extra.isNull() ? pattern.arg(name) : pattern.arg(name, extra);
    ShellServices::PrintToSystemLog(text);
    ShellServices::PrintToStatusBar(text, false);
}
