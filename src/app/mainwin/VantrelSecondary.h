#pragma once
// Every further top-level window of the program: a child of the main window
// that holds tab docks. Dropped files and column-header drags come with the
// documents part of the shell.

#include "TearOffSecondary.h"

class VantrelSecondary : public TearOffSecondary
{
    Q_OBJECT

public:
    explicit VantrelSecondary(QMainWindow* mainWindow);
    ~VantrelSecondary() override;
};
