#pragma once
// Saving a document tab as a list file: Save and Save As with their names,
// the write itself (its metadata in place or the whole file) and the report
// of the outcome. The tab owns one; its Save commands and the docking base's
// save hook forward here.

#include "TqTable.h"

#include <QByteArray>

class QString;
class TabBase;

class TabSaving
{
public:
    explicit TabSaving(TabBase& tab);
    TabSaving(const TabSaving&) = delete;
    TabSaving& operator=(const TabSaving&) = delete;

    // Writes the document to path as a list file: only its metadata when
    // recreate is false and the file holds these records, else whole. On
    // success the document is clean; false when nothing was written (the
    // user was told) and the document unchanged.
    bool SaveAsTqlFile(const QString& path, bool recreate);
    // Save and Save As with their outcome: false when the document was not
    // written (the name dialog cancelled, the name refused or not to be
    // replaced, the write failed).
    bool SaveDocument();
    bool SaveDocumentAs();

    // True while a save of this tab writes. A large save hands the window
    // its events, so that commands reach the tab meanwhile: it is neither
    // saved again nor closed until the save ends.
    bool IsRunning() const { return Running; }
    // False while a save runs, the user told (status bar and System Log)
    // that the document stays as it is until then; true otherwise.
    bool AllowedNow() const;

    // The view settings (with the pinned phrases) as a list file stores
    // them are kept once the table tab is whole and after every discard;
    // a save keeps those it wrote. A list-file document whose records and
    // marks are as in its file needs saving only when these changed since.
    void KeepStoredView();
    bool StoredViewChanged() const;

private:
    class RunningMark;
    bool SaveMarked(const QString& path, bool recreate, const RunningMark& mark);
    // The document's INI section as the list-file writer would write it
    // now, without the current row: moving about the rows is no change.
    QByteArray StoredView() const;
    int DocumentSourceKind() const;
    bool WriteTqlFile(const QString& path, bool recreate);
    void TakeSavedName(const QString& path);
    TqTable::SourceFile DocumentSource() const;
    // Reported, true when no list file may be written to path.
    bool RefusedTarget(const QString& path) const;
    bool ReplaceAgreed(const QString& path, const QString& caption) const;

    TabBase& Tab;
    QByteArray KeptView;
    // The stored view as the last write put it into its file, taken in the
    // same step as the file's settings.
    QByteArray WrittenView;
    bool Running = false;
};
