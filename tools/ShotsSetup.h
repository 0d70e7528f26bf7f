#pragma once
// What the picture tools share before their windows: the trace client with
// the shell's classes printing to the console, and the embedded images.

#include "MessagePanels.h"
#include "Resources.h"
#include "TqReader.h"
#include "TqTable.h"
#include "conprint.h"
#include "ptq.h"
#include "tq.h"

inline void shotsStartTracing()
{
    conpInit(0);
    Halvo::PTQ::Init(nullptr);
    Halvo::TQ::Init(1, false, nullptr, 1, false);
    for (Halvo::TQCLASS* cls : {&tqTear, &tqGui, &tqSysLog, &TqTable::Tq, &TqReader::Tq})
        cls->Construct(Halvo::TQ::Sys.Mask);
    Resources::Register();
}
