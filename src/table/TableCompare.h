#pragma once
// Comparing two table documents, or two ranges of one, in the user's compare
// program.

class TabTable;

class TableCompare
{
public:
    explicit TableCompare(TabTable& tab);

    // The two tabs the user selected, or this tab and the current or first
    // selected one, each as a TXT file to the compare program.
    void CompareTabs();
    // The first two ranges of the tab's copy-range list, likewise.
    void CompareTwoRanges();

private:
    // The two documents of "Compare Selected Tabs": false when there is no
    // first one.
    bool ChooseComparedTabs(TabTable*& a, TabTable*& b);

    TabTable& Tab;
};
