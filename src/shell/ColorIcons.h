#pragma once
// Icons drawn in a colour the user chose: the swatch of a colour button, a
// toolbar icon with a colour band, the check pair of a colour menu and the
// bookmark marker. The images carry exact key colours (see res/, drawn by
// tools/iconsgen) whose pixels take the chosen colour; all other pixels stay.
// The main window derives from this class, so the window's code names them
// as its own.

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QRgb>
#include <QString>

class ColorIcons
{
public:
    // Key colours of the images "check1", "check2" (".png") and "Bookmark".
    static constexpr QRgb SwatchKey = 0xFFFFF200;        // (255, 242, 0): the chosen colour
    static constexpr QRgb CheckKey = 0xFF8C0005;         // (140, 0, 5): the check mark of "check2"
    static constexpr QRgb CheckOnDark = 0xFFFF6A6A;      // (255, 106, 106): the mark on a dark colour
    static constexpr QRgb BookmarkLightKey = 0xFFFE3F3F; // (254, 63, 63): the colour lightened
    static constexpr QRgb BookmarkBodyKey = 0xFFC14D4D;  // (193, 77, 77): the colour itself
    static constexpr QRgb BookmarkDarkKey = 0xFFB40505;  // (180, 5, 5): the colour darkened

    // A 20×10 swatch of the colour in a one-pixel black frame.
    static QIcon GetPrefButtonIcon(const QColor& colour);
    // The icon at `iconPath` stretched four pixel rows taller, its bottom
    // four rows a band of `band`. `unused` is kept for the callers.
    static QIcon GetBaseButtonIcon(const QColor& band, const QColor& unused, const QString& iconPath);
    // The unchecked ("check1") and checked ("check2") look in the colour.
    static QList<QIcon> GetColorIcon(const QColor& colour);
    // The bookmark marker in the colour: the 32-pixel drawing as an icon, and
    // the 16-pixel one in `small` (when not null).
    static QIcon GetBookmarkIcon(const QColor& colour, QPixmap* small);
};
