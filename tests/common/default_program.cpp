// The test program that needs nothing beyond the environment. A static
// library member: the linker takes it only when the program defines no
// vtltest::testProgram() of its own.
#include "test_program.h"

vtltest::TestProgram vtltest::testProgram()
{
    return {};
}
