#pragma once
// The layout of the System Log's document: the toolkit's plain-text layout,
// counting the characters of the blocks it lays out. The view shows only the
// head of a very long line, so that adding it and every later change of the
// panel's width lay out that head and not the whole line; the count shows it
// whatever the machine's speed.

#include <QPlainTextDocumentLayout>

class SystemLogLayout : public QPlainTextDocumentLayout
{
public:
    explicit SystemLogLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

    // Characters of the blocks laid out so far, a block counted at each
    // layout seen here: those made when a block's geometry is asked for and
    // those of a change. The toolkit makes a few more of its own, so the
    // count is the least that was laid out.
    qint64 CharactersLaidOut() const { return LaidOut; }

    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    mutable qint64 LaidOut = 0;
    // Within a change, whose blocks are counted once it is done.
    bool Changing = false;
};
