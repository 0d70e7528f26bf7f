#pragma once
// Linux set-up of the system mutex behind Halvo::MUTEX.

namespace Halvo
{

class MUTEX;

class MUTEX_OS
{
public:
    // Mode 0: a recursive mutex of this process; 1: shared between processes;
    // 2: left uninitialised. Returns 1 on success, 0 after an error record.
    static int Initializer(MUTEX& mutex, bool priorityInherit, int mode);
};

} // namespace Halvo
