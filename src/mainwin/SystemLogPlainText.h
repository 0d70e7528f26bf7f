#pragma once
// The System Log view: one entry per message, each with its local time and a
// small icon in a margin at the left. An entry's time and icon belong to the
// first text block of the entry (its number is kept in that block's user
// state), so a multi-line entry shows its time on its first line only and
// the entries after it stay aligned. Lines wrap at the panel's width.
//
// A very long line (a whole file's text in one message) would take seconds
// to lay out and paint at every change of the panel's width, so the view
// shows only its head, ending in "…"; the whole line stays with its block,
// and a copy or FullText() gives it back as it came.

#include <QList>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QString>

#include <cstdint>

class QMimeData;
class QTextBlock;
class SystemLogLayout;
class TimeIconArea;

class SystemLogPlainText : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit SystemLogPlainText(QWidget* mainWindow);

    // The time text of an instant (epoch microseconds, UTC) in local time,
    // "%2d:%02d:%02d": " 9:05:03".
    static QString TimeText(int64_t utcMicros);
    // The time text of now.
    static QString TimeTextNow();

    int timeIconAreaWidth() const { return 77; }
    void timeIconAreaPaintEvent(QPaintEvent* event);

    // Appends one entry; an empty time and a null icon leave its margin empty.
    void insertDataToText(const QString& time, const QIcon& icon, const QString& text);
    void ClearContents();

    // The log as its entries came, every long line whole; blocks are joined
    // by line breaks.
    QString FullText() const;
    // The characters of a line that the view shows before it elides the rest.
    static const int ShownLineLength = 4000;
    // The mark that ends the shown head of a longer line.
    static const QChar ElisionMark;

    // Characters of the text blocks laid out so far, a block counted at each
    // of its layouts: a long line's head, not the whole line.
    qint64 CharactersLaidOut() const;

    // Per entry, in order.
    const QList<QString>& Times() const { return TimeList; }
    const QList<QPixmap>& Images() const { return ImageList; }
    // The entry whose time and icon stand beside a block; -1 for none.
    static int EntryOfBlock(const QTextBlock& block);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Copies give the whole text of an elided line when the selection takes
    // in its mark.
    QMimeData* createMimeDataFromSelection() const override;

private slots:
    void updateTimeIconAreaWidth(int);
    void updateTimeIconArea(const QRect& rect, int dy);

private:
    void insertLine(QTextCursor& cursor, const QString& line);
    QString fullTextBetween(int start, int end) const;

    QList<QString> TimeList;
    QList<QPixmap> ImageList;
    SystemLogLayout* Layout;
    TimeIconArea* Margin;
    // Whether the document holds anything but white space, kept up to date
    // by the appends instead of scanning the document for each entry.
    bool HasText = false;
    // Whether the view stands at the end of the log, where new lines keep it.
    bool FollowingEnd = true;
    // a scroll to the end is waiting for the event loop
    bool EndPending = false;
};

class TimeIconArea : public QWidget
{
    Q_OBJECT

public:
    explicit TimeIconArea(SystemLogPlainText* owner) : QWidget(owner), Owner(owner) {}

    QSize sizeHint() const override { return QSize(Owner->timeIconAreaWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* event) override { Owner->timeIconAreaPaintEvent(event); }

private:
    SystemLogPlainText* Owner;
};
