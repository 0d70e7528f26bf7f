#pragma once
// The calls of the main window into parts of the program that are built
// later, kept together so that each part finds the one place to fill in.
// The find dialog and the preferences dialog are reached through UserDialogs
// (FindDialogChangeTab, RunPreferencesDialog); the help viewer through
// HelpViewer.

namespace LaterParts
{
// Registers the export, table, view and dialog libraries of the script
// language after the math library.
void RegisterScriptLibraries();
} // namespace LaterParts
