#pragma once
// The reader of one-delimiter import formats: each line of the file is one
// record whose columns, split at the separator, go to the fields of the
// format in column order.

#include "TqLineReader.h"

#include <cstdint>

// ERRCODE of the reader exception for a line that does not fit the columns.
// Its message names the line, the column, the offset in the line and the
// numbers stored before it.
constexpr uint32_t IMPORT_ERR_BAD_LINE = 20;

class FileCsv : public TqLineReader
{
public:
    // nfields is cut to 25 (FIELD_Nums), with a warning; separator 0 means
    // the format has none.
    FileCsv(const char* path, int nfields, const FIELD* order, char separator);

    // A line that does not fit the columns is a bad line
    // (IMPORT_ERR_BAD_LINE, or IMPORT_ERR_OUT_OF_RANGE for a number too
    // large for its field).
    Parsed Parse(const Line& line, TqdProt& image) const override;

    // Where the last bad line stopped: the numbers stored before it and the
    // byte offset in the line.
    int BadNumbers = 0;
    int BadOffset = 0;

    int Columns() const { return NumFields; }

protected:
    TqLibExcept BadLine(int line, const Parsed& parsed) override;

private:
    int NumFields = 0;
    FIELD Order[FIELD_Nums] = {};
    char Separator = 0;
};
