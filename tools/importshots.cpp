// importshots: pictures of text imports, for a look at what they show. Run
// under a virtual screen (xvfb-run -s "-screen 0 1600x1000x24"); the settings
// and sample files live in a temporary directory, the PNGs go to the
// directory given (default: the current one):
//   stacktrace.png     a log whose stack-trace lines match no template
//   gzip-box.png       the box of a gzip-compressed log
//   errors-box.png     the "Too many errors" box with the first bad line
//   testload.png       the import editor's test load naming the bad column
//   csv-levels.png     a CSV file without a LEVEL column
//   cr-lines.png       a CSV file whose lines end in CR alone, one of them
//                      cut at the line limit: its rows and the System Log
#include "ImportDialog.h"
#include "MainWindow.h"
#include "PrefData.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"
#include "TabTable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace
{
QString docs;

QString write(const char* name, const QByteArray& bytes)
{
    const QString path = docs + "/" + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
    return path;
}

// Grabs the modal window that action opens (a box, a preview), saves it and
// closes it.
void shootModal(const char* picture, const std::function<void()>& action)
{
    QTimer::singleShot(400,
                       [picture]
                       {
                           QWidget* modal = QApplication::activeModalWidget();
                           if (!modal) return;
                           shotsSave(modal->grab(), picture);
                           modal->close();
                       });
    action();
    shotsSettle();
}

ImportFormatData csvFormat(const char* name, const char* mask, const std::vector<const char*>& keys)
{
    ImportFormatData f;
    f.Name = name;
    f.Extension = mask;
    f.Mode = 0;
    f.Delimiter = ",";
    f.Visual = static_cast<int>(PrefGlobal::ImportModesList.size()) + 1;
    int position = 0;
    for (const char* key : keys)
        f.Fields.push_back({key, position++, ""});
    return f;
}

QByteArray stackTraceLog()
{
    QByteArray text;
    for (int i = 0; i < 4; ++i)
    {
        const QByteArray second = QByteArray::number(10 + i);
        text += "Jan  5 09:00:" + second + " web01 daemon.info app: request " + second + " served\n";
    }
    text += "Jan  5 09:00:20 web01 daemon.err app: Exception in thread \"worker-3\"\n"
            "java.lang.IllegalStateException: pool exhausted\n"
            "\tat com.example.Pool.take(Pool.java:88)\n"
            "\tat com.example.Worker.run(Worker.java:41)\n"
            "\tat java.base/java.lang.Thread.run(Thread.java:833)\n"
            "-- MARK --\n"
            "Jan  5 09:00:21 web01 daemon.warning app: worker-3 restarted\n"
            "Jan  5 09:00:22 web01 daemon.info app: request 14 served\n";
    return text;
}
} // namespace

int main(int argc, char* argv[])
{
    ShotsApplication app(argc, argv, ShotsApplication::ProgramLook);
    docs = app.Root() + "/docs";
    QDir().mkpath(docs);
    MainWindow* window = shotsOpenWindow();
    // after the window's start, which reads the import formats
    PrefGlobal::ImportModesList.push_back(csvFormat("Times", "tcsv", {"TQNAME", "TIME", "TEXT"}));
    const int times = static_cast<int>(PrefGlobal::ImportModesList.size()) - 1;
    PrefGlobal::ImportModesList.push_back(csvFormat("Plain", "csv", {"NUM1", "TQNAME", "TEXT"}));
    shotsOpenDocument(window, write("app.log", stackTraceLog()));
    shotsSave(window->grab(), "stacktrace.png");

    QByteArray csv;
    for (int i = 0; i < 12; ++i)
        csv += QByteArray::number(i + 1) + ",billing,invoice " + QByteArray::number(1000 + i) + " sent\n";
    shotsOpenDocument(window, write("invoices.csv", csv));
    shotsSave(window->grab(), "csv-levels.png");

    QByteArray crLines;
    for (int i = 0; i < 12; ++i)
    {
        const QByteArray text =
            i == 4 ? "export " + QByteArray(1500, 'x') : "invoice " + QByteArray::number(2000 + i);
        crLines += QByteArray::number(i + 1) + ",billing," + text + "\r";
    }
    shotsOpenDocument(window, write("classic.csv", crLines));
    shotsSave(window->grab(), "cr-lines.png");

    QByteArray gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    gzip += QByteArray(4000, '\x9c');
    const QString zipped = write("messages.log", gzip);
    shootModal("gzip-box.png", [&] { shotsOpenDocument(window, zipped); });

    const QString bad = write("deploy.tcsv", "deploy,soon,started\nbuild,later,done\n");
    shootModal("errors-box.png", [&] { shotsOpenDocument(window, bad); });

    const QString some = write("jobs.tcsv", "backup,2026-01-05 09:00:01,started\n"
                                            "backup,at nine sharp,waiting\n"
                                            "backup,Jan  5 09:14:40,done\n");
    // the window owns the editor, as the shell's does
    auto* editor = new ImportDialog(window);
    editor->show();
    editor->FormatTree()->setCurrentItem(editor->ItemOf(times), 1);
    editor->TestFileEdit()->setText(some);
    shotsSettle();
    shootModal("testload.png", [&] { editor->TryTestFile(); });
    editor->hide();

    delete window;
    Halvo::TQ::End();
    Halvo::PTQ::End();
    return 0;
}
