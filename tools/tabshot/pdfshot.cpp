// tabshot's pdf mode: the first rows of a trace file in a table tab with
// colorize, two selection ranges, bookmarks, errors and a pinned phrase,
// exported to a PDF for looking at its pages; with "multi", every seventh
// row's TEXT runs over two to five lines.
//
//   tabshot pdf FILE OUT.pdf [ROWS] [multi]   (ROWS default 120)

#include "PrefData.h"
#include "ScriptLogicalExpParser.h"
#include "TabPins.h"
#include "TabShots.h"
#include "TabTable.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QByteArray>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Answers the save dialog with the name given.
class NamedSave : public UserDialogs
{
public:
    explicit NamedSave(const QString& name) : Name(name) {}
    QString GetSaveFileName(QWidget*, const QString&, const QString&, const QString&, QString*,
                            const QString&, QFileDialog::Options) override
    {
        return Name;
    }
    void OpenWithDesktop(const QString& path) override
    {
        printf("would open %s\n", path.toUtf8().constData());
    }
    QString Name;
};
// The TEXT of the row in view followed by `more` lines of its own.
void addLines(TqTable& table, int row, int more)
{
    TqdRecord& record = table.GetRecordByOriginalIndex(table.ViewToOriginal(ViewIndex(row)));
    QByteArray text = record.SlotString(TQFLD_TEXT);
    for (int l = 2; l <= more + 1; ++l)
        text += "\nline " + QByteArray::number(l) + " of row " + QByteArray::number(row + 1);
    const char* strings[TQFLD_Nums];
    std::vector<QByteArray> kept(TQFLD_Nums);
    for (int slot = 0; slot < TQFLD_Nums; ++slot)
    {
        kept[static_cast<size_t>(slot)] = slot == TQFLD_TEXT ? text : QByteArray(record.SlotString(slot));
        strings[slot] = kept[static_cast<size_t>(slot)].constData();
    }
    record.SetTextValues(strings, nullptr);
    record.ProcessLine4Client(true);
}
} // namespace

int PdfShot(TqTable* table, const char* out, int rows, bool multiLine)
{
    rows = std::min(rows, static_cast<int>(table->Size));
    std::vector<OriginalIndex> first;
    for (int r = 0; r < rows; ++r)
        first.push_back(OriginalIndex(r));
    table->FilterOnRows(first);
    for (int r = 3; r < rows; r += 9)
        table->BookmarkSet(r, true);
    for (int r = 5; r < rows; r += 13)
        table->GetRecordByOriginalIndex(table->ViewToOriginal(ViewIndex(r))).Error = 1;
    if (multiLine)
        for (int r = 1; r < rows; r += 7)
            addLines(*table, r, 1 + r % 4);
    table->SelRangeSet(20, 28, true, 0xffd080);
    table->SelRangeSet(70, 75, true, 0xa0e0ff);
    table->AddRef();
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    prefs.Colorize = true;
    prefs.IndentText = true;
    prefs.ExportRowNumbColumn = true;
    auto tab = std::make_unique<TabTable>(table, &prefs, nullptr);
    tab->SetSourceKind(-2);
    tab->PostConstruct();
    tab->resize(1600, 900);
    auto* expr = new ScriptLogicalExpParser;
    expr->Construct("Thread", false, true);
    tab->Pins().Phrases().SetExpr(tab->Pins().Phrases().Append("Thread", QColor(255, 230, 0), 0, false),
                                  expr);
    expr->Release();
    NamedSave dialogs(QString::fromLocal8Bit(out));
    UserDialogs::Install(&dialogs);
    tab->SavePdfFile();
    UserDialogs::Install(nullptr);
    return 0;
}
