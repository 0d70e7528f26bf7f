#pragma once
// The table document tab: a TabBase whose central widget is a TabTableView
// over a TabTableModel of its TqTable.

#include "TabBase.h"
#include "TabOutlinePane.h"
#include "TextLayout.h"
#include "TqTable.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPersistentModelIndex>

#include <algorithm>

class GraphWidgetLink;
class QFontMetrics;
class QMenu;
class TabTableDelegate;
class TabTableModel;
class TqdRecord;
class TabTableView;

class TabTable : public TabBase
{
    Q_OBJECT

public:
    // Over a table the loader filled (the loader's reference passes here).
    TabTable(TqTable* table, PrefTable* prefs, QWidget* parent);
    // A new blank document; a null name gives "New<n>".
    TabTable(const char* name, QWidget* parent);
    ~TabTable() override;

    // How the table was made: -1 list file, -2 raw file, -3 data file, 0 or
    // more the import format used, -4 blank or functions document.
    int SourceKind = -4;
    TabTableView* View = nullptr;
    TabTableModel* Model = nullptr;
    // The graph tab opened from this tab and its chart widget, set when the
    // graph tab is made and cleared when it goes.
    TabBase* GraphTab = nullptr;
    GraphWidgetLink* GraphWidget = nullptr;
    // The column a drag over the row numbers keeps in view.
    int DragScrollColumn = -1;
    // The widths of the visible columns, summed when TEXT is among them.
    int ColumnsWidth = 0;
    // The cell where the table's context menu was last opened.
    QModelIndex MenuCell;
    // Rows moved to, oldest first, at most JumpBackLimit distinct rows.
    QList<int> JumpBackList;
    static constexpr int JumpBackLimit = 10;
    // The row SetCurrentPosition is moving to, so that the view's echo of
    // the move does not move it again; -1 otherwise.
    int MovingTo = -1;

    // Builds the view and model; whoever creates the tab calls it once,
    // after setting SourceKind.
    void PostConstruct();
    void SetMainSettings();
    // Every visible column back to its field's default width.
    void RecalculateColumnsWidth();
    // A field's width: its character count for the time mode in average
    // characters of the font, never under 40 pixels.
    static int DefaultColumnWidth(int field, bool relativeTime, const QFontMetrics& font);

    // The colour number of the record's outline group; -1 when the group
    // has no node (a tree built from other content), traced once per paint.
    int GetColorizeColorNum(const TqdRecord& record);
    // The group's colour, white for a group without a node.
    QColor GroupColor(const TqdRecord& record);
    // The bookmark marker of the row numbers, in the tab's bookmark colour.
    const QPixmap& BookmarkMarker();
    // The record at a row, field by field, to the System Log.
    void CurrentRowInfoToLog(int row);

    // Lets the next group without a node be traced again.
    void ResetGroupWarning() { GroupWarned = false; }

    bool IsTableTab() const override { return true; }
    void SetTabDockFocus() override;

public slots:
    void PrefColorize() override;
    void CreateGraph() override;
    // The graph hooks: each does nothing unless this tab's graph is open.
    void UpdateGraph() override;
    void RepaintGraph() override;
    void RecalculateGraphInformer() override;
    void CloseGraph() override;
    // "Set Time = 0 here" on the row of the context menu's cell.
    void PrefTime0Here() override;
    void idleProcess();
    void customHorizontalMenu(QPoint pos);
    void customVerticalMenu(QPoint pos);
    void customMenuRequested(QPoint pos);
    void SetCurrentPosition(int row) override;
    void RecalculateBase() override;
    void RecalculateWidth() override;
    void UpdateBase() override;
    void UpdateTimeColumnWidth() override;
    void JumpToHome() override;
    void JumpToEnd() override;

    // The idle step and the columns dialog.
public slots:
    // The columns dialog over the tab's columns and the table's formats.
    void onEditColumns();

public:
    // The Info pane's "Creation time" in the TIME field's current format.
    void UpdateCreationTimeInfo();
    // The auxiliary-tree pane follows the current row.
    void SetPanesPosition();

protected:
    // What a change of the selections or bookmarks asks of the tab, once per
    // idle step: the outline rebuilt and the title's asterisk.
    virtual void MarksChanged();

private:
    void SeeCurrentMarks();

    // --- Marking rows and the context menus ---
public:
    // The word of a cell's text under the pointer, x pixels from the left
    // edge of the clicked column: TEXT is split into words (indented as it
    // is painted), any other field gives its whole text.
    QString FindWordUnderCursor(const QString& text, int field, int x, int nest) const;
    // The expression that a cell menu entry (86, 87) carries; when empty,
    // says so on the status bar.
    QString MenuExpression(int command) const;
    // The status text of a menu entry whose values make no expression.
    static const char* const NoExpressionText;

public slots:
    void CustomFind() override;
    void LoadCurrentToFind() override;
    // --- jumps and highlights ---
    void JumpBack() override;
    void JumpsTriggered() override;
    void OutlineTriggered() override;
    void ClearHighlight() override;

private:
    // The menu entries of a cell (step 2 of the cell menu).
    void AddCellEntries(QMenu& menu, const QModelIndex& cell, int x);
    // Paste and Paste to End when the record clipboard may paste here.
    void AddPasteEntries(QMenu& menu);
    // --- end of marking rows and the context menus ---

    // Selections, filter and the functions document.
public:
    using TabBase::AfterFilter;
    // Refreshes after a filter with the focus on the tab, then gives the
    // focus back to back.
    void AfterFilter(QWidget* back);
public slots:
    void SelectAll() override;
    void ClearSelection() override;
    void FilterSelected() override;
    void SelectByFuncContext() override;
    void CreateFuncsDoc() override;
    // End of selections, filter and the functions document.

    // Comparing documents and ranges, the PDF export.
public:
    // The table tab a dock stands for: itself, a graph tab's table tab, or
    // null.
    static TabTable* TableTabOf(TearOffTabDock* dock);
    // The two documents of "Compare Selected Tabs": false when there is no
    // first one.
    bool ChooseComparedTabs(TabTable*& a, TabTable*& b);
    // Whether a's file goes first: a is further left on the screen, or at
    // the same x with the lower index in its tab widget.
    static bool ComesFirst(const TabTable& a, const TabTable& b);
public slots:
    void CompareTabs() override;
    void CompareTwoRanges() override;
    // The rows in view to an A3 PDF chosen by the user.
    void SavePdfFile() override;
    // End of comparing and the PDF export.

    // Record clipboard, rich copy, plain-text layout and exports (clipboard).
public:
    // 0 the rows named by the record clipboard; 1 the copy-range list as RTF
    // and text; 3 the copy-range list as text only.
    void MakeComplexCopy(int mode);
    // The whole plain-text copy of `mode` into out.
    void SaveTXTBuffer(QString& out, int mode);
    QString GetTxtHeader(int columns, QList<int>* fields);
    QString GetOneTxtString(int columns, QList<int>* fields, TqdRecord& record, int row);
    QString GetOneCSVString(int columns, QList<int>* fields, TqdRecord& record, int row);
    static QString MakeStringFromColor(unsigned int rgb);
    // With a path no dialog is shown; ranges: the copy-range list's rows
    // instead of every row in view. The third argument has no effect.
    bool WriteTxtFile(const QString& path, bool ranges, bool = true);
    void WriteCsvFile(const QString& path, bool ranges, bool = true);
    // The copy-range list rebuilt from the record clipboard's mode.
    void RangesFromCopyInfo(bool cutAll);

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

private:
    // The layout of this tab's columns and preferences.
    TextLayout TxtLayout() const;
    // The copy's row count by the record clipboard's mode, and the rows of
    // the copy-range list that are still in view.
    int CopyInfoRowCount() const;
    int CopyRangeRowCount() const;
    // The RTF document of the copy-range list and its plain-text twin.
    void MakeRtfCopy(QByteArray& rtf, QString& text);
    // Calls visit(row, record) for each row of the copy-range list in order,
    // skipping rows no longer in view; or, without ranges, every row in view.
    template <class Visit> int ForEachCopyRangeRow(Visit&& visit, bool ranges = true);
    // End clipboard.

private:
    bool GroupWarned = false;
    uint32_t MarkerColor = 0;
    QPixmap Marker;
    int RowsInView() const;
    void InstallHeaders();
    void KeepCurrentRow();
    void RememberJump(int row);
    // The open graph tab must not reach this tab once it is gone.
    void ReleaseGraphTab();
    void ShareKindFlagsWithGraph();
};

template <class Visit> int TabTable::ForEachCopyRangeRow(Visit&& visit, bool ranges)
{
    const int rows = Marks().ViewRows();
    int count = 0;
    auto run = [&](int first, int last)
    {
        for (int row = std::max(first, 0); row <= last && row < rows; ++row, ++count)
            visit(row, (*Table)[row]);
    };
    if (!ranges)
        run(0, rows - 1);
    else
        for (const RangeFromTo& range : OutlinePane().SelectedRanges())
            run(range.row, range.last);
    return count;
}
