// tabshot's search mode: a small table of its own in a table tab, with the
// quick search, the conditional highlight and pinned phrases applied, saved
// as a PNG of the view, of the open pin menu or of the find box's list.
//
//   tabshot search demo OUT.png [options]
//     --find TEXT            the quick-search text (typed, then recorded)
//     --highlight on|off     "Highlight Matches"
//     --pin TEXT RRGGBB      pin a phrase in a colour (repeatable, in order)
//     --current ROW          the current row
//     --select               "Select" by the box's text once it is recorded
//     --show view|menu|list|findbox|tab  what is saved (default view)

#include "ComActionId.h"
#include "PrefData.h"
#include "TabPins.h"
#include "TabShots.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "TearOffMain.h"
#include "TqTable.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Rows with words to find: row 3 holds "socket" twice in TEXT and once in
// FUNC; "open" and "open socket" overlap.
TqTable* demoTable()
{
    struct Row
    {
        const char* Func;
        const char* Text;
    };
    const Row rows[] = {
        {"Main", "program started"},
        {"LoadConfig", "reading settings from /etc/demo.conf"},
        {"OpenSocket", "open the listening port 8080"},
        {"socket_bind", "socket 5 bound; the socket listens"},
        {"Accept", "client 10.0.0.7 connected"},
        {"Read", "read 512 bytes from client"},
        {"Parse", "request GET /index.html"},
        {"OpenFile", "open file /var/www/index.html"},
        {"Write", "wrote 2048 bytes to socket 5"},
        {"Close", "open socket closed by peer"},
        {"Accept", "client 10.0.0.9 connected"},
        {"Read", "read 128 bytes from client"},
        {"Parse", "request GET /favicon.ico"},
        {"OpenFile", "file not found: /var/www/favicon.ico"},
        {"Write", "wrote 404 to socket 6"},
        {"Close", "socket 6 closed"},
    };
    auto* table = new TqTable("/demo/search.tq", "search", prefTqTable);
    for (const Row& row : rows)
    {
        TqdRecord* r = table->NewRecord();
        const char* strings[TQFLD_Nums] = {"", "", "", "", "", "", "", "", "", ""};
        strings[TQFLD_TEXT] = row.Text;
        strings[TQFLD_FUNC] = row.Func;
        r->SetTextValues(strings, nullptr);
        r->ProcessLine4Client(false);
        r->Level = 1;
    }
    return table;
}

void type(TabBase& tab, const QString& text)
{
    tab.ToolBars().FindBox()->setEditText(text);
    tab.FindTextEdited(text);
}
} // namespace

int SearchShot(const char* out, const std::vector<std::string>& args)
{
    std::unique_ptr<TqTable, void (*)(TqTable*)> table(demoTable(), [](TqTable* t) { t->Release(); });
    PrefTable prefs = tabshotPrefs({FIELD_LEVEL, FIELD_FUNC, FIELD_TEXT});
    table->AddRef();
    auto tab = std::make_unique<TabTable>(table.get(), &prefs, nullptr);
    tab->PostConstruct();
    for (int command : {MatchCaseCommand, SelectCommand, HighlightMatchesCommand, PinPhraseCommand})
        tab->Action(command)->setCheckable(true);
    TearOffMain::CurrentDock = tab.get();
    tab->resize(900, 420);
    tab->show();
    QApplication::processEvents();

    std::string show = "view";
    QString find;
    int current = 0;
    bool select = false;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        const auto next = [&](size_t n) { return i + n < args.size(); };
        if (a == "--find" && next(1))
            find = QString::fromUtf8(args[++i].c_str());
        else if (a == "--highlight" && next(1))
            tab->Action(HighlightMatchesCommand)->setChecked(args[++i] == "on");
        else if (a == "--pin" && next(2))
        {
            tab->UseMarkColour(true,
                               QColor::fromRgb(static_cast<QRgb>(strtoul(args[i + 2].c_str(), nullptr, 16))));
            type(*tab, QString::fromUtf8(args[i + 1].c_str()));
            tab->Pins().PinPhrase(1);
            i += 2;
        }
        else if (a == "--current" && next(1))
            current = atoi(args[++i].c_str());
        else if (a == "--select")
            select = true;
        else if (a == "--show" && next(1))
            show = args[++i];
        else
        {
            fprintf(stderr, "tabshot search: unknown or incomplete option %s\n", a.c_str());
            return 2;
        }
    }
    if (!find.isEmpty())
    {
        type(*tab, find);
        tab->EditingFindFinished();
    }
    tab->SetCurrentPosition(current);
    if (select)
    {
        tab->Action(SelectCommand)->setChecked(true);
        tab->SelectByCond();
    }
    tab->UpdateBase();
    QApplication::processEvents();

    QImage picture;
    if (show == "menu")
    {
        QMenu* menu = tab->ToolBars().PinButton()->menu();
        menu->popup(tab->mapToGlobal(QPoint(20, 20)));
        QApplication::processEvents();
        picture = menu->grab().toImage();
        menu->close();
    }
    else if (show == "list")
    {
        QComboBox* box = tab->ToolBars().FindBox();
        box->resize(300, box->sizeHint().height());
        box->showPopup();
        QApplication::processEvents();
        picture = box->view()->grab().toImage();
        box->hidePopup();
    }
    else if (show == "findbox")
    {
        // the find box as the toolbar shows it, its text one of the pins
        QComboBox* box = tab->ToolBars().FindBox();
        box->setCurrentIndex(box->findText(find.isEmpty() ? box->currentText() : find));
        box->repaint();
        picture = box->grab().toImage();
    }
    else if (show == "tab")
        picture = tab->grab().toImage();
    else
        picture = tab->TableView()->grab().toImage();
    TearOffMain::CurrentDock = nullptr;
    if (picture.isNull() || !picture.save(out))
    {
        fprintf(stderr, "tabshot: cannot write %s\n", out);
        return 1;
    }
    printf("%s: %dx%d, %d pinned phrases\n", out, picture.width(), picture.height(),
           tab->Pins().Phrases().size());
    return 0;
}
