// The viewer's entry point: the start-up, the event loop and the shut-down
// are VantrelMain's.
#include "VantrelMain.h"

int main(int argc, char* argv[])
{
    return VantrelMain(argc, argv);
}
