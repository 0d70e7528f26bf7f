/*
 * Gives each record error code its name, indexed by the enum value.
 */
#include "ErrCodes.h"

const char* const enumTable_TqRecError[TqRecErrors::ErrorType_Nums] = {
    "NoErrors",
    "TidListBroken",
    "FuncStackOverflown",
    "FuncLeaveUnexpected",
    "FuncLeaveNameIncorrect",
    "TidTimeRollback",
    "TimeRollbackWarning",
};
