// Saving a document as a list file: the names Save and Save As give it, the
// write and the report of its outcome.

#include "TabSaving.h"

#include "FileTql.h"
#include "ListFileTarget.h"
#include "file.h"
#include "inifile.h"
#include "textio.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "ShellServices.h"
#include "ShellWindow.h"
#include "TabBase.h"
#include "TabPins.h"
#include "TabTable.h"
#include "TabTitle.h"
#include "TqLoad.h"
#include "TqTable.h"
#include "UserDialogs.h"
#include "VtlGlobals.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QPointer>

#include <cerrno>
#include <memory>

namespace
{
// A list file's own document is saved over its file; every other kind
// (an import, a new document) asks for a name each time.
constexpr int ListFileSource = -1;
// Saves of more records than this many bytes take long enough (a fifth of
// a second and more) to show their progress, and the window is handed its
// events while they write.
constexpr int64_t SaveProgressBytes = int64_t(64) << 20;
// The progress in thousandths, so that a large file moves it often enough
// to hand the window its events, at most this often.
constexpr int SaveProgressSteps = 1000;
constexpr qint64 SaveEventsEveryMs = 30;

// A save refused or failed: the System Log, the box, and first the status
// bar, which would otherwise still say "Saving document ..." during the box
// and after it.
void reportRefusal(const QString& text)
{
    ShellServices::PrintToSystemLog(text);
    ShellServices::PrintToStatusBar(text, false);
    ShellServices::Information(text, true);
}

} // namespace

// Marks the tab's save running for the lifetime of the object. The tab
// owns the flag: it is cleared only when the tab is still there.
class TabSaving::RunningMark
{
public:
    RunningMark(TabBase& tab, bool& running) : Tab(&tab), Running(running) { Running = true; }
    ~RunningMark()
    {
        if (Tab) Running = false;
    }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;
    bool TabGone() const { return Tab.isNull(); }

private:
    QPointer<TabBase> Tab;
    bool& Running;
};

TabSaving::TabSaving(TabBase& tab) : Tab(tab) {}

bool TabSaving::AllowedNow() const
{
    if (!Running) return true;
    const QString text = QStringLiteral("Document %1 is being saved; it stays as it is until the save ends")
                             .arg(ShellServices::FromEngine(Tab.RecordTable()->Title()));
    ShellServices::PrintToSystemLog(text);
    ShellServices::PrintToStatusBar(text, true);
    return false;
}

// A graph tab whose table tab is gone knows the kind from the table: what
// it was read as, or a list file once it was saved.
int TabSaving::DocumentSourceKind() const
{
    if (const auto* table = qobject_cast<const TabTable*>(&Tab)) return table->SourceKind();
    if (Tab.GraphSource()) return Tab.GraphSource()->SourceKind();
    const TqTable* table = Tab.RecordTable();
    return table && table->ReadFrom().Kind == TqTable::FileKind::List ? ListFileSource : 0;
}

// A partial document stands for only part of its file, so it never goes
// back over that file: the user names a new one.
bool TabSaving::SaveDocument()
{
    if (!Tab.RecordTable() || !AllowedNow()) return false;
    if (DocumentSourceKind() == ListFileSource && !Tab.RecordTable()->IsPartial() &&
        *Tab.RecordTable()->Path())
        return SaveAsTqlFile(QFile::decodeName(Tab.RecordTable()->Path()), Tab.RecordTable()->Changed);
    return SaveDocumentAs();
}

// The name dialog runs the window's events as the write does: the save
// counts as running from the question on. The dialog asks nothing about
// an existing file: a name that may not take a list file is refused
// first, and only a name that may is asked about.
bool TabSaving::SaveDocumentAs()
{
    if (!Tab.RecordTable() || !AllowedNow()) return false;
    const RunningMark mark(Tab, Running);
    const QString caption = QStringLiteral("Choose TQL file to save");
    const QString path = VtlGlobals::OpenFileNameForSave(
        QString(), caption, QStringLiteral("TQL Files *.tql"), QStringLiteral("tql"),
        ShellServices::FromEngine(Tab.RecordTable()->Title()), QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty() || mark.TabGone()) return false;
    if (RefusedTarget(path) || !ReplaceAgreed(path, caption) || mark.TabGone()) return false;
    // The name changes only with a written file, so a failed save leaves
    // the document where it was.
    if (!SaveMarked(path, true, mark)) return false;
    TakeSavedName(path);
    return true;
}

// The file the document was read from. A table that no load marked (a
// script's, an older one) stands for the file of its path, of the kind its
// tab was opened as.
TqTable::SourceFile TabSaving::DocumentSource() const
{
    const TqTable& table = *Tab.RecordTable();
    if (table.ReadFrom().Known) return table.ReadFrom();
    TqTable::SourceFile source = TqSourceFileOf(table.Path());
    source.Kind = TqFileKindOfType(DocumentSourceKind(), PrefGlobal::ImportModesList);
    return source;
}

// A list file over the file the document was read from would leave that
// file gone or cut to the part read, and one under a name of another kind
// would be read as that kind by every later open: both are refused before
// anything is asked, the file left as it is, and so is what no save may
// replace.
bool TabSaving::RefusedTarget(const QString& path) const
{
    const std::string refusal =
        TqListFileRefusal(*Tab.RecordTable(), DocumentSource(), QFile::encodeName(path).constData(),
                          PrefGlobal::ImportModesList);
    if (!refusal.empty())
    {
        reportRefusal(ShellServices::FromEngine(refusal.c_str()));
        return true;
    }
    // nor is the user asked to replace what no save may replace
    if (const Halvo::FileError refused = Halvo::FILEB::ReplaceError(QFile::encodeName(path).constData()))
    {
        reportRefusal(PrefGlobal::CannotWrite(path, refused));
        return true;
    }
    return false;
}

// Whatever has the name (a link to nothing too) is replaced only when the
// user says so.
bool TabSaving::ReplaceAgreed(const QString& path, const QString& caption) const
{
    const QFileInfo target(path);
    if (!target.exists() && !target.isSymLink()) return true;
    const QString question =
        QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(target.fileName());
    return UserDialogs::Current().Question(&Tab, caption, question, QMessageBox::Yes | QMessageBox::No,
                                           QMessageBox::No) == QMessageBox::Yes;
}

// The document is now that file, read whole: later saves write it, and
// every tab of it (the table tab, its graph tab) names it.
void TabSaving::TakeSavedName(const QString& path)
{
    TqTable& table = *Tab.RecordTable();
    const QByteArray file = QFile::encodeName(path);
    if (!table.SetPath(file.constData()))
        Halvo::TQ::Warning(tqGui, 0, TQ_FILE_NAME, __LINE__, __func__, "Path too long to keep: %s",
                           path.toUtf8().constData());
    const QString name = QFileInfo(path).completeBaseName();
    // the name's own bytes, shown as Latin-1 when they are not UTF-8
    table.SetTitle(QFile::encodeName(name).constData());
    table.SetPartial(false);
    TqTable::SourceFile written = TqSourceFileOf(file.constData(), table.RecordCount);
    written.Kind = TqTable::FileKind::List;
    table.SetReadFrom(written);
    TabTable* tableTab = qobject_cast<TabTable*>(&Tab);
    if (!tableTab) tableTab = Tab.GraphSource();
    // whatever it was read from, it is a list file now: the next Save
    // writes there without asking
    if (tableTab) tableTab->SetSourceKind(ListFileSource);
    Tab.ShowDocumentTitleEverywhere();
}

QByteArray TabSaving::StoredView() const
{
    if (!Tab.RecordTable()) return QByteArray();
    PrefTqTable table = Tab.RecordTable()->Prefs;
    table.CurPossition = -1;
    Halvo::IniBuf model;
    PrefGlobal::SaveTableOnly(false, model, Tab.ViewPrefs(), table, &Tab.Pins().Phrases().List());
    Halvo::TextBuf text;
    if (!model.FlushTo(text) || !text.GetBuffer()) return QByteArray();
    return QByteArray(text.GetBuffer()->Str, static_cast<int>(text.GetBuffer()->Len));
}

void TabSaving::KeepStoredView()
{
    KeptView = StoredView();
}

bool TabSaving::StoredViewChanged() const
{
    return StoredView() != KeptView;
}

bool TabSaving::SaveAsTqlFile(const QString& path, bool recreate)
{
    if (!AllowedNow()) return false;
    const RunningMark mark(Tab, Running);
    return SaveMarked(path, recreate, mark);
}

// The write may hand the window its events: the tab, and this object with
// it, are looked at again only when they are still there. True only for a
// written file of a tab that is still there.
bool TabSaving::SaveMarked(const QString& path, bool recreate, const RunningMark& mark)
{
    Halvo::TQ::Funcs(tqGui, 0, 1, "TabBase::SaveAsTqlFile", "TabBase::SaveAsTqlFile %s",
                     path.toUtf8().constData());
    const bool saved = WriteTqlFile(path, recreate);
    if (mark.TabGone())
    {
        Halvo::TQ::Funce(tqGui, 0, 1, "TabBase::SaveAsTqlFile");
        return false;
    }
    if (saved)
    {
        Tab.ClearChandges();
        // The file holds the view as it was when its settings were written:
        // a change or pin made while the write handed the window its events
        // is still to be saved, and the close asks about it.
        KeptView = WrittenView;
        // every tab of the document loses its changed mark
        for (TabBase* tab : Tab.DocumentTabs())
            tab->CheckWasEditForAsterisk();
        ShellWindow::Current().SetCurrentFile(path);
        const QString done = QStringLiteral("Document %1 saved").arg(path);
        ShellServices::PrintToSystemLog(done);
        ShellServices::PrintToStatusBar(done, false);
    }
    Halvo::TQ::Funce(tqGui, 0, 1, "TabBase::SaveAsTqlFile");
    return saved;
}

// The metadata alone when the records are those of the file on disk, else
// the whole file. A whole file replaces the old one only once it is
// complete; the metadata is written in place through a journal, so a crash
// leaves the old or the new metadata whole.
bool TabSaving::WriteTqlFile(const QString& path, bool recreate)
{
    ShellServices::PrintToStatusBar(QStringLiteral("Saving document %1 ...").arg(path), false);
    const QByteArray file = QFile::encodeName(path);
    WrittenView.clear();
    const FileTql::IniWriter settings = [this](Halvo::IniBase& ini)
    {
        PrefGlobal::SaveTableOnly(false, ini, Tab.ViewPrefs(), Tab.RecordTable()->Prefs,
                                  &Tab.Pins().Phrases().List());
        WrittenView = StoredView();
    };
    // What no save may replace (a FIFO, a device, a directory, a link to
    // nothing, a file the user may not write) stops the save at once with
    // that reason alone, before a metadata update would be tried and given
    // up on.
    if (const Halvo::FileError refused = Halvo::FILEB::ReplaceError(file.constData()))
    {
        reportRefusal(PrefGlobal::CannotWrite(path, refused));
        return false;
    }
    if (!recreate && QFileInfo::exists(path))
    {
        if (FileTql(file.constData()).UpdateMetadata(*Tab.RecordTable(), settings)) return true;
        ShellServices::PrintToSystemLog(
            QStringLiteral("File '%1' update failure, will be recreated!").arg(path));
    }
    FileTql writer(file.constData());
    // The table stays while the window runs its events, and the save stops
    // when its tab goes or its rows change under it.
    TqTable* table = Tab.RecordTable();
    table->AddRef();
    std::unique_ptr<UserProgress> progress;
    if (static_cast<int64_t>(table->RecordCount) * static_cast<int64_t>(sizeof(TqdProt)) > SaveProgressBytes)
    {
        progress =
            UserDialogs::Current().OpenProgress(&Tab, QStringLiteral("Saving document %1 ...").arg(path),
                                                QStringLiteral("Abort"), 0, SaveProgressSteps);
        const QPointer<TabBase> tab(&Tab);
        const uint64_t reshapes = table->Reshapes;
        QElapsedTimer since; // from the last step shown
        int shown = 0;
        writer.SetWriteProgress(
            [&progress, tab, table, reshapes, since, shown](int64_t written, int64_t total) mutable
            {
                const int value =
                    total > 0 ? static_cast<int>(written * SaveProgressSteps / total) : SaveProgressSteps;
                if (value == shown || (since.isValid() && since.elapsed() < SaveEventsEveryMs)) return true;
                shown = value;
                since.start();
                // the dialog hands the window its events
                const bool stop = progress->SetValue(value);
                return !stop && tab && table->Reshapes == reshapes;
            });
    }
    const bool created = writer.Create(*table, settings);
    progress.reset();
    table->Release();
    if (created) return true;
    if (writer.WriteStopped())
    {
        // the previous file, if any, is as it was
        const QString text = QStringLiteral("File %1 not saved").arg(path);
        ShellServices::PrintToSystemLog(text);
        ShellServices::PrintToStatusBar(text, false);
        return false;
    }
    // the file and the system's reason; without one (settings too large to
    // store) the plain outcome
    reportRefusal(writer.WriteError() ? PrefGlobal::CannotWrite(path, writer.WriteError())
                                      : QStringLiteral("File %1 not saved").arg(path));
    return false;
}
