#pragma once
// Small program-wide holders and operations of the shell: the row-marker
// pixmaps the table view draws, the record clipboard, the darkness test of a
// colour, the cutting of menu texts, the two save-file operations and the
// thread id read from a label.

#include <QFileDialog>
#include <QPixmap>
#include <QString>

#include <cstdint>

class QColor;
class QFileDevice;
class QSaveFile;
class TqTable;

// The program-wide record clipboard: not copies of records, but a reference
// to the table copied from and the rule saying which of its rows count.
struct CopyInfoRecord
{
    uint32_t Mode = 0;          // 0 selected rows, 1 rows of the chosen colours, 2 all rows
    TqTable* Source = nullptr;  // holds one reference; null when nothing was copied
    uint32_t* Colors = nullptr; // mode 1: the chosen selection colours (owned, new[])
    uint32_t ColorCount = 0;

    // Drops the table reference and the colours; empty afterwards.
    void Clear();
};

class VtlGlobals
{
public:
    // Row-marker pixmaps (owned here), filled by LoadPixmaps.
    static QPixmap* DragHeaderIconArray[3]; // column-header drag: may drop, may not, remove
    static QPixmap* TypeIconArray[7];       // verify, assert, error, warning, info, function entry, leave
    static QPixmap* FuncIconArray[4];       // "arrow-turn-in", "arrow-turn-out", "arrow-in", "arrow-out"
    static QPixmap* LineSelectorPixmap;
    static QPixmap* ErrorIconArray[1]; // the exclamation mark on a transparent ground

    static CopyInfoRecord CopyInfo;

    // The rich copy's pictures as PNG hexadecimal text, made from the first
    // tab that copies and kept until exit (null until then).
    static QByteArray* CopyTypeIconArray[7];
    static QByteArray* CopyFuncIconArray[4];
    static QByteArray* CopyErrorIconArray[1];
    static QByteArray* CopyBookmarkPixmap;
    // Makes them once; bookmark is the copying tab's bookmark marker.
    static void MakeCopyPictures(const QPixmap& bookmark);
    static void ReleaseCopyPictures();

    // Loads every row-marker pixmap from the resources; the main window's
    // constructor calls it once. ReleasePixmaps deletes them.
    static void LoadPixmaps();
    static void ReleasePixmaps();
    // Empties the record clipboard; at exit, after the main window is gone.
    static void ReleaseCopyInfo();

    // True when 1 − (0.299·R + 0.587·G + 0.114·B) / 255 ≥ 0.5.
    static bool IsColorDark(const QColor& colour);
    // The text itself up to 40 characters, else its first 40 and "...".
    static QString CutStringToLenth(const QString& text);

    // The name to save to: `name` when given, else the one chosen in the save
    // dialog (which starts in the default save directory on `defaultName`);
    // a null text when the dialog was cancelled. A name without suffix gets
    // "." + `suffix`, the dialog confirming an overwrite of that same name
    // unless `options` hold QFileDialog::DontConfirmOverwrite.
    static QString OpenFileNameForSave(const QString& name, const QString& caption, const QString& filter,
                                       const QString& suffix, const QString& defaultName,
                                       QFileDialog::Options options = QFileDialog::Options());
    // A save device on the name of OpenFileNameForSave, opened write-only, or
    // null (cancelled, or it could not be created: reported). The target is
    // replaced only by CommitSave; the caller writes only through the device,
    // commits at the end, deletes it (to discard, without commit) and never
    // calls close().
    static QSaveFile* OpenFileForSave(const QString& name, const QString& caption, const QString& filter,
                                      const QString& suffix, const QString& defaultName);
    // Commits a device of OpenFileForSave. The target is looked at again
    // first: what took its name while a long export wrote (a FIFO, a
    // device) is not renamed over. False, reported, when not committed; the
    // previous file, or what has its name, stays as it is.
    static bool CommitSave(QSaveFile& file);
    // "Cannot write NAME: REASON" in the System Log and a warning box, for a
    // file that could not be created, written or committed.
    static void ReportNotWritten(const QFileDevice& file);

    // The thread id in a label: the number inside the last pair of
    // parentheses when there is a ")", else the whole text; 0 when that is no
    // unsigned 64-bit decimal number.
    static uint64_t GetTIDFromString(const QString& text);

private:
    static bool RefusedSaveTarget(const QString& fileName);
};
