// The info pane: its table, its boxes, editing the name and its copy menu.
#include "TabInfoPane.h"

#include "FileNameCodec.h"

#include "ComActionId.h"
#include "FieldText.h"
#include "ShellServices.h"
#include "TabBase.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>

#include <algorithm>

namespace
{
// The table, its label array and the dock's fixed height all take their size from this count. A
// new row needs an enumerator in InfoRow, a label at the same index and a larger count; raising
// the count alone leaves a null entry at the end of InfoLabels.
constexpr int InfoRows = 7;
enum InfoRow
{
    INFO_NAME,
    INFO_SOURCE,
    INFO_CREATION,
    INFO_RELATIVE,
    INFO_EDITABLE,
    INFO_ERRORS,
    INFO_VERSION
};
const char* const InfoLabels[InfoRows] = {
    "Name", "Source", "Creation time", "Relative time", "Editable", "Presentation errors", "Version"};

// Puts a check box into the value column. The borderless group exists only so that a layout can
// inset the box by 3 pixels. setCellWidget hands the group to the table and the group owns the
// box, so callers must not delete the returned pointer.
QCheckBox* boxInCell(QTableWidget* table, int row)
{
    auto* group = new QGroupBox(table);
    group->setStyleSheet(QStringLiteral("QGroupBox{border:0}"));
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(3, 0, 0, 0);
    auto* box = new QCheckBox(group);
    layout->addWidget(box);
    table->setCellWidget(row, 1, group);
    return box;
}

// "Creation time" in the TIME field's format; the text format has no time
// text, so it shows the number. A table without a time origin (no record
// with a time, or a list file whose settings were lost while its records
// hold offsets from the origin) has none to show: 0 would read as a time.
QString CreationTimeText(const TqTable& table)
{
    if (table.Prefs.Time0 == 0) return QStringLiteral("unknown");
    char text[FIELDTEXT_MAX];
    const FIELDFORMAT format = table.Format(FIELD_TIME);
    // The text format is tested first so that fieldText never runs for it. A negative result
    // counts as failure, and the buffer is then left unread in favour of the plain number.
    if (format == FIELDFORMAT_STR || fieldText(table.Prefs.Time0, format, text) < 0)
        return QString::number(table.Prefs.Time0);
    return QString::fromLatin1(text);
}
} // namespace

TabInfoPane::TabInfoPane(TabBase& tab) : Tab(tab) {}

// Builds the widgets in a fixed order: the items must exist before Fill writes to them, and the
// tab must already have its record table, which is read here without a null check.
void TabInfoPane::Create()
{
    InfoTableDock = new QDockWidget(&Tab);
    InfoTableDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    InfoTableDock->setTitleBarWidget(new QWidget(InfoTableDock));
    InfoTableDock->setStyleSheet(
        QStringLiteral("QDockWidget::title{background:#fafafa;text-align:center;padding-top:2px}"));
    InfoTable = new QTableWidget(InfoRows, 2, InfoTableDock);
    InfoTable->horizontalHeader()->hide();
    InfoTable->verticalHeader()->hide();
    // Integer arithmetic: a 10 point font gives 10 * 12 / 5 = 24 pixels a row, and the dock is
    // then fixed at 7 * 24 = 168.
    const int h = InfoTable->font().pointSize() * 12 / 5;
    InfoTable->verticalHeader()->setDefaultSectionSize(h);
    InfoTableDock->setFixedHeight(InfoRows * h);
    // at least as wide as its longest label ("Presentation errors")
    int labels = 0;
    for (const char* label : InfoLabels)
        labels = std::max(labels, InfoTable->fontMetrics().horizontalAdvance(QString::fromLatin1(label)));
    // Two average characters of padding go on top of the longest label, with 120 as the minimum: a
    // 130 pixel label and 7 pixel characters give 144.
    InfoTable->setColumnWidth(0, std::max(120, labels + 2 * InfoTable->fontMetrics().averageCharWidth()));
    InfoTable->setColumnWidth(1, 117);
    InfoTable->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < InfoRows; ++row)
    {
        auto* label = new QTableWidgetItem(QString::fromLatin1(InfoLabels[row]));
        label->setFlags(label->flags() & ~Qt::ItemIsEditable);
        InfoTable->setItem(row, 0, label);
        auto* value = new QTableWidgetItem();
        // Only the name's value keeps the editable flag, so DataEdited can take any committed text
        // to be a new name.
        if (row != INFO_NAME) value->setFlags(value->flags() & ~Qt::ItemIsEditable);
        InfoTable->setItem(row, 1, value);
    }
    Fill();
    EditableBox = boxInCell(InfoTable, INFO_EDITABLE);
    connect(EditableBox, &QCheckBox::stateChanged, this, &TabInfoPane::onEditableBoxChecked);
    ApplyEditableBox(!Tab.RecordTable()->FilterOn);
    ErrorsBox = boxInCell(InfoTable, INFO_ERRORS);
    // Set before the signal is connected, so showing the stored preference does not run the slot
    // as if the user had clicked.
    ErrorsBox->setChecked(Tab.ViewPrefs().ShowPresErrors);
    connect(ErrorsBox, &QCheckBox::stateChanged, this, &TabInfoPane::onShowPErrorsBoxChecked);
    // Listens for clicks, not item changes, so check states written by Fill or ShowRelativeTime
    // cannot switch the time mode.
    connect(InfoTable, &QTableWidget::itemClicked, this, &TabInfoPane::TimeNormalizeChanged);
    connect(InfoTable->itemDelegate(), &QAbstractItemDelegate::commitData, this, &TabInfoPane::DataEdited);
    InfoTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(InfoTable, &QTableWidget::customContextMenuRequested, this, &TabInfoPane::CustomMenuRequested);
    InfoTable->setCurrentCell(0, 0);
    InfoTableDock->setWidget(InfoTable);
}

// Does nothing on a pane whose table was never created.
void TabInfoPane::Release()
{
    if (InfoTable) InfoTable->disconnect(this);
}

// Rewrites every value held as an item; the two boxes are set by their own methods. It needs the
// items made in Create and a record table, and checks for neither.
void TabInfoPane::Fill()
{
    const TqTable& table = *Tab.RecordTable();
    const bool blocked = InfoTable->blockSignals(true);
    InfoTable->item(INFO_NAME, 1)->setText(ShellServices::FromEngine(table.Title()));
    InfoTable->item(INFO_SOURCE, 1)->setText(FileNameCodec::Displayed(QFile::decodeName(table.Path())));
    InfoTable->item(INFO_CREATION, 1)->setText(CreationTimeText(table));
    InfoTable->item(INFO_RELATIVE, 1)->setCheckState(table.Prefs.NormalizeTime ? Qt::Checked : Qt::Unchecked);
    InfoTable->item(INFO_VERSION, 1)
        ->setText(table.Version() ? ShellServices::FromEngine(table.Version()) : QString());
    // Puts back the earlier blocking state instead of plain false, so a caller that had already
    // blocked the table stays blocked.
    InfoTable->blockSignals(blocked);
}

// --- the relative-time cell and the two boxes ---

void TabInfoPane::ShowRelativeTime()
{
    // May be called before Create, when there is no cell to update.
    if (!InfoTable || !InfoTable->item(INFO_RELATIVE, 1)) return;
    const bool blocked = InfoTable->blockSignals(true);
    InfoTable->item(INFO_RELATIVE, 1)
        ->setCheckState(Tab.RecordTable()->Prefs.NormalizeTime ? Qt::Checked : Qt::Unchecked);
    InfoTable->blockSignals(blocked);
}

// A click anywhere in the value cell counts, on the tick or beside it. The item's own check state
// is not read: the tab switches the mode, and ShowRelativeTime sets the tick from the table's
// preference.
void TabInfoPane::TimeNormalizeChanged(QTableWidgetItem* item)
{
    if (item && item->row() == INFO_RELATIVE && item->column() == 1) Tab.SwitchRelativeTime();
}

void TabInfoPane::ApplyEditableBox(bool enabled)
{
    if (!EditableBox || !InfoTable) return;
    // Unblocked, setChecked would run onEditableBoxChecked and write the result of IsEditable back
    // into Prefs.Editable.
    const bool blocked = EditableBox->blockSignals(true);
    EditableBox->setChecked(Tab.RecordTable()->IsEditable());
    EditableBox->setEnabled(enabled);
    EditableBox->blockSignals(blocked);
    if (QTableWidgetItem* label = InfoTable->item(INFO_EDITABLE, 0))
        label->setForeground(enabled ? QColor(Qt::black) : QColor(Qt::lightGray));
}

void TabInfoPane::onEditableBoxChecked(int state)
{
    if (Tab.RecordTable()) Tab.RecordTable()->Prefs.Editable = state == Qt::Checked;
    Tab.RecalculatePressedButtons();
}

void TabInfoPane::ShowPresenErrors(bool on)
{
    if (!ErrorsBox) return;
    // Without the block, setting the box from code would reach onShowPErrorsBoxChecked and start
    // the tab's switch again.
    const bool blocked = ErrorsBox->blockSignals(true);
    ErrorsBox->setChecked(on);
    ErrorsBox->blockSignals(blocked);
}

void TabInfoPane::onShowPErrorsBoxChecked(int state)
{
    // PrefShowPresenErrors is given no state, so the action is brought in line with the box before
    // the call.
    if (QAction* show = Tab.Actions[ShowPresentationErrorsCommand]) show->setChecked(state == Qt::Checked);
    Tab.PrefShowPresenErrors();
}

// --- the name ---

// Cut to the table's 49 bytes on a character boundary; an empty name keeps
// the old one.
void TabInfoPane::DataEdited(QWidget* editor)
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) return;
    // Trimming comes before the test, so a name made only of spaces counts as empty and Fill
    // restores the old title in the cell.
    const QString text = line->text().trimmed();
    if (text.isEmpty())
    {
        Fill();
        return;
    }
    Tab.RecordTable()->SetTitle(text.toUtf8().constData());
    // the table tab and the graph tab of the document alike, each with its
    // own suffix
    Tab.ShowDocumentTitleEverywhere();
}

// --- copying ---

void TabInfoPane::CustomMenuRequested(QPoint pos)
{
    // Stored before the menu runs, because CopyMenuRow reads it when the copy action fires. It is
    // null when the click hit no item, and then nothing is copied.
    InfoMenuItem = InfoTable->itemAt(pos);
    QMenu menu(&Tab);
    menu.addAction(Tab.Actions[CopyInfoCommand]);
    UserDialogs::Current().ExecMenu(&menu, InfoTable->viewport()->mapToGlobal(pos));
}

// Copies the value column whichever column was clicked, so a menu opened on a label still yields
// that row's value.
void TabInfoPane::CopyMenuRow() const
{
    if (!InfoMenuItem || !InfoTable) return;
    QTableWidgetItem* value = InfoTable->item(InfoMenuItem->row(), 1);
    if (value) QApplication::clipboard()->setText(value->text());
}

QString TabInfoPane::CopyText() const
{
    QString text;
    if (!InfoTable) return text;
    // The three rows left out show a tick or a box instead of text. Each line is label, colon,
    // value; an empty version still gives "Version:" and a line break.
    for (int row : {INFO_NAME, INFO_SOURCE, INFO_CREATION, INFO_VERSION})
        text += InfoTable->item(row, 0)->text() + QLatin1Char(':') + InfoTable->item(row, 1)->text() +
                QLatin1Char('\n');
    return text;
}
