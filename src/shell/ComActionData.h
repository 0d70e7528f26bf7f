#pragma once
// One row of the program's command table: everything that describes a user
// command except the slot it triggers, which each owner's binding list names.

#include "ComActionId.h"

#include <cstdint>

// Where a command is available.
enum ComActionScope : uint32_t
{
    ComScopeAlways = 0,    // whatever is current
    ComScopeDocument = 1,  // a document tab (table or graph) is current
    ComScopeTable = 2,     // a table tab is current
    ComScopeGraph = 3,     // a graph tab is current
    ComScopeIconsOnly = 4, // no action: the dialogs' list-ordering buttons use the icon
};

struct ComActionData
{
    uint32_t scope;
    bool checkable;
    // 0 none; 1 to 67 a QKeySequence::StandardKey; larger a key code with
    // its modifier bits (Qt::Key | Qt::KeyboardModifier).
    int32_t key;
    const char* icon;         // resource name of the icon, or null
    const char* disabledIcon; // resource name of the greyed icon, or null
    const char* text;         // menu text, "&" before the mnemonic; also the object name
    const char* statusTip;    // null: the menu text serves
};

// Number of command ids, 0 to 139; the last row is empty.
constexpr int ComActionCount = 140;

// Largest key value that names a QKeySequence::StandardKey.
constexpr int32_t ComActionLastStandardKey = 67;

// The rows, in command-id order. Reach them through Resources::ComActionTable.
extern const ComActionData ComActionRows[ComActionCount];
