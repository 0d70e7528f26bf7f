#pragma once
// Saving a document tab as a list file: Save and Save As with their names,
// the write itself (its metadata in place or the whole file) and the report
// of the outcome. The tab owns one; its Save commands and the docking base's
// save hook forward here.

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
    // written (the name dialog cancelled, the write failed).
    bool SaveDocument();
    bool SaveDocumentAs();

private:
    int DocumentSourceKind() const;
    bool WriteTqlFile(const QString& path, bool recreate);
    void TakeSavedName(const QString& path);

    TabBase& Tab;
};
