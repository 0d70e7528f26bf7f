// Opening documents: the Open and Import commands with their file dialog,
// the document type of a file, the road from a path to a placed table tab,
// the recent-file list, a new blank document and the program's own trace
// file.
#include "MainWindow.h"

#include "DocLoader.h"
#include "MessagePanels.h"
#include "OpenFileFilters.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "TabTable.h"
#include "TearOffTabDock.h"
#include "UserDialogs.h"
#include "ptq.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace
{
// While a file loads, the status bar says "Loading file: ...". A box that
// comes before the load has told its outcome (a refusal, too many errors,
// marks that could not be read) would stand beside a status bar that no
// longer tells the truth: the box's first line goes to the status bar
// first. Everything else passes through unchanged.
class LoadOutcomeFirst : public ShellMessagesRelay
{
public:
    void PrintToStatusBar(const QString& text, bool beep) override
    {
        Status = text;
        Outer.PrintToStatusBar(text, beep);
    }
    int Information(const QString& text, bool warning) override
    {
        if (Status.startsWith(QLatin1String("Loading file: ")))
            PrintToStatusBar(text.section(QLatin1Char('\n'), 0, 0), false);
        return Outer.Information(text, warning);
    }

private:
    QString Status;
};
} // namespace

void MainWindow::LoadFile(bool import)
{
    const QString path = AskOpenImportFile(false);
    if (path.isEmpty()) return;
    QDir::setCurrent(QFileInfo(path).absolutePath());
    if (TabTable* tab =
            CreateNewTabTableFromFile(path, MainInnerWindow, -1, import ? ImportAlwaysAsk : ImportMaskOrAsk))
        SetNewDockPosition(tab);
    PrefGlobal::Save();
}

void MainWindow::ImportFile()
{
    LoadFile(true);
}

QString MainWindow::AskOpenImportFile(bool importFormatsOnly)
{
    const QString filters = OpenFileFilterList(PrefGlobal::NonImportFormats(), PrefGlobal::ImportModesList,
                                               PrefGlobal::LastOpenExtension, importFormatsOnly);
    QString path = UserDialogs::Current().GetOpenFileName(this, QStringLiteral("Open File"),
                                                          QDir::currentPath(), filters, nullptr);
    if (path.isEmpty()) return QString();
    // the current directory changes with every opening: keep nothing relative
    path = QFileInfo(path).absoluteFilePath();
    PrefGlobal::LastOpenExtension = OpenFileFilterOf(path, PrefGlobal::NonImportFormats(),
                                                     PrefGlobal::ImportModesList, importFormatsOnly);
    return path;
}

void MainWindow::ImportPrefDialog()
{
    ImportPrefDialog(QString());
}

void MainWindow::ImportPrefDialog(const QString& path)
{
    const QString title = path.isEmpty() ? QStringLiteral("Import Formats ") : QStringLiteral("Import File");
    ChosenImportFormat = UserDialogs::Current().RunImportFormatDialog(this, title, path);
}

DocLoader* MainWindow::ImportFile(const QString& path, int maxRows, ImportNeed need, LoadPurpose purpose)
{
    // a native type is recognised first under every need
    const DocumentTypeChoice choice =
        ChooseDocumentType(path, need == ImportChosenFormat ? ImportAlwaysAsk : need, DOC_TYPE_NONE);
    int type = choice.Type;
    if (choice.AskUser)
    {
        if (need != ImportChosenFormat) ImportPrefDialog(path);
        type = ChosenImportFormat;
        if (type == DOC_TYPE_NONE)
        {
            Halvo::TQ::Print(tqTear, 0, 1, __func__, "Unknown import type for file %s , import stopped",
                             QFile::encodeName(path).constData());
            return nullptr;
        }
    }
    if (type == DOC_TYPE_NONE) return nullptr;
    LoadOutcomeFirst outcomeFirst;
    return LoadDocument(path, type, maxRows, purpose);
}

TabTable* MainWindow::CreateNewTabTableFromFile(const QString& path, QMainWindow* parent, int maxRows,
                                                ImportNeed need)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!SetCurrentFile(absolute)) return nullptr;
    std::unique_ptr<DocLoader> loader(ImportFile(absolute, maxRows, need));
    if (!loader) return nullptr;
    PrefTable prefs = loader->ViewPrefs();
    auto* tab = new TabTable(loader->TakeTable(), &prefs, parent);
    tab->SetSourceKind(loader->Type());
    if (loader->Type() >= 0 && static_cast<size_t>(loader->Type()) < PrefGlobal::ImportModesList.size())
        tab->SetImportFormat(
            QByteArray::fromStdString(PrefGlobal::ImportModesList[static_cast<size_t>(loader->Type())].Name));
    tab->PostConstruct();
    // a document that opens changed (marks that could not be read) says so
    // from its first paint, not from the user's first edit
    tab->CheckWasEditForAsterisk();
    return tab;
}

TabTable* MainWindow::CreateNewTabTableFromFile(const QString& path, QMainWindow* parent, int maxRows,
                                                int need)
{
    return CreateNewTabTableFromFile(path, parent, maxRows, static_cast<ImportNeed>(need));
}

bool MainWindow::SetCurrentFile(const QString& fileName)
{
    const bool exists = QFileInfo::exists(fileName);
    const QString missing = QStringLiteral("File \"%1\" doesn't exist.").arg(fileName);
    if (DoNotAddFileToRecent)
    {
        DoNotAddFileToRecent = false;
        if (exists) return true;
        PrintToSystemLog(missing);
        Information(missing, true);
        return false;
    }
    setWindowFilePath(fileName);
    QSettings settings;
    QStringList files = settings.value(RecentFileListKey).toStringList();
    files.removeAll(fileName);
    if (exists)
        files.prepend(fileName);
    else if (Question(missing + QStringLiteral("\nTo remove it from the recent file list?"),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        files.prepend(fileName);
    while (files.size() > MaxRecentFiles)
        files.removeLast();
    settings.setValue(RecentFileListKey, files);
    UpdateRecentFileActions();
    return exists;
}

bool MainWindow::LiesInMainWindow(TearOffTabDock* dock)
{
    int isSecondary = 0;
    QMainWindow* window = dock ? dock->GetTearOffWindow(&isSecondary) : nullptr;
    return window && !isSecondary;
}

// Beside the current document of the main window, else beside the latest
// other document there, else at the top of the main window.
void MainWindow::SetNewDockPosition(TearOffTabDock* dock)
{
    TearOffTraceScope trace("SetNewDockPosition");
    TearOffTabDock* beside = nullptr;
    const int count = TabDockList.size();
    if (count > 3)
    {
        if (LiesInMainWindow(CurrentDock) && !IsSystemPanel(CurrentDock) && CurrentDock != dock)
            beside = CurrentDock;
        for (int i = count - 2; !beside && i >= 2; --i)
        {
            TearOffTabDock* other = TabDockList[i];
            if (other != dock && !IsSystemPanel(other) && other->IsPlaced() && LiesInMainWindow(other))
                beside = other;
        }
    }
    if (beside)
        TabifyTearOffDock(beside, dock);
    else
        AddTearOffDock(Qt::TopDockWidgetArea, dock, 0);
    // the layout only: a script that opens a document keeps running
    SaveDockLayout();
}

void MainWindow::NewBlankDocument()
{
    auto* tab = new TabTable(nullptr, MainInnerWindow);
    tab->SetSourceKind(-4);
    tab->PostConstruct();
    SetNewDockPosition(tab);
}

void MainWindow::CreateDocFromMyDbg()
{
    Halvo::PTQ* file = Halvo::PTQ::ArrayPtq[Halvo::PTQ::ID_FILE];
    if (!file)
    {
        Information(QStringLiteral("Debug log file is disabled"), true);
        return;
    }
    file->Flush();
    DoNotAddFileToRecent = true;
    const QString path = QFile::decodeName(PrefGlobal::GetTqLogFilePath());
    TabTable* tab = CreateNewTabTableFromFile(path, MainInnerWindow, -1, ImportMaskOnly);
    if (!tab)
    {
        const QString text = QStringLiteral("Error opening file ") + path;
        PrintToSystemLog(text);
        Information(text, true);
        return;
    }
    SetNewDockPosition(tab);
    PrefGlobal::Save();
}
