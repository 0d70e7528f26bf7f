// iconsheet: one picture of every command icon at 16 and 32 pixels beside its
// id, the other embedded images, and the drawn colour icons for a light and
// a dark colour; for looking at them:
//     xvfb-run -s "-screen 0 1600x1000x24" iconsheet sheet.png [ZOOM]
// ZOOM (default 1) enlarges the picture pixel by pixel.
#include "ColorIcons.h"
#include "Resources.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <utility>

namespace
{

// Lays icons out on a fixed grid, ten cells to a row, and saves the part in use as one picture. A
// running cell number is the only layout state: each drawing takes the next number, and groups
// start on a fresh row by rounding it up. The sheet is allocated before anything is counted, with
// room for twenty rows, and cut to the rows used at the end.
constexpr int CellWidth = 132;
constexpr int CellHeight = 40;
constexpr int Columns = 10;

// Turns the running index into a place by remainder and quotient: index 23 is column 3 of row 2,
// so its drawing starts at x 404, y 88. A non-null second icon takes the right-hand slots, plain
// and greyed; otherwise the first icon's own greyed form stands there.
void drawCell(QPainter& p, int index, const QString& label, const QIcon& icon, const QIcon& second = QIcon())
{
    const int x = (index % Columns) * CellWidth + 8;
    const int y = (index / Columns) * CellHeight + 8;
    p.setPen(Qt::black);
    p.drawText(QRect(x, y, 34, 32), Qt::AlignVCenter | Qt::AlignLeft, label);
    p.drawPixmap(x + 34, y + 8, icon.pixmap(16));
    p.drawPixmap(x + 54, y, icon.pixmap(32));
    if (!second.isNull())
    {
        p.drawPixmap(x + 90, y + 8, second.pixmap(16));
        p.drawPixmap(x + 108, y + 8, second.pixmap(QSize(16, 16), QIcon::Disabled));
    }
    else
    {
        p.drawPixmap(x + 90, y + 8, icon.pixmap(QSize(16, 16), QIcon::Disabled));
    }
}

} // namespace

// Returns 2 for a wrong argument count, 1 when the picture can't be saved and 0 otherwise.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3)
    {
        std::fprintf(stderr, "usage: iconsheet OUTPUT.png [ZOOM]\n");
        return 2;
    }
    Resources::Register();
    QImage sheet(Columns * CellWidth + 16, 20 * CellHeight + 16, QImage::Format_ARGB32);
    sheet.fill(QColor(236, 236, 236));
    QPainter p(&sheet);
    p.setFont(QFont("DejaVu Sans", 8));

    int cell = 0;
    for (int id = 0; id < Resources::ComActionTableSize; ++id)
    {
        const ComActionData& row = Resources::ComActionTable[id];
        // The cell number advances only for rows drawn, so skipped ids leave no holes in the grid.
        if (!row.icon) continue;
        const QIcon disabledIcon =
            row.disabledIcon ? Resources::GetIcon(row.disabledIcon, Resources::ImageExt) : QIcon();
        drawCell(p, cell++, QString::number(id), QIcon(QString(Resources::GetActionIconPath(id))),
                 disabledIcon);
    }
    // Rounds up to a whole row: 43 becomes 50, while 40 stays 40.
    cell = (cell + Columns - 1) / Columns * Columns;
    for (const char* name : {"appmain", "pause", "Close", "MenuDown"})
        drawCell(p, cell++, name, Resources::GetIcon(name, Resources::ImageExt));
    const std::pair<const char*, const char*> marks[] = {
        {"check1", "chk1"},         {"check2", "chk2"},          {"navigate_check", "hdr+"},
        {"navigate_cross", "hdr-"}, {"navigate_close", "hdrx"},  {"type4_verify", "verif"},
        {"type3_assert", "assrt"},  {"type2_error", "error"},    {"type1_warning", "warn"},
        {"type0_info", "info"},     {"type5_funcs", "f in"},     {"type6_funce", "f out"},
        {"arrow-turn-in", "t-in"},  {"arrow-turn-out", "t-out"}, {"arrow-in", "in"},
        {"arrow-out", "out"},       {"line_selector", "row"},    {"line0_exclamation", "excl"},
        {"Sync2left", "sync"},      {"Sync2leftOff", "nosync"}};
    for (const auto& [name, label] : marks)
    {
        // The large drawing of a mark lies beside it as "@2x".
        QIcon mark = Resources::GetIcon(name, ".png");
        // QIcon doesn't enlarge a pixmap, so without this file the 32-pixel slot would show the
        // small drawing.
        mark.addFile(QString(":Res/%1@2x.png").arg(name), QSize(32, 32));
        drawCell(p, cell++, label, mark);
    }

    cell = (cell + Columns - 1) / Columns * Columns;
    for (const QColor& colour : {QColor(255, 220, 120), QColor(20, 40, 120)})
    {
        const QString tag = colour.name();
        drawCell(p, cell++, "pref", ColorIcons::GetPrefButtonIcon(colour));
        drawCell(p, cell++, "band",
                 ColorIcons::GetBaseButtonIcon(colour, Qt::black, Resources::GetActionIconPath(71)));
        const QList<QIcon> checks = ColorIcons::GetColorIcon(colour);
        drawCell(p, cell++, "chk1", checks.value(0));
        drawCell(p, cell++, "chk2", checks.value(1));
        QPixmap small;
        drawCell(p, cell++, "bkm", ColorIcons::GetBookmarkIcon(colour, &small));
        // The cell number has already moved on, hence the minus one: the small pixmap goes under
        // the greyed icon of the cell just drawn.
        p.drawPixmap(((cell - 1) % Columns) * CellWidth + 8 + 90,
                     ((cell - 1) / Columns) * CellHeight + 8 + 26, small);
        p.setPen(Qt::black);
        // The colour's name stands in the cell after its five icons, without taking a number; the
        // rounding below then skips past it.
        p.drawText(QRect((cell % Columns) * CellWidth + 8, (cell / Columns) * CellHeight + 8, 120, 32),
                   Qt::AlignVCenter, tag);
        cell = (cell + Columns - 1) / Columns * Columns;
    }
    p.end();
    // Text that isn't a number converts to 0 and so gives 1; 20 gives 8.
    const int zoom = argc == 3 ? qBound(1, QByteArray(argv[2]).toInt(), 8) : 1;
    // The cell number is a multiple of ten here, so the quotient is the count of rows used; one
    // more is kept below them.
    QImage used = sheet.copy(0, 0, sheet.width(), (cell / Columns + 1) * CellHeight + 16);
    used = used.scaled(used.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!used.save(QString::fromLocal8Bit(argv[1])))
    {
        std::fprintf(stderr, "iconsheet: can't write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
