#pragma once
// The environment every test program runs in: headless Qt, the C locale, and
// the time zone given by ctest as --tz=ZONE (ctest's per-test environment
// cannot carry more than one variable through test discovery).
void vantrelTestEnvironment(int& argc, char** argv);
