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
//     --level ROW N          the record's level (0 a warning, below 0 an error)
//     --error ROW CODE       the record's error code (a presentation error)
//     --pin TEXT RRGGBB      a pinned phrase (repeatable)
//     --outline KINDS        the six outline flags as 0/1, e.g. 110111
//     --panel 0|1|2          the side panel in front: Info, Outline, History
//     --sync on|off          the aux-tree pane follows the current row
//     --off-on               side panels switched off and on again
//     --menu OUT.png         also the Outline title menu as a picture
//     --ops                  a few operations through the tab (two ranges,
//                            two bookmarks, a deselection), so that the
//                            History panel lists them
//     --apply-grid N         after the first paint, the grid mode that the
//                            preferences' Apply gives every open tab
//     --apply-columns F,F..  after the first paint, the columns command with
//                            a columns dialog that answers these fields

#include "ComActionId.h"
#include "OutlineModel.h"
#include "PaneDocks.h"
#include "PrefData.h"
#include "PrefTqTable.h"
#include "TabPins.h"
#include "TabShots.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTableView>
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
    PrefTable prefs = tabshotPrefs();
    int width = 1600, height = 1000, current = -1, applyGrid = -1;
    bool offOn = false, ops = false;
    std::string menuOut;
    QList<PinnedStruct> pins;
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
        if (i + 1 >= args.size() && a != "--off-on" && a != "--ops") return 2;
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
                table->NormalizeTimeOn(ViewIndex(0));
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
        else if (a == "--level" && i + 2 < args.size())
        {
            (*table)[row(args[i + 1])].Level = static_cast<int8_t>(atoi(args[i + 2].c_str()));
            i += 2;
        }
        else if (a == "--error" && i + 2 < args.size())
        {
            (*table)[row(args[i + 1])].Error = static_cast<uint32_t>(atoi(args[i + 2].c_str()));
            i += 2;
        }
        else if (a == "--pin" && i + 2 < args.size())
        {
            PinnedStruct pin;
            pin.Phrase = QString::fromUtf8(args[i + 1].c_str());
            pin.Color = QColor(QRgb(strtoul(args[i + 2].c_str(), nullptr, 16)));
            pin.MatchCase = true;
            pins.append(pin);
            i += 2;
        }
        else if (a == "--outline")
        {
            const std::string& kinds = args[++i];
            for (size_t k = 0; k < kinds.size() && k < JUMP_Nums; ++k)
                prefs.Outline[k] = kinds[k] == '1';
        }
        else if (a == "--panel")
            PrefGlobal::PanesStartDockSaved = atoi(args[++i].c_str());
        else if (a == "--sync")
            prefs.SyncToCurRow = on, ++i;
        else if (a == "--menu")
            menuOut = args[++i];
        else if (a == "--off-on")
            offOn = true;
        else if (a == "--ops")
            ops = true;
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
    if (ops)
    {
        tab->Marks().AddOrRemoveRowSelection(4, 7, true, 0);
        tab->Marks().AddOrRemoveRowSelection(20, 24, true, 0x80C0FF);
        tab->Marks().SetBookmark(10, true);
        tab->Marks().SetBookmark(21, true);
        tab->Marks().AddOrRemoveRowSelection(23, 24, false, 0);
        tab->OutlinePane().Refresh();
    }
    if (!pins.isEmpty())
    {
        for (const PinnedStruct& pin : pins)
            tab->Pins().Phrases().Append(pin.Phrase, pin.Color, pin.Mode, pin.MatchCase);
        tab->OutlinePane().Refresh();
    }
    TearOffMain::CurrentDock = tab.get();
    tab->resize(width, height);
    tab->show();
    QApplication::processEvents();
    if (current >= 0) tab->SetCurrentPosition(current);
    tab->OnChangedPosition();
    if (tab->ViewPrefs().SyncToCurRow && current >= 0) tab->SetPanesPosition();
    if (offOn)
    {
        QAction* panels = tab->Actions[SidePanelsCommand];
        panels->setCheckable(true);
        panels->setChecked(false);
        tab->SidePanelsOnOff();
        QApplication::processEvents();
        panels->setChecked(true);
        tab->SidePanelsOnOff();
    }
    QApplication::processEvents();
    if (!menuOut.empty())
    {
        QMenu menu;
        tab->OutlinePane().FillTitleMenu(menu);
        menu.adjustSize();
        menu.show();
        QApplication::processEvents();
        menu.grab().toImage().save(QString::fromStdString(menuOut));
        menu.hide();
    }
    if (applyGrid >= 0 || !applyColumns.empty())
    {
        tab->grab();
        if (applyGrid >= 0) tab->ApplyDisplayPreferences(applyGrid, tab->ViewPrefs().ExportRowNumbColumn);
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
