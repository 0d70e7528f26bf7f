#pragma once
// The CSV library ("csv."): a script writes comma-separated files line by
// line. Each file is written into a new file beside its target, which
// replaces the target when the file is closed; a file whose write failed is
// dropped and the previous file stays.

#include "ScriptBase.h"
#include "textio.h"

#include <memory>
#include <string>
#include <vector>

// One file a script opened; a script value of type 7 points at it.
struct CsvExportFile : VarCsvFile
{
    Halvo::FileReplacement Output;
    std::string PathText;
    int64_t Columns = 0;
    bool Closed = false;
    bool Failed = false;
};

class ScriptExport : public ScriptLibRun
{
public:
    static constexpr int Rows = 5;

    int Run(VarTypeValue& result, int row, int& library, int line, VarArgs* arguments) override;

    // Fills the function table and registers the library in the list
    // (once: a list that holds it already is left alone).
    static void Init(ScriptBase* list);
    // The end of a run: every file still open is committed (one whose write
    // failed is dropped) and every file object freed. With report, a failed
    // commit is thrown as the error text "CSV write error <path>".
    void EndRun(bool report);

    static ScriptExport ScriptObj;
    static LibsFuncsData Functions[Rows];

private:
    CsvExportFile* Open(const char* path, int64_t columns, int line);
    CsvExportFile* FileOf(VarArgs* arguments, int line) const;
    int64_t WriteLine(CsvExportFile* file, const std::string& line);
    static void AppendQuoted(std::string& line, const char* value, size_t length);
    std::vector<std::unique_ptr<CsvExportFile>> Files;
};
