/*
 * Records a table fault in the trace and the System Log, then has the tab recalculate its view.
 */
#include "TableGuard.h"

#include "ShellMessages.h"
#include "ShellServices.h"
#include "TabBase.h"
#include "tq.h"

void ReportTableFault(TabBase& tab, const char* operation, const Halvo::TqExcept& fault)
{
    // the message lives in the exception's scratch buffer: copied at once
    const QString text =
        QString::fromUtf8(operation) + QStringLiteral(": ") + ShellServices::FromEngine(fault.What());
    Halvo::TQ::Error(tqGui, 0, TQ_FILE_NAME, __LINE__, __func__, "%s: %s (code %u)", operation, fault.What(),
                     static_cast<unsigned>(fault.ERRCODE));
    ShellServices::PrintToSystemLog(text);
    // Comes last, so the fault is on record before the table is read again.
    tab.RecalculateBase();
}
