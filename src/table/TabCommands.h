#pragma once
// The binding layer of a document tab: the slots of the tab's binding list
// (TabBase::ComActionList) that only hand a command to one of the tab's
// parts and that no code calls otherwise. The tab's actions reach them by
// name: a row whose slot the tab does not have is connected here
// (ComActions::CreateActions), so the tab's own interface keeps the
// commands that other code calls or that the table and graph tabs override.

#include <QObject>

class TabBase;

class TabCommands : public QObject
{
    Q_OBJECT

public:
    // A child of the tab, gone with it.
    explicit TabCommands(TabBase& tab);

public slots:
    // Selections, bookmarks and highlights.
    void PrefChooseColor4Bookmark();
    void PrefChooseColor4Highlight();
    void PrefMatchCase();
    void HighlightByCond();
    void DeleteInQuickSearch();
    void PinPhrase();
    void ClearPinned();
    // The operation history.
    void CopyInHistory();
    void CopyAllInHistory();
    void ReplayInHistory();
    void CollapseExpandHistory();
    // The info pane, the outline pane and the aux-tree pane.
    void CopyInfo();
    void CopyAllInfo();
    void change_color_info_select();
    void change_new_color_info_select();
    void OutlineCopyAll();
    void CopyAuxTreeToClipboard();
    void CollapseExpandPanes();
    void CollapseAllPanes();
    void ExpandAllPanes();

private:
    TabBase& Tab;
};
