#pragma once
// The line edit of a tab's find box. After its normal painting it shows
// whether its text is one of the tab's pinned phrases: the text on the
// phrase's colour and "Pin Phrase" checked, or "Pin Phrase" unchecked.

#include <QLineEdit>

class TabBase;

class LineEdit : public QLineEdit
{
    Q_OBJECT

public:
    LineEdit(TabBase* tab, QWidget* parent = nullptr);

    // The text of the find box painted last, in any tab: a new tab's find
    // box starts with it.
    static QString StrBuffer;

    // Set while the user moves the cursor in the box: the box then paints
    // plainly until a text is chosen or recorded.
    bool Editing = false;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TabBase* Tab;
};
