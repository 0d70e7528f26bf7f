#pragma once
// The calls of the main window into parts of the program that are built
// later, kept together so that each part finds the one place to fill in.
// The find dialog and the preferences dialog are reached through UserDialogs
// (FindDialogChangeTab, RunPreferencesDialog); the help viewer through
// HelpViewer.

class QWidget;

namespace LaterParts
{
// Registers the export, table, view and dialog libraries of the script
// language after the math library.
void RegisterScriptLibraries();
// The main window becomes the parent of the scripts' input form.
void SetScriptFormParent(QWidget* window);
} // namespace LaterParts
