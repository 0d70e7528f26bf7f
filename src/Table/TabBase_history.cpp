#include "TabBase.h"

// The operation history comes with the selections-and-filter work; until
// then nothing is recorded.
void TabBase::SaveOpearation(SaveOperation, const char*, const char*, int, int, unsigned) {}
