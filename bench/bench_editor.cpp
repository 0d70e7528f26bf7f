// The import-format editor over a file of 300 formats (100 main formats with
// two sub-templates each), offscreen: from construction to the first paint
// (goal 300 ms), a click on a row (20 ms), one character typed into a name
// (5 ms) and Ok with the file written (100 ms). Then the test load of a
// 200 MB syslog log beside the same log cut to its first 1,000 lines: the
// preview reads only what it shows (goal: at most 1.2 x + 50 ms).
#include "BenchGoals.h"
#include "DocLoader.h"
#include "ImportDialog.h"
#include "ImportEditorShell.h"
#include "ImportGenerator.h"
#include "ImportTestLoad.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "UserDialogs.h"
#include "tq.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// The median of runs of work, in milliseconds.
double medianMs(int runs, const std::function<void()>& work)
{
    // `runs` must be at least 1, since an empty vector has no middle. The callers pass odd counts,
    // so the element at size / 2 is the exact median: with 5 runs it is index 2, with two faster
    // and two slower times around it.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        const Clock::time_point start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char* what, double ms, double goalMs)
{
    // The verdict comes from benchAtMost, called while the arguments are evaluated, so the goal is
    // judged before the line is printed.
    printf("%-52s %9.2f ms   goal < %.0f ms   %s\n", what, ms, goalMs,
           benchAtMost(what, ms, goalMs, " ms") ? "ok" : "MISSED");
}

std::vector<ImportFormatData> families()
{
    std::vector<ImportFormatData> list = ImportPredefinedFormats();
    for (int n = 0; n < 100; ++n)
    {
        ImportFormatData f;
        f.Name = "Format " + std::to_string(n);
        f.Extension = "log" + std::to_string(n);
        f.Visual = n + 2;
        // n = 0 gives Visual 2 and extension log0, n = 99 gives 101 and log99. The sub-templates
        // below copy these fields and the extension, and differ only in the name's suffix and in
        // Visual 0.
        f.Fields = {{"TIME", 0, "(\\S+ \\S+)\\s"}, {"LEVEL", 1, "(\\w+)\\s"}, {"TEXT", 2, "(.*)"}};
        list.push_back(f);
        for (int s = 1; s <= 2; ++s)
        {
            ImportFormatData sub = f;
            sub.Name += " #" + std::to_string(s);
            sub.Visual = 0;
            list.push_back(sub);
        }
    }
    return list;
}

// Answers every box and runs no dialog, so that nothing blocks.
class QuietDialogs : public UserDialogs
{
public:
    // 0 is the value of QDialog::Rejected.
    int ExecDialog(QDialog*) override { return 0; }
};

// The list is set and saved before the first dialog is built. The dialog left by the last
// construction run then serves all later figures, so the order of the steps matters.
void editorFigures()
{
    PrefGlobal::ImportModesList = families();
    PrefGlobal::SaveImportFile();
    std::unique_ptr<ImportDialog> editor;
    report("construction to the first paint (300 formats)",
           medianMs(5,
                    [&]
                    {
                        // The new dialog is built before the assignment destroys the previous one,
                        // so from the second run on that destruction is timed too.
                        editor = std::make_unique<ImportDialog>();
                        editor->resize(900, 640);
                        // grab() renders into a pixmap before it returns, so the paint falls
                        // within the run without an event loop.
                        editor->grab();
                    }),
           300);
    QTreeWidget* tree = editor->FormatTree();
    int row = 0;
    report("a click on a row (check of every row, then load)",
           medianMs(21,
                    [&]
                    {
                        // Row 0 is left out: the index runs from 1 to 99, and the 21 runs take
                        // rows 1 to 21, a different one each time.
                        QTreeWidgetItem* item = tree->topLevelItem(1 + row++ % 99);
                        tree->setCurrentItem(item, 1);
                        // Setting the current item emits no itemClicked, so the click handler is
                        // called directly.
                        editor->onTreeItemClicked(item, 1);
                    }),
           20);
    tree->editItem(tree->topLevelItem(50), 1);
    // The tree's cell editor is a child of its viewport. Without one the pointer is null, and both
    // the typing figure and the Escape are skipped.
    QLineEdit* name = tree->viewport()->findChild<QLineEdit*>();
    if (name)
        report("one character typed into a name",
               medianMs(101,
                        [&]
                        {
                            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
                            // sendEvent handles the key before it returns, whereas a posted event
                            // would only be queued.
                            QApplication::sendEvent(name, &key);
                        }),
               5);
    if (name)
    {
        // With Qt's item delegates Escape closes the cell editor and drops the typed text, so Ok
        // is measured without an open edit.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(name, &escape);
    }
    editor->show();
    report("Ok with the import-format file written",
           medianMs(5,
                    [&]
                    {
                        // Each run starts with the edited flag set and the dialog shown, whatever
                        // the previous OkEdit left behind.
                        PrefGlobal::ImportWasEdited = true;
                        editor->show();
                        editor->OkEdit();
                    }),
           100);
}

void testLoadFigures(const QTemporaryDir& dir)
{
    const std::string big = (dir.path() + "/big.log").toStdString();
    const std::string small = (dir.path() + "/small.log").toStdString();
    TqGenTextOptions options;
    options.Lines = 1'850'000;
    std::string error;
    if (!TqGenerateSyslog(big.c_str(), options, &error)) return (void)printf("tqgen: %s\n", error.c_str());
    options.Lines = 1000;
    if (!TqGenerateSyslog(small.c_str(), options, &error)) return (void)printf("tqgen: %s\n", error.c_str());
    // Replaces the 300 formats of the editor figures before this dialog is built.
    PrefGlobal::ImportModesList = ImportPredefinedFormats();
    ImportDialog editor;
    const auto preview = [&](const std::string& path)
    {
        std::unique_ptr<DocLoader> loader(
            ImportEditorShell::Current().ImportFile(QString::fromStdString(path), 10, 2, 0));
        // A null loader skips the preview. Otherwise the preview is a temporary deleted at the end
        // of this statement, before the loader it was made from.
        if (loader)
            std::unique_ptr<QDialog>(editor.TestLoad().MakePreview(QString::fromStdString(path), *loader));
    };
    // The small log's median sets the goal for the big one: 40 ms here would allow 1.2 x 40 + 50 =
    // 98 ms.
    const double smallMs = medianMs(7, [&] { preview(small); });
    const double bigMs = medianMs(7, [&] { preview(big); });
    printf("test load of %.0f MB: %9.2f ms   first 1,000 lines: %9.2f ms   goal <= %.2f ms   %s\n",
           QFile(QString::fromStdString(big)).size() / 1e6, bigMs, smallMs, 1.2 * smallMs + 50,
           benchAtMost("test load beside the first 1,000 lines", bigMs, 1.2 * smallMs + 50, " ms")
               ? "ok"
               : "MISSED");
}

} // namespace

int main(int argc, char* argv[])
{
    // The platform is chosen when QApplication is constructed, so this must be set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    qputenv("HOME", QFile::encodeName(dir.path()));
    Halvo::TQ::Init(Halvo::TRDATA_WARNING, false, nullptr, 0, false);
    tqGui.Construct(0);
    tqSysLog.Construct(0);
    QApplication app(argc, argv);
    PrefGlobal::SetProgramDirectory(dir.path());
    PrefGlobal::Load();
    QuietDialogs dialogs;
    UserDialogs::Install(&dialogs);
    editorFigures();
    testLoadFigures(dir);
    // Uninstalled while `dialogs` still exists, so no pointer to a destroyed object stays behind.
    UserDialogs::Install(nullptr);
    PrefGlobal::Reset();
    return benchGoalsExit();
}
