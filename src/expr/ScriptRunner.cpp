/*
 * Holds the pointer to the installed script runner, null until set.
 */
#include "ScriptRunner.h"

ScriptRunner* ScriptRunner::Installed = nullptr;
