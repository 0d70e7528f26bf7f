#pragma once
// The start of the picture tools that draw a tab or a view without the main
// window: the trace client with warnings only, default settings, and the
// embedded images.

#include "PrefData.h"
#include "Resources.h"
#include "TqReader.h"
#include "TqTable.h"
#include "VtlGlobals.h"
#include "ptq.h"
#include "tq.h"

inline void shotsQuietStart()
{
    Halvo::PTQ::Init(nullptr);
    Halvo::TQ::Init(Halvo::TRDATA_WARNING, false, nullptr, 0, false);
    tqGui.Construct(0);
    tqSysLog.Construct(0);
    TqTable::Tq.Construct(0);
    TqReader::Tq.Construct(0);
    PrefGlobal::Reset();
    Resources::Register();
    VtlGlobals::LoadPixmaps();
}
