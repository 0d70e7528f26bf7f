#pragma once
// The fixture of the main-window tests: settings in a temporary home and
// program directory, the scripted user interface installed, any toolkit
// warning a failure, and fake document tabs that record what the window's
// commands ask of them.

#include "MainWindow.h"
#include "TabTestPeer.h"
#include "MessagePanels.h"
#include "PrefData.h"
#include "ScriptedShell.h"
#include "TabBase.h"
#include "TabTable.h"
#include "TqTable.h"
#include "conprint.h"
#include "ptq.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

// Fails the running test on any toolkit warning ("No such slot" included),
// except the offscreen platform's own notes.
class ToolkitWarningsFail
{
public:
    ToolkitWarningsFail() { Previous = qInstallMessageHandler(&Handler); }
    ~ToolkitWarningsFail() { qInstallMessageHandler(Previous); }

private:
    static void Handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtDebugMsg || type == QtInfoMsg) return;
        if (text.contains(QLatin1String("propagateSizeHints")) ||
            text.contains(QLatin1String("XDG_RUNTIME_DIR")))
            return;
        ADD_FAILURE() << "toolkit warning: " << text.toStdString();
    }
    QtMessageHandler Previous = nullptr;
};

// A document tab that records the operations the main window forwards.
class FakeTab : public TabBase
{
public:
    explicit FakeTab(const char* title, int graphRole = 0)
        : TabBase(new TqTable(nullptr, title, prefTqTable), nullptr, nullptr)
    {
        TabTestPeer::SetGraphRole(*this, graphRole);
        setWindowTitle(QString::fromUtf8(title));
    }

    QStringList Calls;

    void MakeNextStopPos(int kind) override { Calls << QStringLiteral("MakeNextStopPos(%1)").arg(kind); }
    void MakePrevStopPos(int kind) override { Calls << QStringLiteral("MakePrevStopPos(%1)").arg(kind); }
    void RowsCopy() override { Calls << QStringLiteral("RowsCopy"); }
    void RowsPaste() override { Calls << QStringLiteral("RowsPaste"); }
    void RowsDelete() override { Calls << QStringLiteral("RowsDelete"); }
    void JumpToEnd() override { Calls << QStringLiteral("JumpToEnd"); }
    void BookmarkCurrentOnOff() override { Calls << QStringLiteral("BookmarkCurrentOnOff"); }
    void Go1StepBack() override { Calls << QStringLiteral("Go1StepBack"); }
    void RecalculatePressedButtons() override { Calls << QStringLiteral("RecalculatePressedButtons"); }
    void Save() override { Calls << QStringLiteral("Save"); }
    void SaveAs() override { Calls << QStringLiteral("SaveAs"); }
};

class WindowFixture : public ::testing::Test
{
protected:
    QTemporaryDir Root;
    QString Home;
    QString App;
    ToolkitWarningsFail Warnings;
    ScriptedShell Shell;
    MainWindow* Window = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        Home = Root.path() + "/home";
        App = Root.path() + "/app";
        for (const QString& dir : {Home, App, Root.path() + "/tmp"})
            ASSERT_TRUE(QDir().mkpath(dir));
        qputenv("HOME", QFile::encodeName(Home));
        qputenv("TMPDIR", QFile::encodeName(Root.path() + "/tmp"));
        PrefGlobal::SetProgramDirectory(App);
    }

    // Loads the settings (from `ini` when given) and builds the window as the
    // start-up does.
    void Start(const QByteArray& ini = QByteArray())
    {
        if (!ini.isEmpty())
        {
            QFile file(App + "/Vantrel.ini");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(ini);
        }
        MainWindow::Init();
        Window = new MainWindow(qApp);
        Window->ShowAllWindows();
    }

    void TearDown() override
    {
        delete Window;
        Window = nullptr;
        PrefGlobal::Reset();
        Halvo::conpSetSink(nullptr);
        if (Halvo::PTQ::ArrayPtq[Halvo::PTQ::ID_FILE]) Halvo::PTQ::Init(nullptr);
    }

    // A table tab of `rows` records placed in the main window and made
    // current, its panels built.
    TabTable* AddTableTab(int rows)
    {
        auto* table = new TqTable(nullptr, "doc", prefTqTable);
        for (int i = 0; i < rows; ++i)
            table->NewRecord()->ProcessLine4Client(false);
        auto* tab = new TabTable(table, nullptr, nullptr);
        tab->SetSourceKind(-2);
        tab->PostConstruct();
        Window->AddTearOffDock(Qt::TopDockWidgetArea, tab, 0);
        Window->SetTabActive(tab, false);
        return tab;
    }

    // A fake tab placed in the main window and made current.
    FakeTab* AddTab(const char* title, int graphRole = 0)
    {
        auto* tab = new FakeTab(title, graphRole);
        Window->AddTearOffDock(Qt::TopDockWidgetArea, tab, 0);
        Window->SetTabActive(tab, false);
        return tab;
    }
};
