#pragma once
// The table document tab: a TabBase whose central widget is a TabTableView
// over a TabTableModel of its TqTable. Its exports, record clipboard,
// comparisons, selections and context menus are classes of their own that
// the tab owns; its command slots forward to them.

#include "TabBase.h"
#include "TqTable.h"

#include <QColor>
#include <QList>
#include <QPixmap>

#include <memory>

class GraphWidgetLink;
class QFontMetrics;
class TabTableModel;
class TabTableView;
class TableClipboard;
class TableCompare;
class TableContextMenus;
class TablePdfExport;
class TableSelections;
class TableTextExport;
class TqdRecord;

class TabTable : public TabBase
{
    Q_OBJECT

    // Making the tab, its view and its model.
public:
    // Over a table the loader filled (the loader's reference passes here).
    TabTable(TqTable* table, PrefTable* prefs, QWidget* parent);
    // A new blank document; a null name gives "New<n>".
    TabTable(const char* name, QWidget* parent);
    ~TabTable() override;

    // How the table was made: -1 list file, -2 raw file, -3 data file, 0 or
    // more the import format used, -4 blank or functions document. Set
    // before PostConstruct.
    int SourceKind() const { return MadeFrom; }
    void SetSourceKind(int kind) { MadeFrom = kind; }
    // The name of the import format the table's file was read with; the
    // saved layout keeps it while the document is still that file (saved as
    // a list file, it reopens as one).
    void SetImportFormat(const QByteArray& name);
    QByteArray ImportFormat() const override;
    // Builds the view and model; whoever creates the tab calls it once,
    // after setting the source kind.
    void PostConstruct();
    void SetMainSettings();
    TabTableView* TableView() const { return View; }
    TabTableModel* TableModel() const { return Model; }
    // A view of another kind over the same model takes the view's place.
    void ReplaceTableView(TabTableView* view);

    bool IsTableTab() const override { return true; }
    void SetTabDockFocus() override;

public slots:
    void RecalculateBase() override;
    void RecalculateWidth() override;
    void UpdateBase() override;

    // The current row and the way back to earlier ones.
public:
    // Moves the view's current cell to row, keeping its column, and into
    // view, without the view's echo moving the tab again.
    void ShowRowQuietly(int row);
    // The row ShowRowQuietly is moving to, -1 otherwise.
    int RowBeingShown() const { return MovingTo; }
    // Rows moved to, oldest first, at most JumpBackLimit distinct rows.
    const QList<int>& JumpBackRows() const { return JumpBackList; }
    void SetJumpBackRows(const QList<int>& rows) { JumpBackList = rows; }
    static constexpr int JumpBackLimit = 10;
    // The auxiliary-tree pane follows the current row.
    void SetPanesPosition();
    // The record at a row, field by field, to the System Log.
    void CurrentRowInfoToLog(int row);

public slots:
    void SetCurrentPosition(int row) override;
    void JumpToHome() override;
    void JumpToEnd() override;
    void JumpBack() override;
    void JumpsTriggered() override;
    void OutlineTriggered() override;
    void ClearHighlight() override;

    // Columns, their widths and the time column.
public:
    // Every visible column back to its field's default width.
    void RecalculateColumnsWidth();
    // A field's width: its character count for the time mode in average
    // characters of the font, never under 40 pixels.
    static int DefaultColumnWidth(int field, bool relativeTime, const QFontMetrics& font);
    // The widths of the visible columns, summed when TEXT is among them.
    int ColumnsWidth() const { return VisibleColumnsWidth; }
    void SetColumnsWidth(int width) { VisibleColumnsWidth = width; }
    // The column a drag over the row numbers keeps in view.
    int DragScrollColumn() const { return ScrollColumn; }
    // The Info pane's "Creation time" in the TIME field's current format.
    void UpdateCreationTimeInfo();

public slots:
    void UpdateTimeColumnWidth() override;
    // The columns dialog over the tab's columns and the table's formats.
    void onEditColumns();
    // "Set Time = 0 here" on the row of the context menu's cell.
    void PrefTime0Here() override;

    // Painting: group colours and the bookmark marker.
public:
    // The colour number of the record's outline group; -1 when the group
    // has no node (a tree built from other content), traced once per paint.
    int GetColorizeColorNum(const TqdRecord& record);
    // The group's colour, white for a group without a node.
    QColor GroupColor(const TqdRecord& record);
    // Lets the next group without a node be traced again.
    void ResetGroupWarning() { GroupWarned = false; }
    // The bookmark marker of the row numbers, in the tab's bookmark colour.
    const QPixmap& BookmarkMarker();

public slots:
    void PrefColorize() override;

    // The idle step: the outline and title follow changes of the marks.
public slots:
    void idleProcess();

protected:
    // What a change of the selections or bookmarks asks of the tab, once per
    // idle step: the outline rebuilt and the title's asterisk.
    virtual void MarksChanged();

    // The context menus and the searches their entries carry.
public:
    TableContextMenus& ContextMenus() { return *Menus; }

public slots:
    void customHorizontalMenu(QPoint pos);
    void customVerticalMenu(QPoint pos);
    void customMenuRequested(QPoint pos);
    void CustomFind() override;
    void LoadCurrentToFind() override;

    // Selections, filter and the functions document.
public:
    TableSelections& Selections() { return *SelectionCommands; }
    using TabBase::AfterFilter;
    // Refreshes after a filter with the focus on the tab, then gives the
    // focus back to back.
    void AfterFilter(QWidget* back);

public slots:
    void SelectAll() override;
    void ClearSelection() override;
    void FilterSelected() override;
    void SelectByFuncContext() override;
    // A table of the calls of every thread, from the profiler data.
    void CreateFuncsDoc() override;

    // The record clipboard, the text and PDF exports, comparisons.
public:
    TableTextExport& TextExport() { return *Text; }
    TablePdfExport& PdfExport() { return *Pdf; }
    TableCompare& Compare() { return *Comparison; }

public slots:
    void RowsCopy() override;
    void RowsCopyAll() override;
    void RowsCopyByColors() override;
    void RowsPasteToBottom() override;
    void CopyRangesToTxt() override;
    void CopyRangesToRtf() override;
    void CopyOneCell() override;
    void SaveTXTFile() override;
    void SaveCSVFile() override;
    // The rows in view to an A3 PDF chosen by the user.
    void SavePdfFile() override;
    void CompareTabs() override;
    void CompareTwoRanges() override;

    // The graph tab opened from this tab.
public:
    // The graph tab and its chart widget, set when the graph tab is made
    // and cleared when it goes.
    TabBase* GraphTab() const { return Graph; }
    GraphWidgetLink* GraphWidget() const { return GraphChart; }
    void LinkGraph(TabBase* graph, GraphWidgetLink* chart);
    // Drops the links when graph is this tab's graph tab; the tab then has
    // its plain role back.
    void UnlinkGraph(const TabBase* graph);

public slots:
    void CreateGraph() override;
    // The graph hooks: each does nothing unless this tab's graph is open.
    void UpdateGraph() override;
    void RepaintGraph() override;
    void RecalculateGraphInformer() override;
    void CloseGraph() override;

private:
    void CreateConcerns();
    int RowsInView() const;
    void InstallHeaders();
    void KeepCurrentRow();
    void RememberJump(int row);
    void SeeCurrentMarks();
    // The open graph tab must not reach this tab once it is gone.
    void ReleaseGraphTab();
    void ShareKindFlagsWithGraph();

    int MadeFrom = -4;
    QByteArray FormatName;
    QByteArray FormatReadFrom; // the path the format read
    TabTableView* View = nullptr;
    TabTableModel* Model = nullptr;
    TabBase* Graph = nullptr;
    GraphWidgetLink* GraphChart = nullptr;
    int ScrollColumn = -1;
    int VisibleColumnsWidth = 0;
    QList<int> JumpBackList;
    int MovingTo = -1;
    bool GroupWarned = false;
    uint32_t MarkerColor = 0;
    QPixmap Marker;

    std::unique_ptr<TableContextMenus> Menus;
    std::unique_ptr<TableSelections> SelectionCommands;
    std::unique_ptr<TableTextExport> Text;
    std::unique_ptr<TableClipboard> RecordClipboard;
    std::unique_ptr<TablePdfExport> Pdf;
    std::unique_ptr<TableCompare> Comparison;
};
