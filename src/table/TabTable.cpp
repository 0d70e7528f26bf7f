/*
 * Runs a table document tab: it builds the view, its headers, the model and the delegate over one
 * table, and keeps current row, column widths and group colours in step with that table.
 * Construction has two stages, so View and Model stay null until PostConstruct has run, and many
 * methods test for that. When the row set changes, RecalculateBase swaps in a new model while the
 * view and its headers stay. Row moves from the go-to box, outline or history go through
 * SetCurrentPosition, which shows the row, stores it in the table's settings and remembers it for
 * jumping back. Most command slots only forward to helper objects the tab owns.
 */
#include "TabTable.h"
#include "DecimalDigits.h"

#include "ColorIcons.h"
#include "ComActionId.h"
#include "DragHeaderView.h"
#include "Fields.h"
#include "PrefData.h"
#include "ScrollBar.h"
#include "ShellWindow.h"
#include "ShellMessages.h"
#include "ShellServices.h"
#include "TabTableDelegate.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "TableClipboard.h"
#include "TableCompare.h"
#include "TableContextMenus.h"
#include "TableGuard.h"
#include "TablePdfExport.h"
#include "TableSelections.h"
#include "TableTextExport.h"
#include "TqTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QTimer>

#include <cstring>

#include <algorithm>

namespace
{
// In pixels; also the width given to a field number outside the field table.
constexpr int MinimumColumnWidth = 40;
} // namespace

TabTable::TabTable(TqTable* table, PrefTable* prefs, QWidget* parent) : TabBase(table, prefs, parent)
{
    CreateConcerns();
}

TabTable::TabTable(const char* name, QWidget* parent) : TabBase(name, parent)
{
    CreateConcerns();
}

// Both constructors call this, so the slots that forward to a helper can rely on it being there
// even before PostConstruct. Each helper keeps to this one tab. They are destroyed after the
// destructor's body, when Model is already deleted, so their own destructors must not reach for
// it.
void TabTable::CreateConcerns()
{
    Menus = std::make_unique<TableContextMenus>(*this);
    SelectionCommands = std::make_unique<TableSelections>(*this);
    Text = std::make_unique<TableTextExport>(*this);
    RecordClipboard = std::make_unique<TableClipboard>(*this);
    Pdf = std::make_unique<TablePdfExport>(*this);
    Comparison = std::make_unique<TableCompare>(*this);
}

// A tab that never reached PostConstruct passes through here too: View is null and deleting a null
// Model does nothing.
TabTable::~TabTable()
{
    ReleaseGraphTab();
    // the model has no parent; the view (the central widget) goes with the tab
    if (View) View->setModel(nullptr);
    delete Model;
}

// The row bound used by the moves below. It counts the model's rows, not the table's, and gives 0
// before PostConstruct, so every row is then refused.
int TabTable::RowsInView() const
{
    return Model ? Model->rowCount() : 0;
}

// The order matters: the headers need the view, SetMainSettings needs the model for the column
// widths and the selection model for its connection, and the snapshot of the settings comes after
// all of them.
void TabTable::PostConstruct()
{
    View = new TabTableView(this);
    // Keeps the tab's own suffix, so a tab named LRTabBase7 gets a view named TabView7.
    View->setObjectName(objectName().replace(QLatin1String("LRTabBase"), QLatin1String("TabView")));
    // Qt selects nothing itself, but the view still has a current index, which is what marks the
    // current row.
    View->setSelectionMode(QAbstractItemView::NoSelection);
    View->setFont(PrefGlobal::Fonts[PrefGlobal::TableViewFont]);
    InstallHeaders();
    Model = new TabTableModel(this, RecordTable());
    View->setModel(Model);
    View->setItemDelegate(new TabTableDelegate(RecordTable(), this, View));
    setCentralWidget(View);
    SetMainSettings();
    SeeCurrentMarks();
    // The one snapshot of the stored view, taken once the tab is whole:
    // what restoring the pins set (the highlight colour, the search's match
    // case) and what the view made of the settings are the file's own
    // state, not a change.
    Saving().KeepStoredView();
    // The tab is the receiver, so Qt drops this connection when the tab is destroyed.
    if (ShellWindow::GlobalIdleTimer)
        connect(ShellWindow::GlobalIdleTimer, &QTimer::timeout, this, &TabTable::idleProcess);
}

// Only the central widget and the pointer change here. The headers, delegate and signal
// connections made for the former view are not carried over by this method.
void TabTable::ReplaceTableView(TabTableView* view)
{
    setCentralWidget(view);
    View = view;
}

// The scroll bar and both headers come before the model, so that the
// toolkit's own row header, which would keep an entry per row, never sees
// it: the row numbers are drawn by a header without sections.
void TabTable::InstallHeaders()
{
    View->setVerticalScrollBar(new ScrollBar(this));
    auto* rows = new DragHeaderView(Qt::Vertical, View);
    rows->setObjectName(QStringLiteral("LRVerticalHeader"));
    rows->setFont(PrefGlobal::Fonts[PrefGlobal::LineNumbersFont]);
    // Without tracking, the header would get mouse moves only while a button is held.
    rows->setMouseTracking(true);
    View->setVerticalHeader(rows);

    auto* columns = new DragHeaderView(Qt::Horizontal, View);
    columns->setObjectName(QStringLiteral("LRHorizontalHeader"));
    columns->setHighlightSections(false);
    columns->setSectionsMovable(false);
    View->setHorizontalHeader(columns);
    // Mouse events of a header arrive at its viewport, so the view's filter has to sit there and
    // not on the header itself.
    columns->viewport()->installEventFilter(View);
}

// Every row is one line of one height: the view never asks the model for a
// size per row, so a table of millions of rows costs what its visible rows
// cost.
void TabTable::SetMainSettings()
{
    setMouseTracking(true);
    setWhatsThis(QStringLiteral("filedialog.html"));
    View->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    View->setShowGrid(false);
    View->setSelectionBehavior(QAbstractItemView::SelectRows);
    View->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    View->setWordWrap(false);

    QHeaderView* columns = View->horizontalHeader();
    QHeaderView* rows = View->verticalHeader();
    // Qt emits customContextMenuRequested only under this policy, so the three connections below
    // depend on it.
    columns->setContextMenuPolicy(Qt::CustomContextMenu);
    rows->setContextMenuPolicy(Qt::CustomContextMenu);
    View->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(columns, SIGNAL(customContextMenuRequested(QPoint)), this, SLOT(customHorizontalMenu(QPoint)));
    connect(rows, SIGNAL(customContextMenuRequested(QPoint)), this, SLOT(customVerticalMenu(QPoint)));
    connect(View, SIGNAL(customContextMenuRequested(QPoint)), this, SLOT(customMenuRequested(QPoint)));

    View->setStyleSheet(QStringLiteral("QTableCornerButton::section {border:1px outset "
                                       "rgba(200,200,200,220); background:rgb(250,250,250)}"));
    // The widths and the first row are set before the connections that follow, so this initial
    // layout reaches neither updateSectionWidth nor onCurrentChanged.
    RecalculateColumnsWidth();
    RecalculateWidth();
    // A stored row of -1 becomes row 0; a stored row past the end is refused by SetCurrentPosition
    // and leaves no current row.
    if (RowsInView() > 0) SetCurrentPosition(std::max(RecordTable()->Prefs.CurPossition, 0));
    connect(columns, &QHeaderView::sectionResized, View, &TabTableView::updateSectionWidth);
    // This connection belongs to the present selection model and ends with it, which is why
    // RecalculateBase makes it again; the header's connection above lasts as long as the header.
    connect(View->selectionModel(), &QItemSelectionModel::currentChanged, View,
            &TabTableView::onCurrentChanged);
}

// The old model and its selection model go at once: nothing else holds them,
// and a model over a row set that changed must not answer again.
void TabTable::RecalculateBase()
{
    if (!View) return;
    TabTableModel* old = Model;
    // Has to be fetched before setModel, which gives the view a new selection model and leaves the
    // old one undeleted.
    QItemSelectionModel* oldSelection = View->selectionModel();
    Model = new TabTableModel(this, RecordTable());
    View->setModel(Model);
    delete oldSelection;
    delete old;
    // Runs before the connection below, so that putting the row back does not call
    // onCurrentChanged.
    KeepCurrentRow();
    connect(View->selectionModel(), &QItemSelectionModel::currentChanged, View,
            &TabTableView::onCurrentChanged);
    // Comes before the events are processed, since a paint among them could otherwise use a row
    // cached from the old row set.
    View->DropRowCache();
    // no user input: the tab must not be closed or commanded mid-refresh
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    RecalculateColumnsWidth();
    RecalculateWidth();
}

// A new selection model starts without a current index, and the current
// row's lines and overlay would go with it. The row stays current in the
// new model, quietly: nothing moved, so nothing follows.
void TabTable::KeepCurrentRow()
{
    // The row may lie past the end of the smaller new row set, for instance row 900 after a filter
    // left 50 rows; then the view is left without a current index. The current column is not kept:
    // the index is made in column 0.
    const int row = RecordTable()->Prefs.CurPossition;
    if (row < 0 || row >= RowsInView() || Model->columnCount() == 0) return;
    View->selectionModel()->setCurrentIndex(Model->index(row, 0), QItemSelectionModel::NoUpdate);
}

// Sizes the row-number header and the go-to box by the digits of the row count. With 1234567 rows
// the header takes 7 average characters plus 60 pixels and the box 8 of the widest characters;
// with 500 rows they take the minimum of 5 and 4.
void TabTable::RecalculateWidth()
{
    QHeaderView* rows = View ? View->verticalHeader() : nullptr;
    if (!rows) return;
    const int count = RowsInView();
    const int digits = decimalDigits(count);
    rows->setFixedWidth(QFontMetrics(rows->font()).averageCharWidth() * std::max(5, digits) + 60);

    auto* goTo = qobject_cast<QLineEdit*>(GoToLineEdit());
    if (!goTo) return;
    const int chars = digits < 4 ? 4 : digits + 1;
    goTo->setFixedWidth(QFontMetrics(PrefGlobal::Fonts[PrefGlobal::TableViewFont]).maxWidth() * chars);
    goTo->setValidator(new QIntValidator(1, count, goTo));
}

// The graph tab shows presentation errors exactly when this tab does.
void TabTable::UpdateBase()
{
    if (GraphRole() == 2 && Graph)
    {
        // The command's check mark wins over the stored setting, which serves only when the tab
        // has no such action.
        QAction* mine = Action(ShowPresentationErrorsCommand);
        Graph->UsePresentationErrors(mine ? mine->isChecked() : ViewPrefs().ShowPresErrors);
    }
    if (View)
    {
        View->DropRowCache();
        View->Refresh();
    }
}

// The common way to move the current row. The new row is stored before OnChangedPosition is
// called, so whatever follows the position finds it in the settings.
void TabTable::SetCurrentPosition(int row)
{
    // outline, history, go-to box and saved rows may name rows past the end
    if (row < 0 || !View || row >= RowsInView()) return;
    ShowRowQuietly(row);
    RecordTable()->Prefs.CurPossition = row;
    OnChangedPosition();
    View->Refresh();
    RememberJump(row);
}

void TabTable::ShowRowQuietly(int row)
{
    if (!View || row < 0 || row >= RowsInView()) return;
    // setCurrentIndex emits its change at once, inside the call. Handlers can compare the row with
    // RowBeingShown meanwhile and tell this move from the user's; the mark is taken away at the
    // end.
    MovingTo = row;
    // With no current index the column is -1 and becomes 0. If column 7 was current and only 5
    // columns remain, column 4 is used.
    const int column = std::max(View->currentIndex().column(), 0);
    View->setCurrentIndex(Model->index(row, std::min(column, std::max(Model->columnCount() - 1, 0))));
    View->scrollTo(Model->index(row, 0));
    MovingTo = -1;
}

void TabTable::RememberJump(int row)
{
    // A row already listed moves to the end and nothing is dropped. With rows 1 to 10 listed, a
    // jump to 4 leaves ten rows ending in 4, while a jump to 11 drops row 1, the oldest.
    if (!JumpBackList.removeOne(row) && JumpBackList.size() >= JumpBackLimit) JumpBackList.removeFirst();
    JumpBackList.append(row);
}

void TabTable::JumpToHome()
{
    if (RowsInView() > 0) SetCurrentPosition(0);
}

void TabTable::JumpToEnd()
{
    if (RowsInView() > 0) SetCurrentPosition(RowsInView() - 1);
}

void TabTable::SetTabDockFocus()
{
    if (View) View->setFocus(Qt::OtherFocusReason);
}

// With characters averaging 7 pixels, a field of 20 characters gets 140 pixels, while one of 3
// characters comes to 21 and is raised to 40.
int TabTable::DefaultColumnWidth(int field, bool relativeTime, const QFontMetrics& font)
{
    if (field < 0 || field >= FIELD_Nums) return MinimumColumnWidth;
    const int chars = PrefGlobal::FieldsGuiParams[field][relativeTime ? 1 : 0];
    return std::max(MinimumColumnWidth, font.averageCharWidth() * chars);
}

void TabTable::RecalculateColumnsWidth()
{
    if (!View || !Model) return;
    ScrollColumn = 0;
    VisibleColumnsWidth = 0;
    const QFontMetrics font(View->font());
    const bool relative = RecordTable()->Prefs.NormalizeTime;
    bool text = false;
    for (int column = 0; column < Model->columnCount(); ++column)
    {
        const int field = Model->FieldOfColumn(column);
        View->setColumnWidth(column, DefaultColumnWidth(field, relative, font));
        // Read back from the view rather than added from the computed value, so the sum holds the
        // width the header really applied.
        VisibleColumnsWidth += View->columnWidth(column);
        text = text || field == FIELD_TEXT;
    }
    // The sum counts only when TEXT is shown; zero tells readers of ColumnsWidth that there is
    // none.
    if (!text) VisibleColumnsWidth = 0;
    // Cleared last, because each setColumnWidth above may raise sectionResized, and these widths
    // are not the user's dragging.
    View->SectionResized = false;
}

// Touches the TIME columns alone, so widths the user gave the other columns survive a change of
// time mode.
void TabTable::UpdateTimeColumnWidth()
{
    if (!View || !Model) return;
    for (int column = 0; column < Model->columnCount(); ++column)
        if (Model->FieldOfColumn(column) == FIELD_TIME)
            View->setColumnWidth(column, DefaultColumnWidth(FIELD_TIME, RecordTable()->Prefs.NormalizeTime,
                                                            QFontMetrics(View->font())));
}

int TabTable::GetColorizeColorNum(const TqdRecord& record)
{
    const AuxTreeNode1* node = RecordTable()->AuxTree.FindRecordByField1(record);
    if (node) return static_cast<int>(node->Number);
    // Only the first group without a node is printed; the flag then silences the rest until
    // ResetGroupWarning, or painting many such rows would flood the log.
    if (!GroupWarned)
        Halvo::TQ::Print(tqGui, 0, 1, "GetColorizeColorNum",
                         "no outline node for a record's group: painted white");
    GroupWarned = true;
    return -1;
}

QColor TabTable::GroupColor(const TqdRecord& record)
{
    const int number = GetColorizeColorNum(record);
    return number < 0 ? QColor(Qt::white) : PrefGlobal::GetSelectColor(number);
}

const QPixmap& TabTable::BookmarkMarker()
{
    // The pixmap is built on first use and again only when the bookmark colour differs from the
    // one it was drawn in, so painting row numbers does not build an icon per row.
    if (Marker.isNull() || MarkerColor != ViewPrefs().ColorBookmark)
    {
        MarkerColor = ViewPrefs().ColorBookmark;
        ColorIcons::GetBookmarkIcon(QColor::fromRgb(MarkerColor), &Marker);
    }
    return Marker;
}

void TabTable::PrefColorize()
{
    QAction* command = Action(ColorizeCommand);
    // Only switching on is refused when the aux tree has no first level; colours already on can
    // still be switched off.
    if (!ViewPrefs().Colorize && RecordTable()->Prefs.AuxTree.TreeLevel1Field < 0)
    {
        // A checkable action has already changed its own check when clicked, so the refusal must
        // take it back.
        if (command) command->setChecked(false);
        ShellServices::Information(QStringLiteral("Colorize do not work without Info trees"), false);
        return;
    }
    ChangeablePrefs().Colorize = !ViewPrefs().Colorize;
    if (View) View->Refresh();
}

// A row outside the view (a stale menu cell, a row set that changed) logs
// nothing: the table is never asked for it.
void TabTable::CurrentRowInfoToLog(int row)
{
    RowInfoToLog(row);
}

void TabTable::AfterFilter(QWidget* back)
{
    SetTabDockFocus();
    AfterFilter();
    if (back) back->setFocus(Qt::OtherFocusReason);
}

// A table of the calls of every thread, from the profiler data; a table
// without any opens nothing.
void TabTable::CreateFuncsDoc()
{
    TqTable* functions = nullptr;
    if (!TableGuard(*this, "CreateFuncsDoc", [&] { functions = RecordTable()->CreateFuncTable(); }) ||
        !functions)
        return;
    if (functions->RecordCount == 0)
    {
        // No tab takes over the empty table, so its reference is given up here; otherwise it
        // passes to the new tab.
        functions->Release();
        return;
    }
    // A copy of the default table settings, so the function columns set below do not change what
    // other new tabs get.
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    std::memcpy(prefs.Fields.Field, PrefGlobal::FunctionFieldsSequence, sizeof prefs.Fields.Field);
    prefs.Fields.Count = PrefGlobal::FunctionFieldsSequenceSize;
    auto* tab = new TabTable(functions, &prefs, nullptr);
    // The kind and the functions mark are set before PostConstruct, so they are in place while the
    // view is built and the settings snapshot is taken.
    tab->SetSourceKind(-4);
    tab->SetFunctionsDocument(true);
    tab->PostConstruct();
    ShellWindow::Current().SetNewDockPosition(tab);
    tab->RecalculateLocalInformer();
    const QString text = QStringLiteral("Functions document \"") +
                         ShellServices::FromEngine(functions->Title()) + QStringLiteral("\" opened: ") +
                         QString::number(functions->RecordCount) + QStringLiteral(" rows");
    ShellServices::PrintToSystemLog(text);
    ShellServices::PrintToStatusBar(text, false);
}

void TabTable::customMenuRequested(QPoint pos)
{
    Menus->CellMenu(pos);
}

void TabTable::customVerticalMenu(QPoint pos)
{
    Menus->RowNumbersMenu(pos);
}

void TabTable::customHorizontalMenu(QPoint pos)
{
    Menus->ColumnsMenu(pos);
}

void TabTable::CustomFind()
{
    Menus->FindCellValue();
}

void TabTable::LoadCurrentToFind()
{
    Menus->FindRowValues();
}

void TabTable::SelectAll()
{
    SelectionCommands->SelectAll();
}

void TabTable::ClearSelection()
{
    SelectionCommands->ClearSelection();
}

void TabTable::FilterSelected()
{
    SelectionCommands->FilterSelected();
}

void TabTable::SelectByFuncContext()
{
    SelectionCommands->SelectByFuncContext();
}

void TabTable::RowsCopy()
{
    // FillCopyInfo decides what is to be copied; when it returns false, MakeComplexCopy is not
    // called.
    if (Clipboard().FillCopyInfo(0)) RecordClipboard->MakeComplexCopy(0);
}

void TabTable::RowsCopyAll()
{
    if (Clipboard().FillCopyInfo(2)) RecordClipboard->MakeComplexCopy(0);
}

void TabTable::RowsCopyByColors()
{
    if (Clipboard().FillCopyInfoByColors()) RecordClipboard->MakeComplexCopy(0);
    // Runs whether or not anything was copied, so the flags of this command do not linger into a
    // later copy.
    Clipboard().ResetCopyFlags();
}

void TabTable::RowsPasteToBottom()
{
    RecordClipboard->PasteToBottom();
}

void TabTable::CopyRangesToTxt()
{
    RecordClipboard->MakeComplexCopy(3);
}

void TabTable::CopyRangesToRtf()
{
    RecordClipboard->MakeComplexCopy(1);
}

void TabTable::CopyOneCell()
{
    RecordClipboard->CopyOneCell();
}

void TabTable::SaveTXTFile()
{
    Text->WriteTxtFile(QString(), false);
}

void TabTable::SaveCSVFile()
{
    Text->WriteCsvFile(QString(), false);
}

void TabTable::SavePdfFile()
{
    Pdf->Save();
}

void TabTable::CompareTabs()
{
    Comparison->CompareTabs();
}

void TabTable::CompareTwoRanges()
{
    Comparison->CompareTwoRanges();
}

void TabTable::SetImportFormat(const QByteArray& name)
{
    FormatName = name;
    // The path is stored beside the name so that ImportFormat can tell whether the document is
    // still the file the format read.
    FormatReadFrom = RecordTable() ? QByteArray(RecordTable()->Path()) : QByteArray();
}

QByteArray TabTable::ImportFormat() const
{
    // Once the document is saved under another path, the comparison fails and the format is no
    // longer reported, though the name itself is kept.
    if (FormatName.isEmpty() || !RecordTable() || FormatReadFrom != RecordTable()->Path())
        return QByteArray();
    return FormatName;
}
