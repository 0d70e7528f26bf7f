#include "SystemLogLayout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace
{
// Whether the block's lines cover its text as it is now: a block whose text
// changed keeps its old lines until it is laid out again.
bool laidOut(const QTextBlock& block)
{
    const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    if (!layout || layout->lineCount() == 0) return false;
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    return last.textStart() + last.textLength() == block.length() - 1;
}
} // namespace

QRectF SystemLogLayout::blockBoundingRect(const QTextBlock& block) const
{
    // the toolkit lays a block out when its geometry is first asked for
    const bool before = laidOut(block);
    const QRectF box = QPlainTextDocumentLayout::blockBoundingRect(block);
    if (!Changing && !before && laidOut(block)) LaidOut += block.length();
    return box;
}

void SystemLogLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    // The toolkit may lay the changed blocks out at once, partly through
    // calls that cannot be seen from here: whichever of them has lines that
    // cover its new text afterwards was laid out now.
    Changing = true;
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    Changing = false;
    const QTextDocument* doc = document();
    const QTextBlock last = doc->findBlock(std::max(0, from + charsRemoved + charsAdded - 1));
    for (QTextBlock block = doc->findBlock(from); block.isValid(); block = block.next())
    {
        if (laidOut(block)) LaidOut += block.length();
        if (block == last) break;
    }
}
