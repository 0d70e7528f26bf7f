#pragma once
// Linux part of the process facts.

namespace Halvo
{

class THREAD_OS
{
public:
    // Stores the program's short name in THREAD::ProcessName.
    static void Init();
};

} // namespace Halvo
