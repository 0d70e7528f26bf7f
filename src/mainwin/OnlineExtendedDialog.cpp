/*
 * Builds the session dialog: a search side on the left, the session table beside it and a button
 * row below. Two switches decide what can be used on the search side. The check box enables the
 * offline group only while it is unchecked, and within that group the date range is enabled only
 * for the last radio button. Both slots react to changes alone, so the constructor's helpers set
 * the matching start state by hand.
 */
#include "OnlineExtendedDialog.h"

#include "OnlineSetupDialog.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The position is the column number: the table sorts by column 2, START DATE, so a column inserted
// before it must change that call too.
const QStringList OnlineExtendedDialog::SessionTableColumnsNames = {
    QStringLiteral("IP"), QStringLiteral("PROTOCOL"), QStringLiteral("START DATE"),
    QStringLiteral("DURATION"), QStringLiteral("RECORD COUNT")};

namespace
{
constexpr int OfflineGroupHeight = 240;
constexpr int PlaceholderRows = 10;

QPushButton* fixedButton(const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text));
    button->setFixedWidth(OnlineSetupDialog::ButtonWidth);
    return button;
}

QDateTimeEdit* dateEdit()
{
    auto* edit = new QDateTimeEdit(QDateTime::currentDateTime());
    edit->setCalendarPopup(true);
    QFont font = edit->font();
    // A font sized in pixels reports a point size of -1, so the step up is made in whichever unit
    // the font uses: 9 pt becomes 10 pt, 12 px becomes 13 px.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + 1);
    else
        font.setPixelSize(font.pixelSize() + 1);
    edit->setFont(font);
    return edit;
}
} // namespace

OnlineExtendedDialog::OnlineExtendedDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Online sessions"));
    setMinimumHeight(350);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(MakeSearchSide());
    MakeSessionTable();
    top->addWidget(Sessions, 1);
    // The search side and the table are created without a parent; they become children of the
    // dialog here, when their row joins its layout.
    layout->addLayout(top);

    auto* buttons = new QHBoxLayout;
    QPushButton* closeButton = fixedButton("Close");
    buttons->addWidget(fixedButton("Search"), 0, Qt::AlignLeft);
    buttons->addStretch(1);
    buttons->addWidget(fixedButton("Connect"), 0, Qt::AlignRight);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    // Not cut to a share of a small screen: the whole table shows.
    resize(sizeHint());
}

QWidget* OnlineExtendedDialog::MakeSearchSide()
{
    auto* side = new QWidget;
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    Online = new QCheckBox(QStringLiteral("Online session"));
    Online->setChecked(true);
    // Connected after setChecked: the change to checked would otherwise call changeOffState while
    // Offline is still null.
    connect(Online, &QCheckBox::stateChanged, this, &OnlineExtendedDialog::changeOffState);
    column->addWidget(Online);
    column->addWidget(MakeOfflineGroup());
    column->addStretch(1);
    return side;
}

QGroupBox* OnlineExtendedDialog::MakeOfflineGroup()
{
    Offline = new QGroupBox;
    Offline->setObjectName(QStringLiteral("Offline_group"));
    Offline->setStyleSheet(QStringLiteral("QGroupBox#Offline_group{border:1px solid gray}"));
    Offline->setFixedHeight(OfflineGroupHeight);
    // Matches the box that starts checked, as no signal has told the group so.
    Offline->setEnabled(false);
    auto* column = new QVBoxLayout(Offline);

    Modes = new QButtonGroup(this);
    const char* const modeTexts[] = {"Last 15 minutes", "Last 3 hours", "Last 12 hours",
                                     "Last day",        "Last week",    "Date from/to"};
    // The ids follow the order of the texts, 0 to 5. "Date from/to" must stay at DateRangeMode,
    // which is 5, or onSearchModeClicked enables the dates for another mode.
    int mode = 0;
    for (const char* text : modeTexts)
    {
        auto* radio = new QRadioButton(QString::fromLatin1(text));
        Modes->addButton(radio, mode++);
        column->addWidget(radio);
    }
    Modes->button(0)->setChecked(true);
    // idClicked reports clicks, not setChecked, so the choice of button 0 above does not reach the
    // slot and DateRange is disabled explicitly below.
    connect(Modes, &QButtonGroup::idClicked, this, &OnlineExtendedDialog::onSearchModeClicked);

    DateRange = new QGroupBox;
    DateRange->setEnabled(false);
    auto* range = new QHBoxLayout(DateRange);
    range->addWidget(dateEdit());
    range->addWidget(dateEdit());
    column->addWidget(DateRange);
    return Offline;
}

void OnlineExtendedDialog::MakeSessionTable()
{
    Sessions = new QTableWidget(PlaceholderRows, SessionTableColumnsNames.size());
    Sessions->setHorizontalHeaderLabels(SessionTableColumnsNames);
    Sessions->setSelectionBehavior(QAbstractItemView::SelectRows);
    Sessions->setSelectionMode(QAbstractItemView::SingleSelection);
    Sessions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Sessions->setMinimumSize(400, 250);
    for (int row = 0; row < PlaceholderRows; ++row)
        for (int column = 0; column < SessionTableColumnsNames.size(); ++column)
        {
            auto* cell = new QTableWidgetItem(QStringLiteral("Test%1").arg(row));
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            Sessions->setItem(row, column, cell);
        }
    Sessions->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Sessions->horizontalHeader()->setStretchLastSection(true);
    // Sorting is switched on after the cells are filled: with it on, setItem could move a row in
    // the middle of the loop and later cells would land in other rows.
    Sessions->setSortingEnabled(true);
    Sessions->sortByColumn(2, Qt::AscendingOrder);
    // Every column and row in sight when the dialog opens.
    Sessions->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
}

// Takes the button's id: 5 enables the date editors, 0 to 4 disable them.
void OnlineExtendedDialog::onSearchModeClicked(int mode)
{
    DateRange->setEnabled(mode == DateRangeMode);
}

// DateRange lies inside Offline but keeps its own disabled flag, so enabling the group again
// leaves the dates disabled unless "Date from/to" was chosen.
void OnlineExtendedDialog::changeOffState(int state)
{
    Offline->setEnabled(state == Qt::Unchecked);
}
