#pragma once
// The Scripts panel: the user's script files in a tree on one dock that the
// main window makes once, their run statistics, and the one run in
// progress. The settings keep the list (PrefGlobal::Scripts); the panel keeps,
// per entry and in the same order, what it built for it. A run holds its
// entry by identity, so deleting other entries meanwhile cannot misdirect it.

#include <QDockWidget>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class MainWindow;
class QPoint;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ScriptRun;
struct ScriptData;

struct ScriptEntry
{
    enum Row
    {
        DescriptionRow,
        FileRow,
        PathRow,
        CountRow,
        StartRow,
        TimeRow,
        StatusRow,
        RowCount
    };
    enum State
    {
        Idle,
        Running,
        Paused
    };

    QString FileName;
    bool Exists = false;
    QPushButton* RunButton = nullptr;
    QPushButton* StopButton = nullptr;
    QTreeWidgetItem* Top = nullptr;
    QTreeWidgetItem* Rows[RowCount] = {};
    State RunState = Idle;
    ScriptRun* Run = nullptr; // only while its run is in progress
};

class ScriptPanel : public QObject
{
    Q_OBJECT

public:
    // Builds the dock, hidden, with a row per entry of PrefGlobal::Scripts.
    explicit ScriptPanel(MainWindow* owner);
    ~ScriptPanel() override;

    // Name, description and existence from the file's header comment lines;
    // the file name into `entry`.
    static void FillScriptData(ScriptData& data, ScriptEntry& entry);
    // The execution time in microseconds as seconds with six decimals.
    static QString FormatExecTime(int64_t microseconds);

    // The commands.
    void Add();
    void Delete();
    void Copy();
    void ClearCounter();
    void RunCommand();
    void StopCommand();
    void PanelOnOff();

    bool RunInProgress() const { return Running != nullptr; }
    // The entry at `index` of PrefGlobal::Scripts, or null.
    ScriptEntry* Entry(int index) const;
    int IndexOf(const ScriptEntry* entry) const;
    // Back to the main window, hidden.
    void ReturnDock();
    // Quitting: a run in progress is asked to stop, so that it ends on its
    // own stack before the windows go.
    void StopForQuit();
    // "Run script" and "Stop script" as the current tab and the run allow.
    void ApplyCommandRule();
    // The width that shows the buttons and every script's name whole.
    int NamesWidth() const;

private:
    void AddItemToScriptTree(ScriptData& data, int index);
    void SetRowValue(ScriptEntry& entry, ScriptEntry::Row row, const QString& value, bool withTip = true);
    void ShowRunRows(ScriptEntry& entry, const ScriptData& data);
    void SetIndex(ScriptEntry& entry, int index);
    ScriptEntry* EntryOfItem(QTreeWidgetItem* item) const;
    // The entry a run command acts on: the running one while a run is in
    // progress, else the pressed button's or the last current one.
    ScriptEntry* CommandEntry(ScriptEntry* pressed);

    void Run(ScriptEntry* entry);
    void Start(ScriptEntry& entry);
    void Stop(ScriptEntry* entry);
    void SetRunIcons(ScriptEntry& entry, const char* icon);
    void EnableOtherRunButtons(const ScriptEntry* running, bool enabled);
    void Report(const char* format, const ScriptEntry& entry, const QString& extra = QString());

    void CustomMenuRequested(const QPoint& pos);
    void ItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void ItemDoubleClicked(QTreeWidgetItem* item, int column);

    MainWindow* Owner;
    QPointer<QDockWidget> Dock;
    std::vector<std::unique_ptr<ScriptEntry>> Entries;
    ScriptEntry* Running = nullptr;
};

// While a run is paused the interpreter calls this in a loop: it waits for
// the next event and handles what is pending, so a pause costs no CPU.
void ScriptPauseProcess();
