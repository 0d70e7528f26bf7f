/*
 * Forces the C locale, moves --tz=ZONE out of argv into TZ and closes the gap, so later argument
 * parsers see the rest.
 */
#include "test_env.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

void vantrelTestEnvironment(int& argc, char** argv)
{
    // Overwrite is 0 here, so a platform the caller has set wins.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LC_ALL", "C", 1);
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        if (strncmp(argv[i], "--tz=", 5) == 0)
            setenv("TZ", argv[i] + 5, 1);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    tzset();
}
