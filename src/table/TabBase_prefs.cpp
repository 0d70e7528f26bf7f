// What other windows and libraries ask of the tab's view preferences: each
// request changes what it stands for and shows it, so that the settings a
// tab saves are only ever written here and by the tab's own parts.
#include "TabBase.h"

#include "ComActionId.h"
#include "PrefData.h"
#include "TabPins.h"
#include "TabSidePanes.h"
#include "TabToolBars.h"

#include <QAction>
#include <QColor>

void TabBase::ApplyDisplayPreferences(int gridMode, bool exportRowNumbers)
{
    DocPrefs.GridMode = gridMode;
    DocPrefs.ExportRowNumbColumn = exportRowNumbers;
    UpdateBase();
}

void TabBase::UsePresentationErrors(bool shown)
{
    DocPrefs.ShowPresErrors = shown;
    if (QAction* show = Action(ShowPresentationErrorsCommand)) show->setChecked(shown);
    SetJumpsCheck(JUMP_VIEW_ERRORS, shown ? PrefGlobal::ParamsTabTable.Jumps[JUMP_VIEW_ERRORS] : false);
    if (QAction* jump = ToolBars().JumpAction(JUMP_VIEW_ERRORS)) jump->setEnabled(shown);
}

void TabBase::UseKindFlags(bool outline, const PrefTable& from)
{
    for (int kind = 0; kind < JUMP_Nums; ++kind)
        if (outline)
            SetOutlinesCheck(kind, from.Outline[kind]);
        else
            SetJumpsCheck(kind, from.Jumps[kind]);
}

void TabBase::UseGraphBackColour(const QColor& colour)
{
    DocPrefs.ColorGraphBg = colour.rgb() & 0xFFFFFFu;
}

void TabBase::PinSearchInColour(unsigned colour)
{
    Pins().PinPhraseInColour(colour != 0 ? colour : DocPrefs.ColorHighlight);
}

void TabBase::SetJumpsCheck(int kind, bool on)
{
    ToolBars().SetJumpsCheck(kind, on);
}

void TabBase::SetOutlinesCheck(int kind, bool on)
{
    ToolBars().SetOutlinesCheck(kind, on);
}

void TabBase::FollowSidePanels()
{
    SidePanes().PanelToggled(true);
}
