// The test load: the current format tried on a sample file, its first
// records shown in a preview.
#include "ImportTestLoad.h"

#include "ImportDialog.h"

#include "DocLoader.h"
#include "DocumentType.h"
#include "Fields.h"
#include "ImportEditorShell.h"
#include "IniValues.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "UserDialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace
{

// Upper limit both for the rows to load and for those shown in the preview.
constexpr int TEST_ROWS = 10;

QString headerText(int field)
{
    // Both limits are tested before the number indexes enumTable_FIELD.
    if (field < 0) return "None";
    if (field >= FIELD_Nums) return "INCORRECT VALUE";
    return QString::fromLatin1(enumTable_FIELD[field].Key);
}

// "N bad lines; the first: REASON" under the preview; null when every line
// was read.
QLabel* BadLinesLabel(const DocLoaderBadLines& bad, QWidget* parent)
{
    if (bad.Count() == 0) return nullptr;
    const QString count = bad.Count() == 1 ? QString("1 bad line") : QString("%1 bad lines").arg(bad.Count());
    auto* label = new QLabel(count + "; the first: " + bad.First(), parent);
    label->setObjectName("BadLines");
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ImportTestLoad::ImportTestLoad(ImportDialog& dialog) : QObject(&dialog), Dialog(dialog) {}

void ImportTestLoad::SelectImportFile()
{
    const QString path = ImportEditorShell::Current().AskOpenImportFile(true);
    // An empty path leaves the edit as it was.
    if (!path.isEmpty()) Dialog.TestFileEdit()->setText(path);
}

// The format is checked before the path is read; a failed check, an empty path or a load without a
// table each ends the test without a preview.
void ImportTestLoad::Try()
{
    if (!Dialog.TreeCheckImport(Dialog.FormatTree()->currentItem())) return;
    const QString path = Dialog.TestFileEdit()->text();
    if (path.isEmpty())
    {
        ShellMessages::Current().Information("Test file is not set", true);
        return;
    }
    // Must come before ImportFile, which gets this value through Result(). It is the current
    // index, or -5 when that is negative.
    Dialog.SetResult(Dialog.CurrentIndex() >= 0 ? Dialog.CurrentIndex() : -5);
    // The loader goes with its reader, its fields and its reference to the
    // table once the preview is closed.
    std::unique_ptr<DocLoader> loader(
        ImportEditorShell::Current().ImportFile(path, TEST_ROWS, ImportChosenFormat, Dialog.Result()));
    if (!loader || !loader->Table()) return;
    // The preview is declared after the loader it is filled from, so it is destroyed first.
    std::unique_ptr<QDialog> preview(MakePreview(path, *loader));
    UserDialogs::Current().ExecDialog(preview.get());
}

// Copies the columns and texts out of loader into table items. The caller owns the returned
// window, although Dialog is its parent.
QDialog* ImportTestLoad::MakePreview(const QString& path, const DocLoader& loader)
{
    auto* window = new QDialog(&Dialog);
    window->setWindowTitle(path);
    window->setModal(true);
    window->setFixedHeight(400);
    window->setMinimumWidth(800);
    auto* table = new QTableWidget(window);
    table->setObjectName("Preview");
    auto* outer = new QVBoxLayout(window);
    auto* box = new QHBoxLayout;
    outer->addLayout(box);
    box->addWidget(table);
    // a user defining a format must see which column of which line failed
    if (QLabel* bad = BadLinesLabel(loader.BadLines(), window)) outer->addWidget(bad);

    const PrefTableFields& columns = loader.ViewPrefs().Fields;
    // Keeps the count within 0 to FIELD_Nums; a negative one gives no columns.
    const int count = std::max(0, std::min<int>(columns.Count, FIELD_Nums));
    // Selects one of two widths per field, the second when times are normalized.
    const int widthKind = loader.TablePrefs().NormalizeTime ? 1 : 0;
    const int charWidth = table->fontMetrics().averageCharWidth();
    table->setColumnCount(count);
    for (int c = 0; c < count; ++c)
    {
        const int field = columns.Field[c];
        table->setHorizontalHeaderItem(c, new QTableWidgetItem(headerText(field)));
        const int chars = fieldIsValid(field) ? PrefGlobal::FieldsGuiParams[field][widthKind] : 0;
        // At 7 pixels a character, 12 characters give 84 and 4 give the minimum of 40, as does an
        // invalid field. These widths last only when there are no rows; otherwise
        // resizeColumnsToContents replaces them below.
        table->setColumnWidth(c, std::max(40, charWidth * chars));
    }
    const TqTable& records = *loader.Table();
    const int rows = std::min(records.Size, TEST_ROWS);
    table->setRowCount(rows);
    char buf[FIELDTEXT_MAX];
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < count; ++c)
        {
            const int field = columns.Field[c];
            const char* text = fieldIsValid(field) ? records[r].DisplayText(field, buf) : "";
            // The cells share buf, so the text is turned into a QString before the next
            // DisplayText call. A null text, like an invalid field, shows as an empty cell.
            auto* item = new QTableWidgetItem(IniValues::FromIni(text ? text : ""));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            table->setItem(r, c, item);
        }
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->font().pointSize() * 12 / 5);
    if (rows > 0) table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    return window;
}
