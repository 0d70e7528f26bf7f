// "Load Formats": formats taken from another import-format file through a
// choice window.
#include "ImportFormatChoice.h"

#include "ImportDialog.h"

#include "IniValues.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "UserDialogs.h"
#include "file.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// Lends PrefGlobal::ImportModesList to the other file's formats and gives it
// back on every way out, with the unsaved-changes flag as it was: reading
// another file is no reload of the program's own, and the editor's edits are
// still in the list.
class ImportListSwap
{
public:
    // The lent list must outlive this object, since the destructor swaps through the reference.
    // Given an empty list, the global one starts out empty for the reading and lent holds the
    // program's own formats.
    explicit ImportListSwap(std::vector<ImportFormatData>& lent)
        : Lent(lent), Edited(PrefGlobal::ImportWasEdited)
    {
        std::swap(PrefGlobal::ImportModesList, Lent);
    }
    ~ImportListSwap()
    {
        std::swap(PrefGlobal::ImportModesList, Lent);
        PrefGlobal::ImportWasEdited = Edited;
    }
    // A copy would swap once more on its destruction and leave the wrong list in place.
    ImportListSwap(const ImportListSwap&) = delete;
    ImportListSwap& operator=(const ImportListSwap&) = delete;

private:
    std::vector<ImportFormatData>& Lent;
    bool Edited;
};

QString text(const std::string& bytes)
{
    return IniValues::FromIni(QByteArray::fromStdString(bytes));
}

// MakeLegend explains these same three colours, so a change has to be made in both places. Offered
// decides first: an entry that is not offered is grey whatever its Status.
QColor rowColor(const ExternImportData& entry)
{
    if (!entry.Offered) return Qt::gray;
    return entry.Status == EXTERN_NEW ? Qt::green : Qt::red;
}

QTableWidgetItem* choiceItem(const QString& text, const QColor& color)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(Qt::AlignCenter);
    item->setBackground(QBrush(color, Qt::SolidPattern));
    return item;
}

QGroupBox* borderlessBox(QWidget* parent)
{
    auto* box = new QGroupBox(parent);
    box->setStyleSheet("QGroupBox{border:0}");
    return box;
}

} // namespace

ImportFormatChoice::ImportFormatChoice(ImportDialog& dialog) : QObject(&dialog), Dialog(dialog) {}

// Leads through the import: checks the present formats, asks for a file, reads and classifies its
// formats and shows the choice. The merge itself happens in DoImportAction while the window runs.
// A bad present format, a cancelled dialog or a failed read ends it before the choice window.
void ImportFormatChoice::DoImport()
{
    if (!Dialog.TreeCheckImport(nullptr)) return;
    const QString path = UserDialogs::Current().GetOpenFileName(
        &Dialog, "Open File to Import Formats", QDir::currentPath(), "ini files (*.ini);;All files (*.*);;");
    if (path.isEmpty()) return;
    // The file dialog starts in the current directory, so the next import opens where this file
    // was found.
    QDir::setCurrent(QFileInfo(path).absolutePath());
    if (!ReadOtherFile(path)) return;
    MakeChoiceWindow();
    UserDialogs::Current().ExecDialog(ChoiceWindow);
}

// Fills Foreign and ExternFoundedArray from the file at path. False means that there is nothing to
// choose from and that the reason has been reported.
bool ImportFormatChoice::ReadOtherFile(const QString& path)
{
    std::vector<ImportFormatData> present;
    std::string errorName;
    bool classified = false;
    {
        // Until the end of this block the lists have traded places: present is the program's own,
        // ImportModesList the other file's.
        const ImportListSwap swap(present);
        Halvo::IniFile file;
        file.Construct(QFile::encodeName(path).constData(), nullptr, nullptr, false);
        if (file.ReadError().IsNotRegular())
        {
            // a FIFO or a device was never read: say so, not "no formats"
            ShellMessages::Current().Information(
                QString("Cannot read %1: %2").arg(path, QString::fromLocal8Bit(file.ReadError().Text())),
                true);
            return false;
        }
        PrefGlobal::LoadImportFile(file, PrefGlobal::ImportModesList, true, false);
        if (!PrefGlobal::ImportModesList.empty())
            classified = ClassifyExternFormats(present, PrefGlobal::ImportModesList,
                                               ImportDialog::ExternFoundedArray, &errorName);
        // Copied while the swap is in force: at the closing brace the global list holds the
        // program's formats again.
        Foreign = PrefGlobal::ImportModesList;
    }
    // Tested before classified, which stays false for an empty file too and would lead to the
    // wrong message.
    if (Foreign.empty())
    {
        ShellMessages::Current().Information("No formats to import", true);
        return false;
    }
    if (!classified)
    {
        ShellMessages::Report("Error in main import list" + text(errorName));
        return false;
    }
    return true;
}

// The order of building matters: the table's slot sets AllNoneBox, which the legend creates, and
// the Import button needs the count of offered entries that MakeChoiceTable works out.
void ImportFormatChoice::MakeChoiceWindow()
{
    delete ChoiceWindow;
    ChoiceWindow = new QDialog(&Dialog);
    ChoiceWindow->setWindowTitle("Select formats to import");
    ChoiceWindow->setFixedSize(450, 400);
    auto* layout = new QVBoxLayout(ChoiceWindow);
    layout->addWidget(MakeLegend(ChoiceWindow));
    ChoiceTable = MakeChoiceTable(ChoiceWindow);
    layout->addWidget(ChoiceTable);
    layout->addWidget(MakeChoiceButtons(ChoiceWindow));
}

// Row r shows ExternFoundedArray[r] and has to stay there, since DoImportAction goes back from row
// to entry by number. Only offered entries get a check mark, ticked at first, and count towards
// ActiveExternImportCount.
QTableWidget* ImportFormatChoice::MakeChoiceTable(QWidget* parent)
{
    auto* table = new QTableWidget(ImportDialog::ExternFoundedArray.size(), 2, parent);
    table->setHorizontalHeaderLabels({"Name", "Extension"});
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->font().pointSize() * 12 / 5);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setColumnWidth(0, 230);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ImportDialog::ActiveExternImportCount = 0;
    for (int row = 0; row < ImportDialog::ExternFoundedArray.size(); ++row)
    {
        const ExternImportData& entry = ImportDialog::ExternFoundedArray[row];
        QString name = text(entry.Format.Name);
        if (!entry.Subs.isEmpty()) name += " (" + QString::number(entry.Subs.size()) + " subs)";
        const QColor color = rowColor(entry);
        QTableWidgetItem* nameItem = choiceItem(name, color);
        if (entry.Offered)
        {
            nameItem->setFlags(nameItem->flags() | Qt::ItemIsUserCheckable);
            nameItem->setCheckState(Qt::Checked);
            ++ImportDialog::ActiveExternImportCount;
        }
        table->setItem(row, 0, nameItem);
        table->setItem(row, 1, choiceItem(text(entry.Format.Extension), color));
    }
    table->setCurrentCell(0, 0);
    // Connected last: the slot works on ChoiceTable, which is assigned only after this method
    // returns, so filling the rows must not set it off.
    connect(table, &QTableWidget::itemChanged, this, &ImportFormatChoice::onImportItemChanged);
    return table;
}

QWidget* ImportFormatChoice::MakeLegend(QWidget* parent)
{
    QGroupBox* box = borderlessBox(parent);
    auto* row = new QHBoxLayout(box);
    AllNoneBox = new QCheckBox("All/None", box);
    // The third state stands for a selection of the user's own between all and none, which
    // AllButtonConnect can bring back.
    AllNoneBox->setTristate(true);
    connect(AllNoneBox, &QCheckBox::stateChanged, this, &ImportFormatChoice::AllButtonConnect);
    row->addWidget(AllNoneBox);
    const std::pair<QColor, const char*> swatches[] = {
        {Qt::gray, "Equal"}, {Qt::red, "Overlap"}, {Qt::green, "New"}};
    for (const auto& [color, word] : swatches)
    {
        auto* swatch = new QLabel("  ", box);
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, color);
        palette.setColor(QPalette::WindowText, color);
        swatch->setPalette(palette);
        swatch->setAutoFillBackground(true);
        // as wide as its two blanks, not a share of the row
        swatch->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(swatch);
        row->addWidget(new QLabel(word, box));
    }
    row->addStretch(1);
    return box;
}

QWidget* ImportFormatChoice::MakeChoiceButtons(QWidget* parent)
{
    QGroupBox* box = borderlessBox(parent);
    auto* row = new QHBoxLayout(box);
    ImportButton = new QPushButton("Import", box);
    ImportButton->setFixedWidth(100);
    // Decided once, by the number of offered entries: with nothing to tick the button is disabled,
    // while unticking rows later does not change it.
    ImportButton->setEnabled(ImportDialog::ActiveExternImportCount != 0);
    connect(ImportButton, &QPushButton::pressed, this, &ImportFormatChoice::DoImportAction);
    auto* cancel = new QPushButton("Cancel", box);
    cancel->setFixedWidth(100);
    connect(cancel, &QPushButton::pressed, ChoiceWindow.data(), &QDialog::close);
    row->addWidget(ImportButton, 1, Qt::AlignRight);
    row->addWidget(cancel);
    return box;
}

// Runs after an entry is ticked or unticked: stores the check states in Qt::UserRole as the
// selection to return to and derives the All/None box from the count. With 3 offered entries, 0
// ticked gives unchecked, 3 give checked, 1 or 2 give partially checked.
void ImportFormatChoice::onImportItemChanged(QTableWidgetItem*)
{
    int checked = 0;
    {
        // Storing the state emits itemChanged as well and would call this slot again from inside
        // its own loop.
        const QSignalBlocker quiet(ChoiceTable);
        for (int row = 0; row < ChoiceTable->rowCount(); ++row)
        {
            QTableWidgetItem* item = ChoiceTable->item(row, 0);
            if (!(item->flags() & Qt::ItemIsUserCheckable)) continue;
            item->setData(Qt::UserRole, item->checkState());
            if (item->checkState() == Qt::Checked) ++checked;
        }
    }
    // Otherwise the box would run AllButtonConnect and write its state over the rows just counted.
    const QSignalBlocker quiet(AllNoneBox);
    AllNoneBox->setCheckState(checked == 0                                       ? Qt::Unchecked
                              : checked == ImportDialog::ActiveExternImportCount ? Qt::Checked
                                                                                 : Qt::PartiallyChecked);
}

// Copies the state of the box to the offered rows. The table is silent meanwhile, so
// onImportItemChanged does not store the result and the user's selection survives: after ticking A
// and unticking B, the box can go to all and to none, and partially checked then ticks A alone
// again.
void ImportFormatChoice::AllButtonConnect(int state)
{
    const QSignalBlocker quiet(ChoiceTable);
    for (int row = 0; row < ChoiceTable->rowCount(); ++row)
    {
        QTableWidgetItem* item = ChoiceTable->item(row, 0);
        if (!(item->flags() & Qt::ItemIsUserCheckable)) continue;
        if (state == Qt::PartiallyChecked)
        {
            const QVariant remembered = item->data(Qt::UserRole);
            item->setCheckState(remembered.isValid() ? static_cast<Qt::CheckState>(remembered.toInt())
                                                     : Qt::Unchecked);
        }
        else
            item->setCheckState(static_cast<Qt::CheckState>(state));
    }
}

// Turns the check marks into one flag per entry and merges the marked formats into the program's
// list. The flags start as false, so an entry without a row or without a check box is not taken.
void ImportFormatChoice::DoImportAction()
{
    std::vector<bool> chosen(static_cast<size_t>(ImportDialog::ExternFoundedArray.size()), false);
    for (int row = 0; row < ChoiceTable->rowCount() && row < ImportDialog::ExternFoundedArray.size(); ++row)
    {
        const QTableWidgetItem* item = ChoiceTable->item(row, 0);
        chosen[static_cast<size_t>(row)] =
            (item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked;
    }
    MergeExternFormats(PrefGlobal::ImportModesList, Foreign, ImportDialog::ExternFoundedArray, chosen);
    // Tree rows refer to formats by list index, so they are rebuilt after the merge; -1 leaves the
    // choice of the current row to the tree.
    Dialog.TreeRedrawImportData(-1, 1);
    ImportDialog::WasEdited = true;
    // The call comes from a button inside this window: deleting the window at once would destroy
    // the button while its signal is still being delivered.
    if (ChoiceWindow) ChoiceWindow->deleteLater();
}
