/*
 * Passes the main window on to TearOffSecondary, which supplies the behaviour.
 */
#include "VantrelSecondary.h"

VantrelSecondary::VantrelSecondary(QMainWindow* mainWindow) : TearOffSecondary(mainWindow) {}

VantrelSecondary::~VantrelSecondary() = default;
