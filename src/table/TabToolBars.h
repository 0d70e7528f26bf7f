#pragma once
// The toolbars of a document tab: the nine bars with their drop-down
// buttons and boxes, the jump-kind and outline-kind actions, the informer
// that counts rows and the go-to box. The tab owns one; its commands and
// their states stay the tab's.

#include "PrefTable.h"

#include <QList>
#include <QPixmap>

class LineEdit;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QString;
class QToolBar;
class QToolButton;
class TabBase;

class TabToolBars
{
public:
    explicit TabToolBars(TabBase& tab);
    TabToolBars(const TabToolBars&) = delete;
    TabToolBars& operator=(const TabToolBars&) = delete;

    // Building: the nine toolbars into window, enabled or not.
    void AddToolBar(QMainWindow* window, bool enabled);
    // Gives a tool button a new menu and releases the one it had.
    static void ReplaceButtonMenu(QToolButton* button, QMenu* menu);

    // Takes the six kind actions' checked states into the tab's flags and
    // the program's defaults.
    void TakeKindFlags(bool outline);
    // A kind's action, null out of range or before the toolbars are built.
    QAction* JumpAction(int kind) const;
    QAction* OutlineAction(int kind) const;

    // The filter command's checked state and the commands that follow it.
    void SetCheckFilterAction(bool on);

    // The informer: "Rows", "Filtered" or "Selected" into the tab's
    // counters, then the label's text for them.
    void AddDataToLocalInformer(const QString& key, int value);
    QString InformerText() const;
    QLabel* Informer() const { return InformerLabel; }

    // The go-to box: a number typed jumps to its row; Ctrl+G gives the
    // keyboard to the tab's go-to box, its text selected to be typed over.
    QLineEdit* GoToBox() const { return GoToEdit; }
    void GoToTextEdited(const QString& text);
    void FocusGoToBox();

    // The bars and the widgets on them, for the tab's concerns and the
    // windows that hold the tab.
    const QList<QToolBar*>& Bars() const { return ToolBars; }
    QComboBox* FindBox() const { return FindComboBox; }
    LineEdit* FindLineEdit() const { return FindEdit; }
    QToolButton* PinButton() const { return Pin; }
    QToolButton* HighlightButton() const { return Highlight; }
    QToolButton* SelectButton() const { return Select; }
    QToolButton* FilterButton() const { return Filter; }
    QToolButton* BookmarkButton() const { return Bookmark; }
    QToolButton* CopyButton() const { return Copy; }
    QToolButton* SidePanelsButton() const { return SidePanels; }
    // The bookmark marker in the bookmark colour, drawn with the button's
    // icon; the bookmark colour's choice redraws it.
    QPixmap& BookmarkPixmap() { return BookmarkMarker; }

private:
    // The jump and outline kinds: each checks the kind's action and sets the
    // tab's and the defaults' flag; the outline is not rebuilt. Others ask
    // the tab (TabBase::SetJumpsCheck, SetOutlinesCheck).
    friend class TabBase;
    void SetJumpsCheck(int kind, bool on);
    void SetOutlinesCheck(int kind, bool on);
    QAction* NewKindAction(int kind, bool checked, const char* slot);
    void MakeKindActions();
    void BuildFindBar(QToolBar* bar);
    void BuildSelectionBar(QToolBar* bar);
    void BuildNavigateBar(QToolBar* bar);
    void BuildCopyBar(QToolBar* bar);
    void BuildViewBar(QToolBar* bar);
    void BuildInformerBar(QToolBar* bar);
    QLineEdit* MakeGoToBox(QWidget* parent);
    QMenu* StopMenu();

    TabBase& Tab;
    QAction* JumpsActions[JUMP_Nums] = {};
    QAction* OutlinesActions[JUMP_Nums] = {};
    QList<QToolBar*> ToolBars;
    QComboBox* FindComboBox = nullptr;
    LineEdit* FindEdit = nullptr;
    QLineEdit* GoToEdit = nullptr;
    QLabel* InformerLabel = nullptr;
    QToolButton* Pin = nullptr;
    QToolButton* Highlight = nullptr;
    QToolButton* Select = nullptr;
    QToolButton* Filter = nullptr;
    QToolButton* Bookmark = nullptr;
    QToolButton* PrevStop = nullptr;
    QToolButton* NextStop = nullptr;
    QToolButton* Copy = nullptr;
    QToolButton* Paste = nullptr;
    QToolButton* SidePanels = nullptr;
    QPixmap BookmarkMarker;
};
