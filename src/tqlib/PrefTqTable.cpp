/*
 * Defines the shared preferences object, filled by its own member initializers.
 */
#include "PrefTqTable.h"

PrefTqTable prefTqTable;
