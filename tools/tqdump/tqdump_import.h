#pragma once
// tqdump's choice of a document type: --type, --import-format, or as the
// viewer chooses when it reopens a file without asking (need 3).

// The document type of path: -2 or -3 for --type tq or tqd; the format
// formatName of the import-format file formatFile (which then replaces the
// predefined formats); else a native type by suffix or the predefined
// format whose masks match. false after a message on standard error.
bool TqDumpDocumentType(const char* path, const char* type, const char* formatFile, const char* formatName,
                        int* docType);

// The usage lines of the import option.
extern const char TQDUMP_IMPORT_USAGE[];
