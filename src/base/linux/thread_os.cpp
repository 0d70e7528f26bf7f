// The program name as glibc records it at start-up.
#include "thread_os.h"

#include "thread.h"

#include <errno.h>

namespace Halvo
{

void THREAD_OS::Init()
{
    THREAD::ProcessName = program_invocation_short_name;
}

} // namespace Halvo
