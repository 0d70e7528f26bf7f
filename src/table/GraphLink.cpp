/*
 * Holds the one registered maker; a later registration replaces the earlier one.
 */
#include "GraphLink.h"

namespace
{
GraphTabMaker registeredMaker = nullptr;
} // namespace

void RegisterGraphTabMaker(GraphTabMaker maker)
{
    registeredMaker = maker;
}

GraphTabMaker RegisteredGraphTabMaker()
{
    return registeredMaker;
}
