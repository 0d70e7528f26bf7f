#pragma once
// "Export to PDF" of the table tab: the rows in view as an A3 landscape
// document painted like the table.

class TabTable;

class TablePdfExport
{
public:
    explicit TablePdfExport(TabTable& tab);

    // The rows in view to a PDF file the user chooses; a file it would
    // replace stays when the document cannot be written.
    void Save();

private:
    TabTable& Tab;
};
