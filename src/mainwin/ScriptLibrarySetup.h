#pragma once
// The main window's hand in the script libraries: it registers them at
// start-up and is the parent of the scripts' input form. The find dialog and
// the preferences dialog are reached through UserDialogs
// (FindDialogChangeTab, RunPreferencesDialog); the help viewer through
// HelpViewer.

class QWidget;

namespace ScriptLibrarySetup
{
// Registers the export, table, view and dialog libraries of the script
// language after the math library.
void RegisterScriptLibraries();
// The main window becomes the parent of the scripts' input form.
void SetScriptFormParent(QWidget* window);
} // namespace ScriptLibrarySetup
