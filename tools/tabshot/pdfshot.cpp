// tabshot's pdf mode: the first rows of a trace file in a table tab with
// colorize, two selection ranges, bookmarks, errors and a pinned phrase,
// exported to a PDF for looking at its pages.
//
//   tabshot pdf FILE OUT.pdf [ROWS]   (ROWS default 120)

#include "PrefData.h"
#include "ScriptLogicalExpParser.h"
#include "TabShots.h"
#include "TabTable.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QApplication>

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
                            const QString&) override
    {
        return Name;
    }
    void OpenWithDesktop(const QString& path) override
    {
        printf("would open %s\n", path.toUtf8().constData());
    }
    QString Name;
};
} // namespace

int PdfShot(TqTable* table, const char* out, int rows)
{
    rows = std::min(rows, static_cast<int>(table->Size));
    std::vector<int32_t> first;
    for (int r = 0; r < rows; ++r)
        first.push_back(r);
    table->FilterOnRows(first);
    for (int r = 3; r < rows; r += 9)
        table->BookmarkSet(r, true);
    for (int r = 5; r < rows; r += 13)
        table->GetRecordByOriginalIndex(table->ViewToOriginal(r)).Error = 1;
    table->SelRangeSet(20, 28, true, 0xffd080);
    table->SelRangeSet(70, 75, true, 0xa0e0ff);
    table->AddRef();
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    prefs.Colorize = true;
    prefs.IndentText = true;
    prefs.ExportRowNumbColumn = true;
    auto tab = std::make_unique<TabTable>(table, &prefs, nullptr);
    tab->SourceKind = -2;
    tab->PostConstruct();
    tab->resize(1600, 900);
    auto* expr = new ScriptLogicalExpParser;
    expr->Construct("Thread", false, true);
    tab->PinnedPhrases.SetExpr(tab->PinnedPhrases.Append("Thread", QColor(255, 230, 0), 0, false), expr);
    expr->Release();
    NamedSave dialogs(QString::fromLocal8Bit(out));
    UserDialogs::Install(&dialogs);
    tab->SavePdfFile();
    UserDialogs::Install(nullptr);
    return 0;
}
