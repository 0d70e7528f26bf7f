#pragma once
// The marks of a table's selection ranges and bookmarks on its scroll bar,
// drawn once into an image and kept while nothing they show changes. A
// table of a million ranges and a million bookmarks thus costs its walk once
// per change, and every other repaint of the bar one small image.

#include <QImage>

#include <cstdint>

class TqTable;

class ScrollBarMarks
{
public:
    // Everything the marks' picture depends on.
    struct Key
    {
        uint64_t SelectionChanges = 0;
        uint64_t BookmarkChanges = 0;
        uint64_t Reshapes = 0;
        int Width = 0;
        int Height = 0;
        int PageStep = 0;
        int Minimum = 0;
        int Maximum = 0;
        uint32_t BookmarkColor = 0;
        bool operator==(const Key& other) const;
        bool operator!=(const Key& other) const { return !(*this == other); }
    };

    // The key of a table's marks on a bar of this geometry.
    static Key KeyOf(const TqTable& table, int width, int height, int pageStep, int minimum, int maximum);

    // The y of a row's mark on a bar `height` pixels high whose page step
    // plus range is `span` (positive).
    static int MarkY(int row, int height, int span);

    // The marks for the key, drawn again only when the key changed. The
    // image stands at x = Left() and y = 0 of the bar; unmarked pixels are
    // transparent. Null when the bar has no room for marks.
    const QImage& Image(const TqTable& table, const Key& key);
    int Left() const { return ImageLeft; }
    // How many times the marks were drawn: a repaint that reused them did
    // not count.
    int Draws() const { return DrawCount; }

private:
    void Draw(const TqTable& table, const Key& key);

    Key Cached;
    bool Valid = false;
    QImage Marks;
    int ImageLeft = 0;
    int DrawCount = 0;
};
