#pragma once
// The fixture of the document-opening tests: the window fixture with the
// per-user settings (the recent list) in the temporary home, a directory of
// generated files, and lookups of the document tabs.

#include "DocLoader.h"
#include "FileTql.h"
#include "MainwinFixture.h"
#include "TabTable.h"
#include "ImportGenerator.h"
#include "TqGenerator.h"
#include "SystemLogPlainText.h"
#include "WindowFixture.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTest>

#include <functional>

class OpenDocsFixture : public WindowFixture
{
protected:
    QString Docs;

    void SetUp() override
    {
        WindowFixture::SetUp();
        QCoreApplication::setOrganizationName(QStringLiteral("Tessory"));
        QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Home + "/.config");
        QSettings().clear();
        Docs = Root.path() + "/docs";
        ASSERT_TRUE(QDir().mkpath(Docs));
        MainWindow::DoNotAddFileToRecent = false;
    }

    void TearDown() override
    {
        QSettings().clear();
        WindowFixture::TearDown();
    }

    // A raw trace file of `records` records in Docs (or below it).
    QString Raw(const QString& name, int records = 20)
    {
        const QString path = Docs + "/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        TqGenOptions o;
        o.Records = records;
        std::string error;
        EXPECT_TRUE(TqGenerate(QFile::encodeName(path).constData(), o, &error)) << error;
        return path;
    }

    QString Syslog(const QString& name, int lines = 20)
    {
        const QString path = Docs + "/" + name;
        TqGenTextOptions o;
        o.Lines = lines;
        std::string error;
        EXPECT_TRUE(TqGenerateSyslog(QFile::encodeName(path).constData(), o, &error)) << error;
        return path;
    }

    // A list file holding the records of a raw file; marks, when given,
    // puts its filter, bookmarks and selections on the table first.
    QString List(const QString& name, int records = 20, const std::function<void(TqTable&)>& marks = nullptr)
    {
        const QString raw = Raw(name + ".tq", records);
        std::unique_ptr<DocLoader> loader(LoadDocument(raw, DocLoader::TYPE_RAW, -1));
        EXPECT_NE(nullptr, loader);
        if (loader && marks) marks(*loader->Table());
        const QString path = Docs + "/" + name + ".tql";
        FileTql writer(QFile::encodeName(path).constData());
        EXPECT_TRUE(loader && writer.Create(*loader->Table()));
        return path;
    }

    // The System Log's lines: the window's panels take the messages.
    static QStringList SystemLog()
    {
        return MessagePanels::TxeditSystem ? MessagePanels::TxeditSystem->toPlainText().split('\n')
                                           : QStringList();
    }
    static bool Logged(const QString& part) { return !SystemLog().filter(part).isEmpty(); }

    // The next message box, a warning, is acknowledged.
    void ExpectWarning() { Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning); }

    static QStringList RecentList() { return QSettings().value("recentFileList").toStringList(); }

    QList<TabTable*> Documents() const
    {
        QList<TabTable*> tabs;
        for (TearOffTabDock* dock : Window->TabDockList)
            if (auto* tab = qobject_cast<TabTable*>(dock)) tabs << tab;
        return tabs;
    }

    QStringList Titles() const
    {
        QStringList titles;
        for (TabTable* tab : Documents())
            titles << tab->windowTitle();
        return titles;
    }

    // Lets a drop's timer fire and the drop be opened: the drop is pending
    // from the drop event until the timer's turn opens it, however late that
    // comes on a loaded machine.
    void WaitForDrop()
    {
        ASSERT_TRUE(Window->Incoming().HasPendingDrop()) << "nothing was dropped";
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Window->Incoming().HasPendingDrop(); }, 60000))
            << "the drop was never opened";
    }
};
