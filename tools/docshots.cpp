// docshots: pictures of documents in the window, for a look at what it
// draws. Run under a virtual screen (xvfb-run -s "-screen 0 1600x1000x24");
// the settings and sample files live in a temporary directory, the PNGs go
// to the directory given (default: the current one):
//   docs-raw.png       a raw file and a SysLog log in two tabs, the raw one in front
//   docs-syslog.png    the same with the SysLog tab in front
//   recent-menu.png    the "Recent &Files" menu after a few opens
//   progress.png       the screen during the load of a large file, the dialog up
//   list-progress.png  the same for a list file of 200,000 records
//   reopened.png       the screen after a restart that reopened a two-window layout
#include "DocLoader.h"
#include "FileTql.h"
#include "ImportGenerator.h"
#include "LoadProgressDialog.h"
#include "MainWindow.h"
#include "MessagePanels.h"
#include "MyProxyStyle.h"
#include "PrefData.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"
#include "Resources.h"
#include "TabTable.h"
#include "TearOffTabDock.h"
#include "TqGenerator.h"
#include "TqReader.h"
#include "TqTable.h"
#include "UserDialogs.h"
#include "conprint.h"
#include "ptq.h"
#include "tq.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace
{
QString docs;

// Every question answered Yes: the restart asks whether to reopen.
class YesDialogs : public UserDialogs
{
public:
    QMessageBox::StandardButton Question(QWidget*, const QString&, const QString&,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::Yes;
    }
};

QString raw(const char* name, int64_t records)
{
    const QString path = docs + "/" + name;
    TqGenOptions o;
    o.Records = records;
    o.Processes = 3;
    o.Threads = 6;
    std::string error;
    TqGenerate(QFile::encodeName(path).constData(), o, &error);
    return path;
}

QString syslog(const char* name)
{
    const QString path = docs + "/" + name;
    TqGenTextOptions o;
    o.Lines = 400;
    o.IsoDates = true;
    std::string error;
    TqGenerateSyslog(QFile::encodeName(path).constData(), o, &error);
    return path;
}

// The records of a raw file saved as a list file.
QString list(const char* name, int64_t records)
{
    const QString path = docs + "/" + name + ".tql";
    const QByteArray source = QByteArray(name) + ".tq";
    DocLoader loader(QFileInfo(raw(source.constData(), records)), DocLoader::TYPE_RAW);
    TqTable* table = loader.Load(-1);
    if (!table || !FileTql(QFile::encodeName(path).constData()).Create(*table))
        fprintf(stderr, "docshots: no list file %s\n", name);
    return path;
}

void shootProgress(MainWindow* window, const QString& big, const char* picture)
{
    auto* progress = dynamic_cast<LoadProgressDialog*>(&DocLoaderProgress::Current());
    bool shot = false;
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout,
                     [&]
                     {
                         QProgressDialog* dialog = progress ? progress->Dialog() : nullptr;
                         if (!dialog || shot || dialog->value() < 30) return;
                         shot = true;
                         shotsSave(shotsScreen(), picture);
                         dialog->findChild<QAbstractButton*>()->click();
                     });
    probe.start();
    shotsOpenDocument(window, big);
    probe.stop();
}
} // namespace

int main(int argc, char* argv[])
{
    ShotsApplication app(argc, argv, ShotsApplication::ProgramLook);
    docs = app.Root() + "/docs";
    QDir().mkpath(docs);
    YesDialogs yes;
    UserDialogs::Install(&yes);

    MainWindow* window = shotsOpenWindow();
    TabTable* first = shotsOpenDocument(window, raw("service.tq", 5000));
    shotsOpenDocument(window, syslog("messages.log"));
    window->SetTabActive(first, false);
    first->TabWidget->setCurrentWidget(first);
    shotsSettle();
    shotsSave(window->grab(), "docs-raw.png");
    TabTable* log = window->GetCurrentDockAsTabTable();
    for (TearOffTabDock* dock : window->TabDockList)
        if (auto* tab = qobject_cast<TabTable*>(dock); tab && tab != first) log = tab;
    log->TabWidget->setCurrentWidget(log);
    shotsSettle();
    shotsSave(window->grab(), "docs-syslog.png");

    TabTable* third = shotsOpenDocument(window, raw("R&D capture.tq", 300));
    QMenu* recent = window->RecentFilesMenu();
    recent->popup(window->mapToGlobal(QPoint(40, 60)));
    shotsSettle();
    shotsSave(recent->grab(), "recent-menu.png");
    recent->hide();

    shootProgress(window, raw("large.tq", 90000), "progress.png");

    // a second window for the restart to rebuild
    window->AddSecondaryTearOffDock(Qt::TopDockWidgetArea, third, 0);
    shotsSettle();
    window->close();
    shotsSettle();
    PrefGlobal::Save();
    delete window;
    window = shotsOpenWindow();
    shotsSettle();
    shotsSave(shotsScreen(), "reopened.png");
    shootProgress(window, list("saved", 200000), "list-progress.png");
    delete window;
    UserDialogs::Install(nullptr);
    Halvo::TQ::End();
    Halvo::PTQ::End();
    return 0;
}
