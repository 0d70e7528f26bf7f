// The System Log view: entries and their blocks, the time beside each entry
// (also after multi-line and empty entries), the time text, and the margin
// as painted.

#include "MainwinFixture.h"
#include "PrefData.h"

#include <QClipboard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimeZone>

#include <algorithm>

namespace
{
struct Entry
{
    const char* Time;
    const char* Text;
};

// Per block: its text and the time standing beside it ("-" for none).
QStringList blocksWithTimes(const SystemLogPlainText& view)
{
    QStringList rows;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
    {
        const int entry = SystemLogPlainText::EntryOfBlock(block);
        const QString time = entry >= 0 && entry < view.Times().size() ? view.Times()[entry] : "-";
        rows << time + "|" + block.text();
    }
    return rows;
}
// The view with the block geometry of its base open to the test.
class GeometryLog : public SystemLogPlainText
{
public:
    GeometryLog() : SystemLogPlainText(nullptr) {}
    QRectF BlockBox(int number) const
    {
        const QTextBlock block = document()->findBlockByNumber(number);
        return blockBoundingGeometry(block).translated(contentOffset());
    }
};
} // namespace

TEST(SystemLog, EachEntryKeepsItsTimeBesideItsFirstLine)
{
    struct Case
    {
        const char* Name;
        QList<Entry> Entries;
        QStringList Blocks;
    } cases[] = {
        {"first entry without a leading line break", {{"1", "a"}}, {"1|a"}},
        {"second entry on its own line", {{"1", "a"}, {"2", "b"}}, {"1|a", "2|b"}},
        {"untimed, then timed", {{"", "plain"}, {"2", "b"}}, {"|plain", "2|b"}},
        {"multi-line, then timed", {{"1", "x\ny\nz"}, {"2", "b"}}, {"1|x", "-|y", "-|z", "2|b"}},
        {"ends with a line break",
         {{"1", "Diff execution error:\n"}, {"2", "b"}},
         {"1|Diff execution error:", "-|", "2|b"}},
        {"empty, then timed", {{"1", ""}, {"2", "b"}}, {"2|b"}},
        {"white space, then timed", {{"1", "  "}, {"2", "b"}}, {"2|  b"}},
        {"after text, empty", {{"1", "a"}, {"2", ""}, {"3", "c"}}, {"1|a", "2|", "3|c"}},
    };
    for (const Case& c : cases)
    {
        SystemLogPlainText view(nullptr);
        for (const Entry& e : c.Entries)
            view.insertDataToText(e.Time, QIcon(), e.Text);
        EXPECT_EQ(blocksWithTimes(view), c.Blocks) << c.Name;
        EXPECT_EQ(view.Times().size(), c.Entries.size()) << c.Name;
        EXPECT_EQ(view.Images().size(), c.Entries.size()) << c.Name;
    }
}

TEST(SystemLog, ClearContentsStartsAgainWithoutALeadingLineBreak)
{
    SystemLogPlainText view(nullptr);
    view.insertDataToText("1", QIcon(), "a");
    view.insertDataToText("2", QIcon(), "b");
    view.ClearContents();
    EXPECT_TRUE(view.Times().isEmpty());
    EXPECT_TRUE(view.Images().isEmpty());
    view.insertDataToText("3", QIcon(), "c");
    EXPECT_EQ(blocksWithTimes(view), QStringList{"3|c"});
}

// The view shows only the head of a megabyte line, so the block holds that
// head and its mark; the log's own text keeps the whole line.
TEST(SystemLog, TextsOfAnySizeAndShape)
{
    const QString megabyte(1 << 20, QChar('x'));
    SystemLogPlainText view(nullptr);
    const QStringList texts{QString(), megabyte, QString("a\r\nb"), QString("Grüße € 日本 🙂")};
    for (const QString& text : texts)
        view.insertDataToText("1", QIcon(), text);
    view.insertDataToText("2", QIcon(), "end");
    EXPECT_EQ(view.document()->blockCount(), 5);
    EXPECT_EQ(view.document()->lastBlock().text(), "end");
    EXPECT_EQ(view.document()->lastBlock().previous().text(), "Grüße € 日本 🙂");
    EXPECT_EQ(view.document()->firstBlock().text(),
              megabyte.left(SystemLogPlainText::ShownLineLength) + SystemLogPlainText::ElisionMark);
    const QStringList full = view.FullText().split('\n');
    ASSERT_EQ(full.size(), 5);
    EXPECT_EQ(full[0].size(), megabyte.size());
    EXPECT_EQ(full[0], megabyte);
    EXPECT_EQ(full.mid(1), (QStringList{"a", "b", "Grüße € 日本 🙂", "end"}));
}

// A line past the shown length shows its head and the mark; the whole line
// stays in the log: its full text, and a copy of all of it or of a part that
// takes in the mark, give it back as it came.
TEST(SystemLog, AVeryLongLineShowsItsHeadAndCopiesWhole)
{
    const int shown = SystemLogPlainText::ShownLineLength;
    const QChar mark = SystemLogPlainText::ElisionMark;
    const QString longLine = QString("0123456789").repeated(shown / 10 + 50);
    // a character outside the basic plane across the cut
    const QString emojiAtCut = QString(shown - 1, 'e') + QString::fromUtf8("🙂") + "tail";
    const struct
    {
        const char* Name;
        QStringList Entries;
        QStringList Blocks;
    } cases[] = {
        {"exactly the shown length", {QString(shown, 'a')}, {QString(shown, 'a')}},
        {"one past it", {QString(shown + 1, 'a')}, {QString(shown, 'a') + mark}},
        {"long line", {longLine}, {longLine.left(shown) + mark}},
        {"never half a character", {emojiAtCut}, {emojiAtCut.left(shown - 1) + mark}},
        {"a long middle line of an entry",
         {"head\r\n" + longLine + "\nfoot"},
         {"head", longLine.left(shown) + mark, "foot"}},
        {"after an entry of white space", {"  ", longLine}, {"  " + longLine.left(shown) + mark}},
        {"between short entries",
         {"before", longLine, "after"},
         {"before", longLine.left(shown) + mark, "after"}},
    };
    QClipboard* clipboard = QApplication::clipboard();
    for (const auto& c : cases)
    {
        SystemLogPlainText view(nullptr);
        for (const QString& entry : c.Entries)
            view.insertDataToText("1", QIcon(), entry);
        QStringList blocks;
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            blocks << block.text();
        EXPECT_EQ(blocks, c.Blocks) << c.Name;
        QString whole = c.Entries.join('\n');
        whole.replace("\r\n", "\n");
        if (whole.startsWith("  \n")) whole.remove(2, 1); // the entry took over the blank block
        EXPECT_EQ(view.FullText(), whole) << c.Name;

        clipboard->clear();
        view.selectAll();
        view.copy();
        EXPECT_EQ(clipboard->text(), whole) << c.Name;
    }

    // Parts of one line: before the mark the shown text, across it the rest.
    SystemLogPlainText view(nullptr);
    view.insertDataToText("1", QIcon(), "first");
    view.insertDataToText("2", QIcon(), longLine);
    view.insertDataToText("3", QIcon(), "last");
    const int line = view.document()->findBlockByNumber(1).position();
    const struct
    {
        int From, To;
        QString Copied;
    } parts[] = {
        {line + 3, line + 8, longLine.mid(3, 5)},
        {line + 10, line + shown, longLine.mid(10, shown - 10)},
        {line + 10, line + shown + 1, longLine.mid(10)},
        {line + shown, line + shown + 1, longLine.mid(shown)},
        {2, line + 4, "rst\n" + longLine.left(4)},
        {line + shown - 2, line + shown + 5, longLine.mid(shown - 2) + "\nlas"},
    };
    for (const auto& p : parts)
    {
        QTextCursor cursor(view.document());
        cursor.setPosition(p.From);
        cursor.setPosition(p.To, QTextCursor::KeepAnchor);
        view.setTextCursor(cursor);
        clipboard->clear();
        view.copy();
        EXPECT_EQ(clipboard->text(), p.Copied) << p.From << ".." << p.To;
    }
}

namespace
{
// The characters laid out to add one entry to a log in sight and to paint
// it, then to paint it again at another width.
qint64 charactersLaidOutFor(const QString& text)
{
    SystemLogPlainText view(nullptr);
    view.setFont(QFont("DejaVu Sans Mono", 10));
    view.resize(400, 300);
    view.show();
    view.insertDataToText("1", QIcon(), "before");
    flushEvents();
    const qint64 before = view.CharactersLaidOut();
    view.insertDataToText("2", QIcon(), text);
    view.grab();
    view.resize(520, 300);
    // the window takes its new size from the platform, in the event loop
    flushEvents();
    EXPECT_EQ(view.width(), 520);
    view.grab();
    return view.CharactersLaidOut() - before;
}
} // namespace

// A line of a megabyte costs the layout of the head the view shows, when it
// is added and again at the panel's new width, as much as a line just past
// the shown length: laying the whole of it out took seconds.
TEST(SystemLog, AMegabyteLineIsLaidOutOnlyAsFarAsItsHead)
{
    const int shown = SystemLogPlainText::ShownLineLength;
    const QString sentence = "Cannot read /data/run/session.tq: the line goes on and on. ";
    const qint64 justPast =
        charactersLaidOutFor(sentence.repeated(shown / sentence.size() + 1).left(shown + 1));
    const qint64 megabyte = charactersLaidOutFor(sentence.repeated((1 << 20) / sentence.size()));
    // the head and its mark, at each width
    EXPECT_GE(justPast, 2 * (shown + 1));
    EXPECT_EQ(megabyte, justPast);
}

TEST(SystemLog, TimeTextIsLocalTimeOfDay)
{
    const bool berlin = qgetenv("TZ") == "Europe/Berlin";
    struct Case
    {
        const char* Utc; // ISO, UTC
        const char* InUtc;
        const char* InBerlin;
    } cases[] = {
        {"2026-01-15T08:05:03", " 8:05:03", " 9:05:03"},
        {"2026-07-15T07:05:03", " 7:05:03", " 9:05:03"},
        {"2026-01-15T22:59:59", "22:59:59", "23:59:59"},
        {"2026-01-15T23:00:00", "23:00:00", " 0:00:00"},
        {"2026-01-16T00:00:00", " 0:00:00", " 1:00:00"},
        // Daylight saving starts in Berlin at 01:00 UTC.
        {"2026-03-29T00:59:59", " 0:59:59", " 1:59:59"},
        {"2026-03-29T01:00:00", " 1:00:00", " 3:00:00"},
        // and ends at 01:00 UTC: 2:59:59 summer time, then 2:00:00 again.
        {"2026-10-25T00:59:59", " 0:59:59", " 2:59:59"},
        {"2026-10-25T01:00:00", " 1:00:00", " 2:00:00"},
        {"2026-10-25T21:59:59", "21:59:59", "22:59:59"},
        {"2026-12-31T23:59:59", "23:59:59", " 0:59:59"},
    };
    for (const Case& c : cases)
    {
        QDateTime utc = QDateTime::fromString(c.Utc, Qt::ISODate);
        utc.setTimeSpec(Qt::UTC);
        const int64_t micros = utc.toMSecsSinceEpoch() * 1000 + 250000;
        EXPECT_EQ(SystemLogPlainText::TimeText(micros), berlin ? c.InBerlin : c.InUtc) << c.Utc;
    }
}

TEST(SystemLog, TheMarginShowsTimesOnlyBesideTheFirstLineOfAnEntry)
{
    GeometryLog view;
    view.setFont(QFont("DejaVu Sans Mono", 10));
    view.resize(400, 300);
    view.show();
    view.insertDataToText("12:34:56", QIcon(), "first line\nsecond line");
    view.insertDataToText("12:34:57", QIcon(), "next");
    flushEvents();
    const QImage image = view.grab().toImage();
    const QColor fill = PrefGlobal::SystemLogPlainTextTimeAreaFillColor;
    // Whether any pixel of the time column beside a block is not the fill.
    auto timeShown = [&](int blockNumber)
    {
        const QRectF box = view.BlockBox(blockNumber);
        const int frame = view.frameWidth();
        for (int y = int(box.top()) + 2 + frame; y < int(box.bottom()) + frame; ++y)
            for (int x = frame; x < frame + 60; ++x)
                if (image.pixelColor(x, y) != fill) return true;
        return false;
    };
    EXPECT_TRUE(timeShown(0));
    EXPECT_FALSE(timeShown(1));
    EXPECT_TRUE(timeShown(2));
}

// One entry longer than the panel is wide wraps within it, with or without
// blanks to break at: the log never scrolls sideways, so the start of every
// other entry stays in sight. The time stands beside the long entry's first
// line only, and the entries after it keep theirs beside their own.
TEST(SystemLog, ALongEntryWrapsAndTheLogNeverScrollsSideways)
{
    const struct
    {
        const char* Name;
        QString Text;
    } cases[] = {
        {"words", QString("word ").repeated(120)},
        {"a path without blanks", "/data/" + QString("averylongfoldername/").repeated(40) + "run.tq"},
    };
    for (const auto& c : cases)
    {
        GeometryLog view;
        view.setFont(QFont("DejaVu Sans Mono", 10));
        view.resize(400, 700); // every entry in sight
        view.show();
        view.insertDataToText("12:34:55", QIcon(), "short");
        view.insertDataToText("12:34:56", QIcon(), c.Text);
        view.insertDataToText("12:34:57", QIcon(), "next");
        flushEvents();
        EXPECT_EQ(0, view.horizontalScrollBar()->maximum()) << c.Name;
        EXPECT_EQ(0, view.horizontalScrollBar()->value()) << c.Name;
        const QTextBlock entry = view.document()->findBlockByNumber(1);
        ASSERT_TRUE(entry.isValid() && entry.layout()) << c.Name;
        const QTextLayout& layout = *entry.layout();
        ASSERT_GT(layout.lineCount(), 1) << c.Name;
        for (int i = 0; i < layout.lineCount(); ++i)
            EXPECT_LE(layout.lineAt(i).naturalTextWidth(), view.viewport()->width())
                << c.Name << " line " << i;

        const QImage image = view.grab().toImage();
        const QColor fill = PrefGlobal::SystemLogPlainTextTimeAreaFillColor;
        const int frame = view.frameWidth();
        // Whether any pixel of the time column between two heights of the
        // view's contents is not the fill.
        auto timeShown = [&](qreal from, qreal to)
        {
            for (int y = int(from) + frame; y < int(to) + frame && y < image.height(); ++y)
                for (int x = frame; x < frame + 60; ++x)
                    if (image.pixelColor(x, y) != fill) return true;
            return false;
        };
        const QRectF longBox = view.BlockBox(1);
        const qreal secondLine = longBox.top() + layout.lineAt(1).y();
        EXPECT_TRUE(timeShown(view.BlockBox(0).top() + 2, view.BlockBox(0).bottom())) << c.Name;
        EXPECT_TRUE(timeShown(longBox.top() + 2, secondLine)) << c.Name;
        EXPECT_FALSE(timeShown(secondLine + 2, longBox.bottom())) << c.Name;
        EXPECT_TRUE(timeShown(view.BlockBox(2).top() + 2, view.BlockBox(2).bottom())) << c.Name;
    }
}

// An entry that wraps into more lines than the panel shows is counted only
// once it is laid out: the log still ends with its newest entry in sight.
// One the user scrolled away from stays where the user left it, also when
// the panel's width changes.
TEST(SystemLog, TheNewestEntryStaysInSightAfterALongOne)
{
    const struct
    {
        const char* Name;
        QString Text;
    } cases[] = {
        {"a few wrapped lines", QString("word ").repeated(60)},
        {"many wrapped lines", QString("word ").repeated(600)},
        {"a path without blanks", "/data/" + QString("averylongfoldername/").repeated(150)},
        {"a megabyte", QString("word ").repeated((1 << 20) / 5)},
    };
    for (const auto& c : cases)
    {
        GeometryLog view;
        view.setFont(QFont("DejaVu Sans Mono", 10));
        view.resize(600, 120);
        view.show();
        flushEvents();
        view.insertDataToText("1", QIcon(), "before");
        view.insertDataToText("2", QIcon(), c.Text);
        view.insertDataToText("3", QIcon(), "after");
        flushEvents();
        const QRectF newest = view.BlockBox(2);
        EXPECT_GE(newest.top(), 0) << c.Name;
        EXPECT_LE(newest.bottom(), view.viewport()->height()) << c.Name;

        QScrollBar* bar = view.verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << c.Name;
        bar->setValue(0);
        view.resize(500, 120);
        flushEvents();
        EXPECT_EQ(bar->value(), 0) << c.Name;
        EXPECT_GE(view.BlockBox(0).top(), 0) << c.Name;
        EXPECT_LE(view.BlockBox(0).bottom(), view.viewport()->height()) << c.Name;
    }
}
