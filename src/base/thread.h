#pragma once
// Process facts set once at start-up and the id of the calling thread.

#include <cstdint>

namespace Halvo
{

class THREAD
{
public:
    static uint32_t ProcessId;      // 0 until InitOnce ran
    static const char* ProcessName; // the program's short invocation name

    // Sets ProcessId and ProcessName unless already done; main calls it
    // before the trace client starts, the trace client's Init again.
    static void InitOnce();

    // The kernel id of the calling thread, asked afresh on every call.
    static uint32_t CurrentId();
};

} // namespace Halvo
