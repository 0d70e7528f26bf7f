// damagedlistshots: a list file whose records section lost a 4 KiB block
// and whose checks section was cut, opened in the window: the rows about
// the damage keep their bookmarks and selection, and the System Log says
// what the reader found. Run under a virtual screen (xvfb-run -s "-screen 0
// 1600x1000x24"); the settings and the files live in a temporary
// directory, the PNGs go to the directory given (default: the current
// one):
//   list-damaged-box.png    the box that says the file opened in part
//   list-damaged-marks.png  the window after it: the rows about the damage
//                           with their marks, and the System Log's notes
#include "FileTql.h"
#include "MainWindow.h"
#include "ShotsSaving.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"
#include "TabTable.h"
#include "TqTable.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace
{
constexpr int IMAGE = static_cast<int>(sizeof(TqdProt));

// Zeroes the 4 KiB block that holds the start of image, and cuts the file
// inside its checks section.
bool damage(const QString& path, int image)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    file.close();
    const int records = bytes.indexOf("\nSECTION:     TABLE:") + 37;
    const int checks = bytes.indexOf("\nSECTION:    CHECKS:");
    if (records < 37 || checks < 0) return false;
    const int block = (records + image * IMAGE) / 4096 * 4096;
    bytes.replace(block, 4096, QByteArray(4096, '\0'));
    bytes.truncate(checks + 37 + 100);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
} // namespace

int main(int argc, char* argv[])
{
    ShotsApplication app(argc, argv, ShotsApplication::ProgramLook);
    const QString raw = shotsServiceTrace(app.Root(), 3000);
    MainWindow* window = shotsOpenWindow();
    TabTable* source = shotsOpenDocument(window, raw);
    if (!source) return 1;
    TqTable& marked = *source->RecordTable();
    for (const int row : {1, 1192, 1200, 1203, 1212, 2500})
        marked.BookmarkSet(row, true);
    marked.SelRangeSet(1194, 1214, true, 0x99CCFF);
    const QString list = QFileInfo(raw).absolutePath() + "/marked.tql";
    if (!FileTql(QFile::encodeName(list).constData()).Create(marked) || !damage(list, 1200)) return 1;

    shotsBoxWhenShown(window, "list-damaged-box.png", 20);
    TabTable* tab = shotsOpenDocument(window, list);
    if (!tab) return 1;
    // the rows about the damage at the foot of the view
    tab->ShowRowQuietly(1180);
    tab->ShowRowQuietly(1210);
    shotsSettle();
    shotsSave(window->grab(), "list-damaged-marks.png");
    const TqTable& back = *tab->RecordTable();
    printf("opened: %d rows, %d bookmarks, %d selected\n", back.RecordCount, back.Bkmarks.Length(),
           back.NumSelected);

    source->ClearChandges();
    tab->ClearChandges();
    shotsCloseWindow(window);
    return 0;
}
