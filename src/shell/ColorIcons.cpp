/*
 * Produces icons in a chosen colour in two ways. The button icons are painted directly, as a
 * filled swatch or a band under an existing picture. The check and bookmark icons start from a
 * stored picture at a fixed size, and their key-coloured pixels are swapped for the chosen colour
 * before the result is wrapped as an icon.
 */
#include "ColorIcons.h"

#include "ComActionId.h"
#include "VtlGlobals.h"
#include "Resources.h"

#include <QImage>
#include <QPainter>

#include <utility>
#include <vector>

namespace
{

using Recolour = std::pair<QRgb, QRgb>; // key colour, its replacement

// Every key is matched on the image as drawn, not as already recoloured, so a
// chosen colour that happens to equal a later key is never painted twice.
QImage recoloured(const QImage& source, const std::vector<Recolour>& keys)
{
    const QImage in = source.convertToFormat(QImage::Format_ARGB32);
    // The copy shares its pixels with the source until the first scanLine call separates them, so
    // the lookups below keep reading unchanged pixels.
    QImage out = in;
    for (int y = 0; y < in.height(); ++y)
    {
        const QRgb* from = reinterpret_cast<const QRgb*>(in.constScanLine(y));
        QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < in.width(); ++x)
        {
            if (qAlpha(from[x]) == 0) continue;
            for (const Recolour& key : keys)
            {
                // Alpha is left out of the match but replaced with the rest: a half-transparent
                // 0x80FFF200 matches SwatchKey and becomes fully opaque in the new colour.
                if ((from[x] & RGB_MASK) == (key.first & RGB_MASK))
                {
                    to[x] = key.second;
                    break;
                }
            }
        }
    }
    return out;
}

QImage imageAt(const QIcon& icon, int size)
{
    return icon.pixmap(icon.actualSize(QSize(size, size))).toImage();
}

// An icon of the image, which also serves the selected-on and normal-off looks.
QIcon iconOf(const QImage& image)
{
    const QPixmap pixmap = QPixmap::fromImage(image);
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Selected, QIcon::On);
    icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    return icon;
}

QRgb opaque(const QColor& colour)
{
    return colour.rgb() | 0xFF000000u;
}

} // namespace

QIcon ColorIcons::GetPrefButtonIcon(const QColor& colour)
{
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter painter(&image);
    // A one-pixel pen draws the right and bottom edges just past the rectangle, so 19 by 9 frames
    // the whole 20 by 10 image.
    painter.drawRect(QRect(0, 0, 19, 9));
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

QIcon ColorIcons::GetBaseButtonIcon(const QColor& band, const QColor& unused, const QString& iconPath)
{
    Q_UNUSED(unused);
    const QIcon icon(iconPath);
    const QSize size = icon.actualSize(QSize(32, 32));
    // A path that yields no picture ends here with a null icon, before any scaling or painting.
    if (size.isEmpty()) return QIcon();
    const int w = size.width();
    const int h = size.height();
    QImage image =
        icon.pixmap(size).toImage().scaled(w, h + 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image = image.convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&image);
    // A 32 by 32 icon is stretched to 32 by 36. The rectangle starts at row 32 and runs past the
    // bottom, and the painter clips it to rows 32 to 35.
    painter.fillRect(QRect(QPoint(0, h), QPoint(w - 1, 2 * h + 2)), band);
    painter.end();
    return iconOf(image);
}

QList<QIcon> ColorIcons::GetColorIcon(const QColor& colour)
{
    const QRgb chosen = opaque(colour);
    const QImage unchecked = imageAt(Resources::GetIcon("check1", ".png"), 16);
    std::vector<Recolour> checkedKeys = {{SwatchKey, chosen}};
    // On a dark swatch the dark red mark would vanish; it turns light red.
    if (VtlGlobals::IsColorDark(colour)) checkedKeys.push_back({CheckKey, CheckOnDark});
    const QImage checked = imageAt(Resources::GetIcon("check2", ".png"), 16);
    return {iconOf(recoloured(unchecked, {{SwatchKey, chosen}})), iconOf(recoloured(checked, checkedKeys))};
}

QIcon ColorIcons::GetBookmarkIcon(const QColor& colour, QPixmap* small)
{
    // Three shades keep the marker's modelling in any colour that can be lightened; black stays
    // black in all three.
    const std::vector<Recolour> keys = {{BookmarkLightKey, opaque(colour.lighter(110))},
                                        {BookmarkBodyKey, opaque(colour)},
                                        {BookmarkDarkKey, opaque(colour.darker(110))}};
    const QIcon marker(QString::fromUtf8(Resources::GetActionIconPath(BookmarkCommand)));
    if (small) *small = QPixmap::fromImage(recoloured(imageAt(marker, 16), keys));
    return iconOf(recoloured(imageAt(marker, 32), keys));
}
