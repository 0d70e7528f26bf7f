#pragma once
// The binding list of the aux-tree pane, kept as data until the pane itself
// is built; the pane's constructor will create its actions from it.

#include "ComActionBase.h"

namespace PaneDocksBindings
{
extern const ComActionBinding ComActionList[];
}
