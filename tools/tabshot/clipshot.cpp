// tabshot's clip mode: what a copy and the text exports of a table tab give,
// for looking at them outside the program.
//
//   tabshot clip FILE OUTPREFIX [PHRASE]
//
// From the first function call nested two deep, twenty rows are copied
// (two selection ranges of different colours, two bookmarks, colorize,
// IndentText and the presentation errors on, PHRASE pinned, default
// "Thread"); thirty rows from there are exported. Written:
//   OUTPREFIX.rtf         the clipboard's RTF document
//   OUTPREFIX-clip.txt    the clipboard's plain text
//   OUTPREFIX-paste.png   the clipboard pasted into a rich-text widget
//   OUTPREFIX-30.txt      the TXT export of the thirty rows
//   OUTPREFIX-30.csv      their CSV export

#include "ComActionId.h"
#include "PrefData.h"
#include "TabPins.h"
#include "TabShots.h"
#include "TabTable.h"
#include "TableTextExport.h"
#include "TearOffMain.h"
#include "TqTable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QMimeData>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
constexpr int CopyRows = 20;
constexpr int ExportRows = 30;

// A few rows before the first record nested two deep, so that the copy
// shows calls entered and left.
int firstNestedRow(const TqTable& table)
{
    for (int row = 0; row < table.Size; ++row)
        if (table[row].Nest >= 2) return std::max(row - 3, 0);
    return 0;
}

bool save(const std::string& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    {
        fprintf(stderr, "tabshot: cannot write %s\n", path.c_str());
        return false;
    }
    printf("%s: %d bytes\n", path.c_str(), static_cast<int>(bytes.size()));
    return true;
}

// The clipboard as a rich-text editor receives it on paste.
bool savePaste(const std::string& path)
{
    QTextEdit edit;
    edit.resize(1500, 560);
    edit.show();
    edit.paste();
    QApplication::processEvents();
    if (!edit.grab().save(QString::fromStdString(path))) return false;
    printf("%s: pasted %d characters\n", path.c_str(), static_cast<int>(edit.toPlainText().size()));
    return true;
}
} // namespace

int ClipShot(TqTable* table, const std::string& prefix, const std::string& phrase)
{
    if (table->Size < 2)
    {
        fprintf(stderr, "tabshot clip: the file has too few rows\n");
        return 1;
    }
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    prefs.Colorize = true;
    prefs.IndentText = true;
    prefs.ShowPresErrors = true;
    prefs.ExportRowNumbColumn = true;
    table->AddRef();
    auto tab = std::make_unique<TabTable>(table, &prefs, nullptr);
    tab->PostConstruct();
    TearOffMain::CurrentDock = tab.get();

    const int first = firstNestedRow(*table);
    const int last = std::min(first + CopyRows, table->Size) - 1;
    const int middle = first + (last - first + 1) / 2;
    table->SelRangeSet(first, middle - 1, true, 0xFFE08A);
    table->SelRangeSet(middle, last, true, 0x9FC8FF);
    table->BookmarkSet(first + 2, true);
    table->BookmarkSet(std::min(middle + 1, last), true);
    QAction* highlight = tab->Action(HighlightMatchesCommand);
    highlight->setCheckable(true);
    highlight->setChecked(true);
    tab->UseMarkColour(true, QColor::fromRgb(0x90EE90));
    tab->ToolBars().FindBox()->setEditText(QString::fromStdString(phrase));
    tab->FindTextEdited(QString::fromStdString(phrase));
    tab->Pins().PinPhrase(1);

    tab->RowsCopy();
    const QMimeData* data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    bool ok = data && save(prefix + ".rtf", data->data(QStringLiteral("text/rtf"))) &&
              save(prefix + "-clip.txt", data->text().toUtf8()) && savePaste(prefix + "-paste.png");

    tab->OutlinePane().SelectedRanges() = {{first, std::min(first + ExportRows, table->Size) - 1, 0, 0}};
    ok = ok && tab->TextExport().WriteTxtFile(QString::fromStdString(prefix + "-30.txt"), true);
    tab->TextExport().WriteCsvFile(QString::fromStdString(prefix + "-30.csv"), true);
    printf("rows %d to %d copied, %d pinned phrase(s)\n", first + 1, last + 1, tab->Pins().Phrases().size());
    TearOffMain::CurrentDock = nullptr;
    return ok ? 0 : 1;
}
