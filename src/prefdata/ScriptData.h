#pragma once
// One entry of the Scripts panel. The settings store keeps the path and the
// run statistics; the panel fills the other texts when it shows the entry.

#include <QDateTime>
#include <QString>

#include <cstdint>

struct ScriptData
{
    QString Path;
    QString Name;
    QString Description;
    QString Info; // filled by the panel
    int Counter = 0;
    QDateTime DateTime;   // last start
    int64_t ExecTime = 0; // microseconds
    int Status = 0;       // index into PrefGlobal::ScriptStatusNames

    static constexpr int StatusCount = 4;
};
