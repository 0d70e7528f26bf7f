#pragma once
// The view preferences of one table tab, and the pinned highlight phrases a
// list file carries with them.

#include "Fields.h"

#include <QColor>
#include <QList>
#include <QString>

#include <cstdint>

class ScriptLogicalExpParser;

// One pinned highlight phrase of a table tab.
struct PinnedStruct
{
    QString Phrase;
    QColor Color;
    int Mode = 0; // the phrase's search mode
    bool MatchCase = false;
    // The compiled phrase. The tab's list holds one share of it and gives it
    // back when the phrase goes; copies (highlight terms) borrow it.
    ScriptLogicalExpParser* Expr = nullptr;
};

// The visible columns in their order: field numbers, -1 beyond Count.
struct PrefTableFields
{
    int32_t Count = 7;
    int32_t Field[FIELD_Nums] = {
        FIELD_TIME, FIELD_SEQ, FIELD_PNAME, FIELD_TNAME, FIELD_LEVEL, FIELD_TQNAME, FIELD_TEXT, -1, -1,
        -1,         -1,        -1,          -1,          -1,          -1,           -1,         -1, -1,
        -1,         -1,        -1,          -1,          -1,          -1,           -1};
};

// The kinds of position that the jump buttons stop at and the outline lists.
enum JUMPKIND : int
{
    JUMP_SELECTIONS,
    JUMP_BOOKMARKS,
    JUMP_HIGHLIGHT,
    JUMP_DATA_WARNINGS,
    JUMP_DATA_ERRORS,
    JUMP_VIEW_ERRORS,
    JUMP_Nums
};

struct JumpOutlineName
{
    const char* Key;
    const char* JumpText;
    const char* OutlineText;
};

// A pinned phrase as a list file stores it; the table tab turns it into a PinnedStruct.
struct PrefTablePinned
{
    QString Phrase;
    uint32_t Color = 0; // RGB with the alpha byte as stored
    int Mode = 0;
    bool MatchCase = false;
};

struct PrefTable
{
    int GridMode = 3; // 0 to 4
    bool Colorize = false;
    bool ShowPresErrors = true;
    bool InsertFunc = true;
    bool IndentText = true;
    bool HighlightOn = true;
    bool TimeRollback = true;
    bool ExportRowNumbColumn = true;
    bool PanelInfo = true;
    bool PanelTree = true;
    bool PanelHistory = true;
    bool SyncToCurRow = true;
    bool ExpandNewHistoryItem = true;
    bool SearchMatchCase = true;
    uint32_t ColorSelect = 0x00FFFF00;
    uint32_t ColorBookmark = 0x00FF00FF;
    uint32_t ColorHighlight = 0x0000B4B4;
    uint32_t ColorGraphBg = 0x00000000;
    PrefTableFields Fields;
    bool Jumps[JUMP_Nums] = {true, true, true, true, true, false};
    bool Outline[JUMP_Nums] = {true, true, true, true, true, false};
    // Every pinned phrase a list file saved, in order.
    QList<PrefTablePinned> Pinned;
};
