#pragma once
// The program's registration of the table, view and dialog libraries of the
// script language, after the math and CSV libraries: data level 2, view 3
// (told the data level's index), dialogs 4.

class QWidget;

// Registers the three libraries once; later calls do nothing.
void ScriptLibrariesStartUp();
// The parent of the input form of "gui.input": the main window, once it
// exists.
void ScriptLibrariesSetFormParent(QWidget* parent);
