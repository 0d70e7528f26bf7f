/*
 * Puts a view and a model over the tab's table and keeps the current row in step between the view
 * and the table's preferences. PostConstruct creates both and then calls SetMainSettings, which
 * sets up the headers, restores the stored row and finally listens for row changes. From then on a
 * move made in the view or by a command goes through SetCurrentPosition. View and Model stay null
 * until PostConstruct has run, so the other methods test for them, while SetMainSettings relies on
 * them.
 */
#include "TabTable.h"

#include "PrefData.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "TqTable.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <algorithm>

namespace
{
constexpr int RowHeight = 18;
constexpr int TableViewFont = 0;
constexpr int LineNumbersFont = 4;

// Counts divisions by ten: 12345 gives 5, and zero or a negative value gives 1.
int decimalDigits(int value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}
} // namespace

TabTable::TabTable(TqTable* table, PrefTable* prefs, QWidget* parent) : TabBase(table, prefs, parent) {}

TabTable::TabTable(const char* name, QWidget* parent) : TabBase(name, parent) {}

// Child widgets are destroyed later, in the base class destructor, so the view is detached first
// and is not left pointing at a deleted model.
TabTable::~TabTable()
{
    // the model has no parent; the view (the central widget) goes with the tab
    if (View) View->setModel(nullptr);
    delete Model;
}

int TabTable::RowsInView() const
{
    return Model ? Model->rowCount() : 0;
}

void TabTable::PostConstruct()
{
    View = new TabTableView(this);
    View->setObjectName(objectName().replace(QLatin1String("LRTabBase"), QLatin1String("TabView")));
    View->setSelectionMode(QAbstractItemView::NoSelection);
    View->setFont(PrefGlobal::Fonts[TableViewFont]);
    Model = new TabTableModel(this, Table);
    View->setModel(Model);
    setCentralWidget(View);
    SetMainSettings();
}

// Every row is one line of one height: the view never asks the model for a
// size per row, so a table of millions of rows costs what its visible rows
// cost.
void TabTable::SetMainSettings()
{
    setMouseTracking(true);
    setWhatsThis(QStringLiteral("filedialog.html"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    View->setSelectionBehavior(QAbstractItemView::SelectRows);
    View->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    View->setWordWrap(false);

    QHeaderView* rows = View->verticalHeader();
    rows->setObjectName(QStringLiteral("LRVerticalHeader"));
    rows->setFont(PrefGlobal::Fonts[LineNumbersFont]);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(RowHeight);
    rows->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMouseTracking(true);

    QHeaderView* columns = View->horizontalHeader();
    columns->setObjectName(QStringLiteral("LRHorizontalHeader"));
    columns->setHighlightSections(false);
    columns->setSectionsMovable(false);
    columns->setStretchLastSection(true);
    // Mouse presses on a header arrive at its viewport, and that is the object the view's event
    // filter compares against.
    columns->viewport()->installEventFilter(View);

    View->setStyleSheet(QStringLiteral("QTableCornerButton::section {border:1px outset "
                                       "rgba(200,200,200,220); background:rgb(250,250,250)}"));
    RecalculateWidth();
    // A negative stored row becomes row 0, while one past the end is ignored by
    // SetCurrentPosition.
    if (RowsInView() > 0) SetCurrentPosition(std::max(Table->Prefs.CurPossition, 0));
    // This must come after setModel, which gives the view a new selection model, and it comes
    // after the restored row so that restoring does not trigger the slot.
    connect(View->selectionModel(), &QItemSelectionModel::currentChanged, View,
            &TabTableView::onCurrentChanged);
}

void TabTable::RecalculateWidth()
{
    QHeaderView* rows = View ? View->verticalHeader() : nullptr;
    if (!rows) return;
    // At least five digits are reserved, so the column keeps its width up to 99999 rows. With an
    // average character of 7 pixels, 200 rows give 5 * 7 + 60 = 95 and 1234567 rows give 7 * 7 +
    // 60 = 109.
    const int digits = std::max(5, decimalDigits(RowsInView()));
    rows->setFixedWidth(QFontMetrics(rows->font()).averageCharWidth() * digits + 60);
}

void TabTable::SetCurrentPosition(int row)
{
    if (row < 0 || !View || row >= RowsInView()) return;
    // This emits currentChanged, whose slot calls SetCurrentPosition again with the same row. The
    // inner call finds the index already current, emits nothing, and the recursion ends there.
    View->setCurrentIndex(Model->index(row, 0));
    View->scrollTo(Model->index(row, 0));
    Table->Prefs.CurPossition = row;
    View->Refresh();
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
