// The Scripts panel's dock, its tree and the editing of the list.
#include "ScriptPanel.h"

#include "ComActionId.h"
#include "DockTitlebar.h"

#include "MainWindow.h"
#include "PrefData.h"
#include "Resources.h"
#include "ShellServices.h"
#include "TabBase.h"
#include "TabOutlinePane.h"
#include "TabSidePanes.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QShortcut>
#include <QStyle>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

namespace
{
// Counted in QString characters; FillScriptData cuts a longer name to this length and prints a
// trace message.
constexpr int TitleLimit = 30;
// How many comment lines after the name are joined into the description; further ones are not
// read.
constexpr int DescriptionLines = 5;
// A header line longer than this is cut: a name or a description line never
// needs more, and a binary file or a megabyte on one line costs no memory.
constexpr qint64 LineLimit = 4096;
// Starts every detail row's text and is also the text of a script row's button column.
constexpr const char* Indent = "   ";

// The next line, trimmed, or a null text at the end of the file.
QString readTrimmedLine(QFile& file)
{
    // FillScriptData skips blank lines until the text is null, so the end of the file must not
    // come back as merely empty text, or that loop would never end.
    if (file.atEnd()) return QString();
    QByteArray line = file.readLine(LineLimit);
    // Without a newline the line was cut at the limit or was the file's last. The rest is read in
    // pieces and dropped, so that the next call starts on a new line: of 10,000 bytes, 4096 are
    // kept, then 4096 and 1808 are thrown away.
    if (!line.endsWith('\n'))
        while (!file.atEnd())
        {
            const QByteArray rest = file.readLine(LineLimit);
            // An empty piece means the read failed, and going on would loop without progress.
            if (rest.isEmpty() || rest.endsWith('\n')) break;
        }
    // The text goes on as a C string, which would end at the first null byte.
    line.replace('\0', ' ');
    return ShellServices::FromEngine(line.constData()).trimmed();
}

// `info` is a ScriptEntry::Row and indexes ScriptInfoNames unchecked, so the enum and that array
// must keep the same order.
QString label(int info)
{
    return QString::fromLatin1(Indent) + QString::fromUtf8(PrefGlobal::ScriptInfoNames[info]) +
           QStringLiteral(": ");
}

// An invalid time gives an empty text, which leaves the row with its label alone.
QString formatStart(const QDateTime& time)
{
    return time.toString(QStringLiteral("hh:mm:ss dddd d MMMM yyyy"));
}

// A status outside the table, such as -1, is shown under the name at 0 instead of reading past the
// array.
QString statusName(int status)
{
    if (status < 0 || status >= ScriptData::StatusCount) status = 0;
    return QString::fromUtf8(PrefGlobal::ScriptStatusNames[status]);
}

QPushButton* flatButton(QWidget* parent, const QIcon& icon)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setIcon(icon);
    return button;
}

} // namespace

// Builds the dock once and publishes it and its tree through MainWindow's static pointers, which
// the other methods read. The tree is filled and sorted before its signals are connected, so
// building it does not reach ItemChanged. Entries keeps the order of PrefGlobal::Scripts while the
// tree is sorted by run count, so a row's place in the tree is not its index in the list.
ScriptPanel::ScriptPanel(MainWindow* owner) : QObject(owner), Owner(owner)
{
    auto* dock = new QDockWidget(QStringLiteral("Scripts"), owner);
    dock->setObjectName(QStringLiteral("Scripts"));
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    dock->setStyleSheet(QStringLiteral("QDockWidget {background: #fafafa;} QDockWidget::title { background: "
                                       "#fafafa; padding-left: 5px; padding-top: 2px;}"));
    dock->hide();
    MainWindow::DockScript = Dock = dock;

    auto* tree = new QTreeWidget(dock);
    tree->setFont(PrefGlobal::Fonts[1]);
    tree->setHeaderHidden(true);
    tree->setColumnCount(3);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setStyleSheet(QStringLiteral("QTreeView {border:1px solid #e9e9e9}"));
    tree->header()->setStretchLastSection(true);
    // Must be set before the loop below, because AddItemToScriptTree takes the tree from here.
    MainWindow::WdgScript = tree;

    // Filled while the dock is hidden: a shown tree with item widgets
    // relayouts at every row.
    MainWindow::LastRunnedScriptInd = -1;
    // Starting below zero lets a script that never ran be chosen too. The comparison is strict, so
    // the first of equals wins: counters 3, 7, 7 give index 1. An empty list leaves -1.
    int most = -1;
    for (int i = 0; i < PrefGlobal::Scripts.size(); ++i)
    {
        AddItemToScriptTree(PrefGlobal::Scripts[i], i);
        if (PrefGlobal::Scripts[i].Counter > most)
        {
            most = PrefGlobal::Scripts[i].Counter;
            MainWindow::LastRunnedScriptInd = i;
        }
    }
    // Column 2 holds the run count as a number, not as text, so 10 sorts above 9.
    tree->sortItems(2, Qt::DescendingOrder);
    tree->setSortingEnabled(true);
    tree->header()->setSortIndicator(2, Qt::DescendingOrder);
    tree->collapseAll();
    // A double click opens the script file through ItemDoubleClicked, so it must not also unfold
    // the row.
    tree->setExpandsOnDoubleClick(false);
    tree->scrollToTop();
    tree->resizeColumnToContents(0);
    // The column serves only as the sort key.
    tree->hideColumn(2);

    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, &ScriptPanel::CustomMenuRequested);
    connect(tree, &QTreeWidget::currentItemChanged, this, &ScriptPanel::ItemChanged);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &ScriptPanel::ItemDoubleClicked);
    auto* del = new QShortcut(QKeySequence::Delete, tree);
    // The Delete key acts only while the tree itself has the focus, so it keeps its usual meaning
    // in other widgets.
    del->setContext(Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &ScriptPanel::Delete);

    dock->setWidget(tree);
    // the side panels' title bar, owned by the main window, with a close button
    dock->setTitleBarWidget(new DockTitlebar(dock, owner, true));
    ApplyCommandRule();
}

// Dock is a QPointer, so it is null if a parent window has already destroyed the dock, and the
// delete then does nothing. The tree, its items and the buttons go with the dock, so the static
// pointers to them are cleared as well.
ScriptPanel::~ScriptPanel()
{
    delete Dock;
    MainWindow::DockScript = nullptr;
    MainWindow::WdgScript = nullptr;
    MainWindow::ScriptCustomMenuItem = nullptr;
    MainWindow::ScriptLastSelectedItem = nullptr;
    MainWindow::LastRunnedScriptInd = -1;
}

// Rewrites the name and description from the file each time. A file that starts with "// Fit
// peaks", "// Reads data", "// and prints" and then code gives the name "Fit peaks" and the
// description "Reads data and prints ", with a space after each line.
void ScriptPanel::FillScriptData(ScriptData& data, ScriptEntry& entry)
{
    entry.FileName = QFileInfo(data.Path).fileName();
    // The path stands in as the name when the file cannot be read, is blank or does not start with
    // a comment line.
    data.Name = data.Path;
    data.Description.clear();
    entry.Exists = false;
    QFile file(data.Path);
    // Exists stays false for a directory and for a file that cannot be opened, not only for a
    // missing one.
    if (data.Path.isEmpty() || !QFileInfo(data.Path).isFile() || !file.open(QIODevice::ReadOnly)) return;
    entry.Exists = true;
    QString line;
    // Blank lines are skipped only ahead of the name; after it, a blank line ends the description.
    do
    {
        line = readTrimmedLine(file);
    } while (!line.isNull() && line.isEmpty());
    if (line.isNull()) return;
    if (line.startsWith(QLatin1String("//")))
    {
        data.Name = line.mid(2).trimmed();
        if (data.Name.size() > TitleLimit)
        {
            Halvo::TQ::Print(tqTear, 0, 1, "FillScriptData", "Name too long - truncated");
            data.Name.truncate(TitleLimit);
        }
    }
    line = readTrimmedLine(file);
    for (int taken = 0; taken < DescriptionLines && line.startsWith(QLatin1String("//")); ++taken)
    {
        data.Description += line.mid(2).trimmed() + ' ';
        line = readTrimmedLine(file);
    }
}

QString ScriptPanel::FormatExecTime(int64_t microseconds)
{
    // The sign is taken off in unsigned arithmetic, because negating the lowest int64_t as a
    // signed value would overflow. For example, -1500000 becomes "-1.500000" and 2000045 becomes
    // "2.000045".
    const uint64_t magnitude =
        microseconds < 0 ? 0 - static_cast<uint64_t>(microseconds) : static_cast<uint64_t>(microseconds);
    return QString::asprintf("%s%llu.%06llu", microseconds < 0 ? "-" : "",
                             static_cast<unsigned long long>(magnitude / 1000000),
                             static_cast<unsigned long long>(magnitude % 1000000));
}

// `index` must be the place of `data` in PrefGlobal::Scripts. Later entries are not renumbered
// here; both callers add at the end, where there are none.
void ScriptPanel::AddItemToScriptTree(ScriptData& data, int index)
{
    auto owned = std::make_unique<ScriptEntry>();
    ScriptEntry& entry = *owned;
    FillScriptData(data, entry);
    QTreeWidget* tree = MainWindow::WdgScript;

    auto* top = new QTreeWidgetItem;
    entry.Top = top;
    top->setText(0, QString::fromLatin1(Indent));
    top->setText(1, data.Name);
    top->setData(2, Qt::DisplayRole, data.Counter);
    top->setDisabled(!entry.Exists);

    auto* box = new QGroupBox;
    box->setStyleSheet(QStringLiteral("QGroupBox{border:0}"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    entry.RunButton = flatButton(box, Owner->Action(RunScriptCommand)->icon());
    entry.StopButton = flatButton(box, Owner->Action(StopScriptCommand)->icon());
    entry.StopButton->setEnabled(false);
    // A script can be added while another run is paused; its button then has to wait for the end
    // of that run like the others.
    entry.RunButton->setEnabled(!Running);
    layout->addWidget(entry.RunButton);
    layout->addWidget(entry.StopButton);
    // Disabling the box keeps both buttons of a missing file dead, even when EnableOtherRunButtons
    // later enables the run button itself.
    box->setEnabled(entry.Exists);
    // The button holds the entry's address, not its index. The entry lives on the heap, so the
    // address stays good when Entries grows or other scripts are deleted.
    connect(entry.RunButton, &QPushButton::pressed, this, [this, e = &entry] { Run(e); });
    connect(entry.StopButton, &QPushButton::pressed, this, [this, e = &entry] { Stop(e); });
    // The item must be in the tree before a widget can be set on it; the tree then owns the box.
    tree->addTopLevelItem(top);
    tree->setItemWidget(top, 0, box);

    // Each new item is appended to its parent, so the rows appear in the order of
    // ScriptEntry::Row.
    for (auto& row : entry.Rows)
    {
        row = new QTreeWidgetItem(top);
        row->setDisabled(!entry.Exists);
    }
    entry.Rows[ScriptEntry::DescriptionRow]->setText(1, QString::fromLatin1(Indent) + data.Description);
    entry.Rows[ScriptEntry::DescriptionRow]->setToolTip(1, data.Description);
    entry.Rows[ScriptEntry::DescriptionRow]->setHidden(data.Description.isEmpty());
    SetRowValue(entry, ScriptEntry::FileRow, entry.FileName);
    SetRowValue(entry, ScriptEntry::PathRow, data.Path);
    ShowRunRows(entry, data);
    // The rows from CountRow on say nothing before the first run; Start reveals them.
    const bool neverRun = data.Counter < 1;
    for (int row = ScriptEntry::CountRow; row < ScriptEntry::RowCount; ++row)
        entry.Rows[row]->setHidden(neverRun);
    // A script just added shows its details; the constructor folds all rows again after filling
    // the tree.
    top->setExpanded(true);

    Entries.insert(Entries.begin() + index, std::move(owned));
    SetIndex(entry, index);
}

// The tool tip holds the bare value, so a path too long for the column can still be read whole.
void ScriptPanel::SetRowValue(ScriptEntry& entry, ScriptEntry::Row row, const QString& value, bool withTip)
{
    QTreeWidgetItem* item = entry.Rows[row];
    item->setText(1, label(row) + value);
    if (withTip) item->setToolTip(1, value);
}

// The rows a run changes, as the entry's statistics stand.
void ScriptPanel::ShowRunRows(ScriptEntry& entry, const ScriptData& data)
{
    SetRowValue(entry, ScriptEntry::CountRow, QString::number(data.Counter), false);
    SetRowValue(entry, ScriptEntry::StartRow, formatStart(data.DateTime));
    SetRowValue(entry, ScriptEntry::TimeRow, FormatExecTime(data.ExecTime));
    SetRowValue(entry, ScriptEntry::StatusRow, statusName(data.Status));
}

// The index is a copy of the entry's place, so it has to be set again whenever that place changes,
// as Delete does for the entries behind the removed one.
void ScriptPanel::SetIndex(ScriptEntry& entry, int index)
{
    entry.Top->setData(1, Qt::UserRole, index);
    entry.RunButton->setProperty("Script_index", index);
    entry.StopButton->setProperty("Script_index", index);
}

// LastRunnedScriptInd may be -1 for no script, which gives null here.
ScriptEntry* ScriptPanel::Entry(int index) const
{
    return index >= 0 && index < static_cast<int>(Entries.size()) ? Entries[index].get() : nullptr;
}

// The result also indexes PrefGlobal::Scripts, since both lists keep one order. It holds only
// until a script is deleted, so look it up again rather than keep it.
int ScriptPanel::IndexOf(const ScriptEntry* entry) const
{
    for (size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i].get() == entry) return static_cast<int>(i);
    return -1;
}

// A detail row leads to the same entry as its script row, so commands work from either.
ScriptEntry* ScriptPanel::EntryOfItem(QTreeWidgetItem* item) const
{
    QTreeWidgetItem* top = MainWindow::FindTopLevelItemInTree(MainWindow::WdgScript, item);
    for (const auto& entry : Entries)
        if (entry->Top == top) return entry.get();
    return nullptr;
}

void ScriptPanel::Add()
{
    if (!QDir(PrefGlobal::ScriptDirectory).exists()) PrefGlobal::ScriptDirectory = QDir::currentPath();
    const QString path = UserDialogs::Current().GetOpenFileName(
        Owner, QStringLiteral("Open Script File"), PrefGlobal::ScriptDirectory,
        QStringLiteral("Script files (*.js);;All files (*.*);;"));
    if (path.isEmpty()) return;
    PrefGlobal::ScriptDirectory = QFileInfo(path).absolutePath();
    // Compares the exact path text and refuses a second entry for it. The directory just chosen is
    // remembered even then.
    for (const ScriptData& script : PrefGlobal::Scripts)
        if (script.Path == path)
        {
            ShellServices::Information(QStringLiteral("This script file is already present in the list"),
                                       true);
            return;
        }
    ScriptData data;
    data.Path = path;
    const int index = PrefGlobal::Scripts.size();
    PrefGlobal::Scripts.append(data);
    // The reference is taken after the append, which may move the list's elements.
    AddItemToScriptTree(PrefGlobal::Scripts[index], index);
    QTreeWidget* tree = MainWindow::WdgScript;
    tree->resizeColumnToContents(0);
    tree->scrollToTop();
    // A change of the current row calls ItemChanged, which makes it the script the next run
    // command acts on.
    tree->setCurrentItem(tree->topLevelItem(tree->topLevelItemCount() - 1));
    PrefGlobal::Save();
}

// The right-clicked row goes before the current one. It is cleared at once, so that no early
// return leaves it behind for the next command.
void ScriptPanel::Delete()
{
    QTreeWidgetItem* item = MainWindow::ScriptCustomMenuItem ? MainWindow::ScriptCustomMenuItem
                                                             : MainWindow::ScriptLastSelectedItem;
    MainWindow::ScriptCustomMenuItem = nullptr;
    ScriptEntry* entry = item ? EntryOfItem(item) : nullptr;
    if (!entry) return;
    // Start holds a reference to this entry until its run ends, and commands can arrive during a
    // run while events are processed.
    if (entry == Running)
    {
        ShellServices::PrintToStatusBar(QStringLiteral("A running script cannot be deleted; stop it first"),
                                        true);
        return;
    }
    const int index = IndexOf(entry);
    QTreeWidget* tree = MainWindow::WdgScript;
    {
        // The tree moves the current row while the row goes; that move must
        // not reach the panel halfway through.
        const QSignalBlocker blocker(tree);
        delete tree->takeTopLevelItem(tree->indexOfTopLevelItem(entry->Top)); // rows and buttons with it
    }
    // Both lists lose the same index, or every later lookup would reach another script's record.
    Entries.erase(Entries.begin() + index);
    PrefGlobal::Scripts.removeAt(index);
    for (int i = index; i < static_cast<int>(Entries.size()); ++i)
        SetIndex(*Entries[i], i);
    // Keeps pointing at the same script: after index 2 is deleted, 2 becomes -1, 5 becomes 4 and 1
    // stays.
    int& last = MainWindow::LastRunnedScriptInd;
    if (last == index)
        last = -1;
    else if (last > index)
        --last;
    PrefGlobal::Save();
    // The Delete key goes on with the row now current.
    MainWindow::ScriptLastSelectedItem = tree->currentItem();
}

// A script row gives its name and all its detail rows, hidden ones included; a detail row gives
// only its own text.
void ScriptPanel::Copy()
{
    QTreeWidgetItem* item = MainWindow::ScriptCustomMenuItem;
    MainWindow::ScriptCustomMenuItem = nullptr;
    if (!item) return;
    QString text = item->text(1);
    if (!item->parent())
    {
        text += '\n';
        for (int i = 0; i < item->childCount(); ++i)
            text += QString::fromLatin1(Indent) + item->child(i)->text(1) + '\n';
    }
    QApplication::clipboard()->setText(text);
}

// Works on the right-clicked row alone, with no fallback to the current one. The record and the
// visible text are both set to zero.
void ScriptPanel::ClearCounter()
{
    QTreeWidgetItem* item = MainWindow::ScriptCustomMenuItem;
    MainWindow::ScriptCustomMenuItem = nullptr;
    ScriptEntry* entry = item ? EntryOfItem(item) : nullptr;
    if (!entry) return;
    PrefGlobal::Scripts[IndexOf(entry)].Counter = 0;
    SetRowValue(*entry, ScriptEntry::CountRow, QStringLiteral("0"), false);
}

void ScriptPanel::CustomMenuRequested(const QPoint& pos)
{
    QTreeWidget* tree = MainWindow::WdgScript;
    // Null when the click was below the last row; Copy and ClearCounter then do nothing, while
    // Delete falls back to the row last selected.
    MainWindow::ScriptCustomMenuItem = tree->itemAt(pos);
    QMenu menu;
    menu.addAction(Owner->Action(DeleteScriptCommand));
    menu.addAction(Owner->Action(ClearCounterCommand));
    menu.addSeparator();
    menu.addAction(Owner->Action(CopyScriptCommand));
    UserDialogs::Current().ExecMenu(&menu, tree->viewport()->mapToGlobal(pos));
    // The chosen command has run by now; a later Delete key must act on the
    // current row, not on the row last right-clicked.
    MainWindow::ScriptCustomMenuItem = nullptr;
}

// LastRunnedScriptInd follows the selection, so the run command starts the current script, not
// necessarily the one that ran last. During a run CommandEntry ignores it. The current item is
// null when the tree has become empty.
void ScriptPanel::ItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    if (!current) return;
    MainWindow::ScriptLastSelectedItem = current;
    if (ScriptEntry* entry = EntryOfItem(current)) MainWindow::LastRunnedScriptInd = IndexOf(entry);
    Owner->Action(RunScriptCommand)->setEnabled(true);
}

void ScriptPanel::ItemDoubleClicked(QTreeWidgetItem* item, int)
{
    if (!item || item->parent()) return;
    ScriptEntry* entry = EntryOfItem(item);
    if (!entry) return;
    const QString& path = PrefGlobal::Scripts[IndexOf(entry)].Path;
    // Checked afresh, since the file may have gone after Exists was set.
    if (QFileInfo(path).isFile())
    {
        UserDialogs::Current().OpenWithDesktop(path);
        return;
    }
    const QString text = QStringLiteral("File %1 does not exist").arg(path);
    ShellServices::PrintToSystemLog(text);
    ShellServices::Information(text, true);
}

// While shown, the dock is a child of a tab and would be destroyed with it. It leaves that tab's
// layout first and then becomes the main window's child again.
void ScriptPanel::ReturnDock()
{
    QDockWidget* dock = MainWindow::DockScript;
    if (!dock) return;
    dock->hide();
    if (auto* holder = qobject_cast<QMainWindow*>(dock->parentWidget())) holder->removeDockWidget(dock);
    dock->setParent(Owner);
    dock->hide();
}

void ScriptPanel::PanelOnOff()
{
    QAction* onOff = Owner->Action(ScriptOnOffCommand);
    TabBase* tab = Owner->GetCurrentDockAsTabBase();
    if (!tab)
    {
        // The action has already toggled itself; with no tab to hold the panel, its check mark is
        // put back.
        onOff->setChecked(!onOff->isChecked());
        ApplyCommandRule();
        return;
    }
    // There is one dock for all tabs, so the other tabs are told that it is no longer theirs.
    for (TearOffTabDock* dock : Owner->TabDockList)
        if (auto* other = qobject_cast<TabBase*>(dock); other && other != tab) other->ScriptPaneMovedOut();
    // The check mark is the state asked for, not the one before the click.
    const bool on = onOff->isChecked();
    if (on)
        tab->ScriptPaneMovedIn();
    else
        tab->ScriptPaneMovedOut();
    QDockWidget* dock = MainWindow::DockScript;
    if (on)
    {
        if (dock->parentWidget() != tab)
        {
            if (auto* holder = qobject_cast<QMainWindow*>(dock->parentWidget()))
                holder->removeDockWidget(dock);
            tab->addDockWidget(Qt::LeftDockWidgetArea, dock);
        }
        // one of the tab's side panels, behind the Outline panel's tab
        if (QDockWidget* outline = tab->OutlinePane().Dock()) tab->tabifyDockWidget(outline, dock);
        // Qt keeps one registration per filter object, so showing the panel again in the same tab
        // does not deliver its events twice.
        dock->installEventFilter(tab);
        dock->show();
        dock->raise();
        tab->SidePanes().Fit(NamesWidth());
    }
    else
    {
        dock->hide();
    }
    tab->FollowSidePanels();
    ApplyCommandRule();
}

// Measures script names only, so long paths and descriptions do not widen the panel. With
// indentation 20, button column 60, widest name 150, average character 7, frame 1 and scroll bar
// 16, the width is 20 + 60 + 150 + 14 + 2 + 16 = 262.
int ScriptPanel::NamesWidth() const
{
    QTreeWidget* tree = MainWindow::WdgScript;
    if (!tree) return 0;
    const QFontMetrics metrics(tree->font());
    int widest = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(tree->topLevelItem(i)->text(1)));
    // the cell's own padding, the frame and a vertical scroll bar
    const int padding = 2 * metrics.averageCharWidth();
    return tree->indentation() + tree->columnWidth(0) + widest + padding + 2 * tree->frameWidth() +
           tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// The run command doubles as pause and resume, so it stays enabled during a run even if the
// current tab does not show the panel. Call this after a change of Running or of the panel's
// place.
void ScriptPanel::ApplyCommandRule()
{
    TabBase* tab = Owner->GetCurrentDockAsTabBase();
    const bool shown = tab && tab->ScriptPanePlacement() != 0;
    Owner->Action(RunScriptCommand)->setEnabled(shown || Running);
    Owner->Action(StopScriptCommand)->setEnabled(Running != nullptr);
}
