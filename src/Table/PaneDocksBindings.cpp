/*
 * Rows pairing a number with a string in the form of Qt's SLOT(), closed by a -1 row.
 */
#include "PaneDocksBindings.h"

const ComActionBinding PaneDocksBindings::ComActionList[] = {
    {89, "1QuickFilter()", nullptr},
    {90, "1QuickSelection()", nullptr},
    {101, "1HideOnGraph()", nullptr},
    {102, "1RemovePanesFilter()", nullptr},
    {103, "1RemovePanesSelection()", nullptr},
    {104, "1ShowAllOnGraph()", nullptr},
    {-1, nullptr, nullptr},
};
