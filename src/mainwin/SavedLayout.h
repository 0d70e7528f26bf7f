#pragma once
// The window layout of the last session as the main window reopens it: the
// system panels and the documents placed where they were saved, and the
// first showing of every window.

#include <QStringList>

class MainWindow;
class QWidget;
class TearOffTabDock;
struct TearOffDockSaving;

class SavedLayout
{
public:
    explicit SavedLayout(MainWindow& window);

    // Places the system panels (and, with false, the saved documents) as
    // the saved layout says.
    void OpenSavedWindows(bool systemPanelsOnly);
    // Offers the last session's documents, then shows every window and
    // raises the System Log. The documents that could not be reopened are
    // named in one box at the end.
    void ShowAllWindows();

private:
    struct Walk;

    MainWindow& Window;

    void PlaceSavedDock(const TearOffDockSaving& saving, TearOffTabDock* dock, int kind, Walk& walk);
    void ApplySavedGeometry(QWidget* window, const TearOffDockSaving& saving);
    TearOffTabDock* OpenSavedDocument(const TearOffDockSaving& saving);
    TearOffTabDock* OpenWithSavedFormat(const TearOffDockSaving& saving, const QString& path);
    void ShowReopenedWindows();
    void TellNotReopened();

    // The paths of the saved documents that did not open, in layout order.
    QStringList NotReopened;
};
