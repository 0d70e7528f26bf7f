#pragma once
// Record error codes set by post-processing, and the codes of the reader
// exception.

#include <cstdint>

struct TqRecErrors
{
    enum ErrorType : uint32_t
    {
        NoErrors,
        TidListBroken,
        FuncStackOverflown,
        FuncLeaveUnexpected,
        FuncLeaveNameIncorrect,
        TidTimeRollback,
        TimeRollbackWarning,
        ErrorType_Nums
    };
};

extern const char* const enumTable_TqRecError[TqRecErrors::ErrorType_Nums];

// ERRCODE values of TqLibExcept.
enum TqLibErrCode : uint32_t
{
    TQLIB_ERR_END_OF_STREAM = 1,
    // No record and no bad record: a reader has scanned a long run of
    // damaged bytes for the next header and will go on at the next call.
    TQLIB_SCANNING = 2,
    TQLIB_ERR_SOCKET_READ = 4,
    TQLIB_ERR_FILE_IO = 7,
    TQLIB_ERR_TOO_SHORT = 12,
    TQLIB_ERR_TOO_LONG = 13,
    TQLIB_ERR_BAD_MAGIC = 14,
    // A record whose header or length does not fit the bytes around it.
    TQLIB_ERR_DAMAGED = 15,
};
