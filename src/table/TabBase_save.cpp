// Saving a document as a list file, closing a tab and moving it between
// dock panels and windows.

#include "FileTql.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "ShellServices.h"
#include "ShellWindow.h"
#include "TabBase.h"
#include "TabTable.h"
#include "TearOffMain.h"
#include "TearOffTabBar.h"
#include "TqTable.h"
#include "VtlGlobals.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace
{
// A list file's own document is saved over its file; every other kind
// (an import, a new document) asks for a name each time.
constexpr int ListFileSource = -1;
} // namespace

void TabBase::Save()
{
    SaveDocument();
}

void TabBase::SaveAs()
{
    SaveDocumentAs();
}

bool TabBase::SaveData()
{
    return SaveDocument();
}

int TabBase::DocumentSourceKind() const
{
    if (const auto* table = qobject_cast<const TabTable*>(this)) return table->SourceKind();
    return SourceTab ? SourceTab->SourceKind() : 0;
}

// A partial document stands for only part of its file, so it never goes
// back over that file: the user names a new one.
bool TabBase::SaveDocument()
{
    if (!Table) return false;
    if (DocumentSourceKind() == ListFileSource && !Table->IsPartial() && *Table->Path())
        return SaveAsTqlFile(QFile::decodeName(Table->Path()), Table->Changed);
    return SaveDocumentAs();
}

bool TabBase::SaveDocumentAs()
{
    if (!Table) return false;
    const QString path = VtlGlobals::OpenFileNameForSave(
        QString(), QStringLiteral("Choose TQL file to save"), QStringLiteral("TQL Files *.tql"),
        QStringLiteral("tql"), QString::fromUtf8(Table->Title()));
    if (path.isEmpty()) return false;
    // The name changes only with a written file, so a failed save leaves
    // the document where it was.
    if (!SaveAsTqlFile(path, true)) return false;
    TakeSavedName(path);
    return true;
}

// The document is now that file: later saves write it, and the title
// names it.
void TabBase::TakeSavedName(const QString& path)
{
    if (!Table->SetPath(QFile::encodeName(path).constData()))
        Halvo::TQ::Warning(tqGui, 0, TQ_FILE_NAME, __LINE__, __func__, "Path too long to keep: %s",
                           path.toUtf8().constData());
    const QString name = QFileInfo(path).completeBaseName();
    Table->SetTitle(name.toUtf8().constData());
    Table->SetPartial(false);
    setWindowTitle(name);
    if (TabWidget)
    {
        const int index = TabWidget->indexOf(this);
        if (index >= 0) TabWidget->setTabText(index, TearOffTabWidget::TabLabel(name));
    }
    CheckWasEditForAsterisk();
}

bool TabBase::SaveAsTqlFile(const QString& path, bool recreate)
{
    Halvo::TQ::Funcs(tqGui, 0, 1, "TabBase::SaveAsTqlFile", "TabBase::SaveAsTqlFile %s",
                     path.toUtf8().constData());
    const bool saved = WriteTqlFile(path, recreate);
    if (saved)
    {
        ClearChandges();
        CheckWasEditForAsterisk();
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
bool TabBase::WriteTqlFile(const QString& path, bool recreate)
{
    ShellServices::PrintToStatusBar(QStringLiteral("Saving document %1 ...").arg(path), false);
    const QByteArray file = QFile::encodeName(path);
    const FileTql::IniWriter settings = [this](Halvo::IniBase& ini)
    { PrefGlobal::SaveTableOnly(false, ini, Prefs, Table->Prefs, &PinnedPhrases.List()); };
    if (!recreate && QFileInfo::exists(path))
    {
        if (FileTql(file.constData()).UpdateMetadata(*Table, settings)) return true;
        ShellServices::PrintToSystemLog(
            QStringLiteral("File '%1' update failure, will be recreated!").arg(path));
    }
    FileTql writer(file.constData());
    if (writer.Create(*Table, settings)) return true;
    // the file and the system's reason; without one (settings too large to
    // store) the plain outcome
    const QString text = writer.WriteError() ? PrefGlobal::CannotWrite(path, writer.WriteError())
                                             : QStringLiteral("File %1 not saved").arg(path);
    ShellServices::PrintToSystemLog(text);
    ShellServices::Information(text, true);
    return false;
}

// This tab, wherever it stands in its tab widget.
void TabBase::Close()
{
    if (!TabWidget) return;
    const int index = TabWidget->indexOf(this);
    if (index >= 0) TabWidget->TabBar->DoTabClose(index, true);
}

void TabBase::DockHorizontally()
{
    if (TearOffMain::Me) TearOffMain::Me->SplitOneTearOffDock(this, Qt::Horizontal);
}

void TabBase::DockVertically()
{
    if (TearOffMain::Me) TearOffMain::Me->SplitOneTearOffDock(this, Qt::Vertical);
}

void TabBase::DockDetach()
{
    if (TearOffMain::Me) TearOffMain::Me->AddSecondaryTearOffDock(Qt::TopDockWidgetArea, this, Kind);
}

// Joins the newest document tab of the main window; a secondary window left
// without tabs goes.
void TabBase::DockAttach()
{
    TearOffMain* main = TearOffMain::Me;
    if (!main || !IsPlaced()) return;
    QMainWindow* window = GetTearOffWindow(nullptr);
    if (!window || window == main) return;
    TearOffTabDock* target = nullptr;
    for (int i = main->TabDockList.size() - 1; i >= 2 && !target; --i)
    {
        TearOffTabDock* dock = main->TabDockList.at(i);
        if (dock != this && dock->IsPlaced() && dock->GetTearOffWindow(nullptr) == main) target = dock;
    }
    if (!target) return;
    main->TabifyTearOffDock(target, this);
    if (!HoldsTabs(window))
    {
        window->close();
        main->DeleteLaterKeepingDocks(window);
    }
    QCoreApplication::processEvents();
    main->SetTabActive(this, false);
    QCoreApplication::processEvents();
}

bool TabBase::HoldsTabs(const QWidget* window)
{
    for (const TearOffTabWidget* tabs : window->findChildren<TearOffTabWidget*>())
        if (tabs->count() > 0) return true;
    return false;
}
