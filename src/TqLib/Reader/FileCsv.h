#pragma once
// The reader of one-delimiter import formats: each line of the file is one
// record whose columns, split at the separator, go to the fields of the
// format in column order.

#include "File2Tqd.h"
#include "LineInput.h"

#include <cstdint>

// ERRCODE of the reader exception for a line that does not fit the columns.
// Its message names the line, the column, the offset in the line and the
// numbers stored before it.
constexpr uint32_t IMPORT_ERR_BAD_LINE = 20;

class FileCsv : public File2Tqd
{
public:
    // nfields is cut to 25 (FIELD_Nums), with a warning; separator 0 means
    // the format has none.
    FileCsv(const char* path, int nfields, const FIELD* order, char separator);

    int Open() override;
    // The bytes of the line read. Throws TqLibExcept: the end of the file
    // (code 1), a bad line (IMPORT_ERR_BAD_LINE, counted in NumBad), a read
    // error (code 7, once; then the end).
    int ReadRecord() override;

    // Where the last bad line stopped: the numbers stored before it and the
    // byte offset in the line.
    int BadNumbers = 0;
    int BadOffset = 0;

    int Columns() const { return NumFields; }
    // The reader clears the whole image itself, so the loader must not clear
    // NUM1, NUM2, NEST, ETIME and COUNT: a column or group may have filled them.
    bool CarriesComputedFields() const override { return true; }

private:
    [[noreturn]] void BadLine(int column, int offset, int numbers);

    int NumFields = 0;
    FIELD Order[FIELD_Nums] = {};
    char Separator = 0;
    int Lines = 0;
    LineInput Input;
};
