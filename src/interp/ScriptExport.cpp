/*
 * Gives scripts a small set of calls for writing CSV files. Init fills the function table and
 * registers the shared ScriptObj; Run then receives each call by its row number. Opening a file
 * stores an object in Files and hands its address to the script, and later calls must present that
 * address, which FileOf checks. A failed write marks the object, and that mark decides how Commit
 * is called on close or in EndRun, which also frees the objects.
 */
#include "ScriptExport.h"

#include "MainParser.h"
#include "ScriptTracer.h"
#include "str.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

ScriptExport ScriptExport::ScriptObj;
LibsFuncsData ScriptExport::Functions[ScriptExport::Rows];

namespace
{

// These values index Functions and are also the row numbers Run receives, so they must stay below
// Rows and in step with the table filled in Init.
enum CsvRow
{
    CSV_OPEN = 0,
    CSV_CLOSE = 1,
    CSV_ADD_HEADER = 2,
    CSV_ADD_LINE = 3,
    CSV_ADD_ARRAY = 4,
};

[[noreturn]] void throwWriteError(const std::string& path)
{
    ScriptTracer::ThrowError("CSV write error ", path.c_str(), -999);
}

} // namespace

void ScriptExport::Init(ScriptBase* list)
{
    Functions[CSV_OPEN].Set("csv.open", VAR_TYPE_CSV_FILE, 2, {VAR_TYPE_STRING, VAR_TYPE_INTEGER});
    Functions[CSV_CLOSE].Set("csv.close", VAR_TYPE_INTEGER, 1, {VAR_TYPE_CSV_FILE});
    Functions[CSV_ADD_HEADER].Set("csv.add_header", VAR_TYPE_INTEGER, 2,
                                  {VAR_TYPE_CSV_FILE, VAR_TYPE_STRING});
    Functions[CSV_ADD_LINE].Set("csv.add_line", VAR_TYPE_INTEGER, 2, {VAR_TYPE_CSV_FILE, VAR_TYPE_ANY});
    Functions[CSV_ADD_ARRAY].Set("csv.add_array", VAR_TYPE_INTEGER, 2, {VAR_TYPE_CSV_FILE, VAR_TYPE_ARRAY});
    // Without a list the table is still filled, but nothing is registered.
    if (!list) return;
    for (int i = 0; i < list->Count; ++i)
        if (list->Libs[i].Library == &ScriptObj) return;
    list->RegisterLibrary(&ScriptObj, Functions, Rows);
}

CsvExportFile* ScriptExport::Open(const char* path, int64_t columns, int line)
{
    // The column count is checked first: a refused call leaves the target
    // as it was.
    auto file = std::make_unique<CsvExportFile>();
    file->PathText = path ? path : "";
    if (columns <= 0 || !file->Output.Create(file->PathText.c_str()))
    {
        // the system's reason when the file was refused: no rights, no
        // directory, or a target that is no regular file (a FIFO, a device)
        Halvo::AutoStr name;
        if (columns <= 0)
            name.Print("%s line ", file->PathText.c_str());
        else
            name.Print("%s: %s line ", file->PathText.c_str(), file->Output.Error().Text());
        ScriptTracer::ThrowError("File can't be created ", name.Str, line);
    }
    file->Columns = columns;
    file->Path = file->PathText.c_str();
    // Stored only after the file was created, so a refused one is freed on the way out. Growth of
    // the vector moves the pointers, not the objects, so the address given to the script holds
    // until EndRun.
    Files.push_back(std::move(file));
    return Files.back().get();
}

// Compares the script's pointer with the known objects before using it, so an unknown, null or
// already closed file ends in the error.
CsvExportFile* ScriptExport::FileOf(VarArgs* arguments, int line) const
{
    void* object = arguments && arguments->Count > 0 ? arguments->Items[0].Ptr->Ptr : nullptr;
    for (const auto& file : Files)
        if (file.get() == object && !file->Closed) return file.get();
    throw static_cast<const char*>(MainParser::BuildErrorString("CSV file error ", " line ", line));
}

// Appends one field, quoted if it starts with a quote or contains a comma or line break. Inner
// quotes are doubled: x,"y" becomes "x,""y""", while plain text and an empty value go in
// unchanged.
void ScriptExport::AppendQuoted(std::string& line, const char* value, size_t length)
{
    bool quote = length > 0 && value[0] == '"';
    for (size_t i = 0; i < length && !quote; ++i)
        quote = value[i] == ',' || value[i] == '\r' || value[i] == '\n';
    if (!quote)
    {
        line.append(value, length);
        return;
    }
    line += '"';
    for (size_t i = 0; i < length; ++i)
    {
        if (value[i] == '"') line += '"';
        line += value[i];
    }
    line += '"';
}

int64_t ScriptExport::WriteLine(CsvExportFile* file, const std::string& line)
{
    FILE* out = file->Output.Stream();
    if (!out || fwrite(line.data(), 1, line.size(), out) != line.size() || ferror(out))
    {
        // Set before the throw, so that the later Commit is told not to keep the output.
        file->Failed = true;
        throwWriteError(file->PathText);
    }
    return static_cast<int64_t>(line.size());
}

int ScriptExport::Run(VarTypeValue& result, int row, int&, int line, VarArgs* arguments)
{
    if (row < 0 || row >= Rows) return 0;
    if (row == CSV_OPEN)
    {
        const VarTypeValue* path = arguments->Items[0].Ptr;
        result.Ptr = Open(path->Str, arguments->Items[1].Ptr->Int, line);
        return 1;
    }
    CsvExportFile* file = FileOf(arguments, line);
    const int values = arguments->Count - 1;
    switch (row)
    {
        case CSV_CLOSE:
        {
            // Marked closed before Commit, so that EndRun does not commit the file again even if
            // this call throws.
            file->Closed = true;
            const bool ok = file->Output.Commit(!file->Failed);
            if (!ok) throwWriteError(file->PathText);
            result.Int = 0;
            return 1;
        }
        case CSV_ADD_HEADER:
        case CSV_ADD_LINE:
        {
            const bool header = row == CSV_ADD_HEADER;
            if (values != file->Columns)
                ScriptTracer::ThrowError(header ? "Headers count not equal to CSV column count "
                                                : "Arguments count not equal to CSV column count ",
                                         "line ", line);
            // The whole line is built first and written in one go, so a wrong type in a later
            // argument leaves no partial line behind.
            std::string text;
            for (int k = 1; k <= values; ++k)
            {
                const VarTypeValue* v = arguments->Items[k].Ptr;
                if (k > 1) text += ',';
                Halvo::AutoStr message;
                if (v->Type == VAR_TYPE_STRING)
                    AppendQuoted(text, v->Str ? v->Str : "", v->Str ? strlen(v->Str) : 0);
                else if (header)
                {
                    message.Print("Argument %d must be a string ", k);
                    ScriptTracer::ThrowError(message.Str, nullptr, line);
                }
                else if (v->Type == VAR_TYPE_INTEGER)
                    text += std::to_string(v->Int);
                else if (v->Type == VAR_TYPE_DOUBLE)
                {
                    // The largest double has 309 digits before the point, so with sign, point and
                    // six decimals it fits. 2.5 is written as 2.500000.
                    char number[512];
                    snprintf(number, sizeof(number), "%lf", v->Dbl);
                    text += number;
                }
                else
                {
                    message.Print("Argument %d type error ", k);
                    ScriptTracer::ThrowError(message.Str, nullptr, line);
                }
            }
            text += '\n';
            result.Int = WriteLine(file, text);
            return 1;
        }
        default:
            result.Int = 0;
            return 1;
    }
}

void ScriptExport::EndRun(bool report)
{
    std::string failed;
    for (auto& file : Files)
    {
        if (file->Closed) continue;
        file->Closed = true;
        // Only the first failing path is kept. A file already marked Failed is left out, as
        // WriteLine has raised its error before.
        if (!file->Output.Commit(!file->Failed) && !file->Failed && failed.empty()) failed = file->PathText;
    }
    Files.clear();
    if (report && !failed.empty()) throwWriteError(failed);
}
