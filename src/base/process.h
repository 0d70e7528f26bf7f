#pragma once
// Start of an external program.

#include <cstdint>

namespace Halvo
{

class PROCESS
{
public:
    // Starts path with argc arguments (args[0] .. args[argc - 1]) in the
    // current environment and returns at once; the new process id, or 0.
    static int32_t Spawn(const char* path, int argc, const char* const* args);
};

} // namespace Halvo
