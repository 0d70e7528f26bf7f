// tabshot's table mode: a file loaded into a table tab inside a host
// window, with the states asked for applied, saved as a PNG.
//
//   tabshot table FILE OUT.png [options]
//     --size WxH             window size (default 1600x1000)
//     --colorize on|off      group colours
//     --select A B RRGGBB    select rows A..B in a colour (repeatable)
//     --bookmark ROW         bookmark a row (repeatable)
//     --errors on|off        presentation-error icons
//     --indent on|off        call-depth indent of TEXT
//     --relative on|off      relative time
//     --grid 0..3            grid mode
//     --current ROW          the current row (also scrolls to it)
//     --apply-grid N         after the first paint, the grid mode that the
//                            preferences' Apply gives every open tab
//     --apply-columns F,F..  after the first paint, the columns command with
//                            a columns dialog that answers these fields

#include "PrefData.h"
#include "PrefTqTable.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The columns dialog as a user who picked these fields would leave it.
class ChosenColumns : public UserDialogs
{
public:
    explicit ChosenColumns(const std::string& list)
    {
        for (size_t at = 0; at < list.size() && Columns.Count < FIELD_Nums;)
        {
            Columns.Field[Columns.Count++] = atoi(list.c_str() + at);
            const size_t comma = list.find(',', at);
            at = comma == std::string::npos ? list.size() : comma + 1;
        }
        std::fill(Columns.Field + Columns.Count, Columns.Field + FIELD_Nums, -1);
    }
    int RunFieldsDialog(QWidget*, PrefTableFields* columns, PrefTqTableFields*, TqTable*) override
    {
        *columns = Columns;
        return 1;
    }
    PrefTableFields Columns{0, {}};
};
} // namespace

int TableShot(TqTable* table, const char* out, const std::vector<std::string>& args)
{
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    const int columns[] = {FIELD_TIME, FIELD_SEQ, FIELD_PID, FIELD_TID, FIELD_LEVEL, FIELD_FUNC, FIELD_TEXT};
    prefs.Fields.Count = 0;
    for (int c : columns)
        prefs.Fields.Field[prefs.Fields.Count++] = c;
    int width = 1600, height = 1000, current = -1, applyGrid = -1;
    std::string applyColumns;
    const auto row = [&](const std::string& text)
    {
        const int r = atoi(text.c_str());
        return r < 0 ? 0 : (r >= table->Size ? table->Size - 1 : r);
    };
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        const bool on = i + 1 < args.size() && args[i + 1] == "on";
        if (i + 1 >= args.size()) return 2;
        if (a == "--size")
        {
            if (sscanf(args[++i].c_str(), "%dx%d", &width, &height) != 2) return 2;
        }
        else if (a == "--colorize")
            prefs.Colorize = on, ++i;
        else if (a == "--errors")
            prefs.ShowPresErrors = on, ++i;
        else if (a == "--indent")
            prefs.IndentText = on, ++i;
        else if (a == "--relative")
        {
            if (on)
                table->NormalizeTimeOn(0);
            else
                table->NormalizeTimeOff();
            ++i;
        }
        else if (a == "--grid")
            prefs.GridMode = atoi(args[++i].c_str());
        else if (a == "--current")
            current = row(args[++i]);
        else if (a == "--apply-grid")
            applyGrid = atoi(args[++i].c_str());
        else if (a == "--apply-columns")
            applyColumns = args[++i];
        else if (a == "--bookmark")
        {
            const int r = row(args[++i]);
            if (!(*table)[r].Bkmark) table->BookmarkSet(r, true);
        }
        else if (a == "--select" && i + 3 < args.size())
        {
            table->SelRangeSet(row(args[i + 1]), row(args[i + 2]), true,
                               static_cast<unsigned>(strtoul(args[i + 3].c_str(), nullptr, 16)));
            i += 3;
        }
        else
            return 2;
    }
    table->Prefs.CurPossition = current;
    table->AddRef();
    auto tab = std::make_unique<TabTable>(table, &prefs, nullptr);
    tab->PostConstruct();
    TearOffMain::CurrentDock = tab.get();
    tab->resize(width, height);
    tab->show();
    QApplication::processEvents();
    if (current >= 0) tab->SetCurrentPosition(current);
    QApplication::processEvents();
    if (applyGrid >= 0 || !applyColumns.empty())
    {
        tab->grab();
        if (applyGrid >= 0)
        {
            tab->Prefs.GridMode = applyGrid;
            tab->UpdateBase();
        }
        if (!applyColumns.empty())
        {
            ChosenColumns dialog(applyColumns);
            UserDialogs::Install(&dialog);
            tab->onEditColumns();
            UserDialogs::Install(nullptr);
        }
        QApplication::processEvents();
    }
    const QImage picture = tab->grab().toImage();
    TearOffMain::CurrentDock = nullptr;
    if (!picture.save(out))
    {
        fprintf(stderr, "tabshot: cannot write %s\n", out);
        return 1;
    }
    printf("%s: %dx%d, %d rows\n", out, picture.width(), picture.height(), table->RecordCount);
    return 0;
}
