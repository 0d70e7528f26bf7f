// Program-wide process facts.
#include "thread.h"

#include "thread_os.h"

#include <unistd.h>

namespace Halvo
{

// Uses a nonzero process id as the done flag, so a second InitOnce returns before THREAD_OS::Init
// runs again.
uint32_t THREAD::ProcessId = 0;
const char* THREAD::ProcessName = "";

void THREAD::InitOnce()
{
    if (ProcessId != 0) return;
    ProcessId = static_cast<uint32_t>(getpid());
    THREAD_OS::Init();
}

uint32_t THREAD::CurrentId()
{
    return static_cast<uint32_t>(gettid());
}

} // namespace Halvo
