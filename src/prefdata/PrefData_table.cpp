// The table-view preferences: the program's defaults in the settings file and
// each list file's own pair in its INI section.
#include "PrefData.h"

#include "IniValues.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace IniValues;

namespace
{

// The table tab's view settings keep the section name the files have always had.
constexpr const char* TableSection = "TabTable";
// The lines of this section are bare field keys, and their order is the order of the columns.
constexpr const char* Sequence = "Columns.Sequence";
constexpr const char* Formats = "Columns.Formats";
constexpr const char* Jumps = "Jumps";
constexpr const char* Outline = "Outline";
constexpr const char* TqTableSection = "TqTable";
// Text written in place of a key when a field number is FIELD_Nums or above.
constexpr const char* Incorrect = "INCORRECT VALUE";

// The key a field number is stored as; `none` stands for a negative number.
const char* fieldText(int field, const char* none)
{
    // Both range checks must come before the lookup: only 0 to FIELD_Nums - 1 may index
    // enumTable_FIELD. Storing the key and not the number keeps a settings file readable when the
    // fields are renumbered.
    if (field < 0) return none;
    if (field >= FIELD_Nums) return Incorrect;
    return enumTable_FIELD[field].Key;
}

void loadViewFlags(const Halvo::IniBase& ini, PrefTable& view)
{
    ReadBool(ini, TableSection, "PanelTree", view.PanelTree);
    ReadBool(ini, TableSection, "PanelHistory", view.PanelHistory);
    ReadBool(ini, TableSection, "PanelInfo", view.PanelInfo);
    ReadBool(ini, TableSection, "TimeRollback", view.TimeRollback);
    ReadBool(ini, TableSection, "ExportRowNumbColumn", view.ExportRowNumbColumn);
    ReadBool(ini, TableSection, "Colorize", view.Colorize);
    ReadBool(ini, TableSection, "ShowPresErrors", view.ShowPresErrors);
    // Grid is read twice. The plain read sees the value as it stands in the file, so a 7 is noted
    // as a repair, while the second read passes the limits 0 to 4 and the current mode. When the
    // first read fails, nothing is noted.
    int grid = 0;
    if (ReadInt(ini, TableSection, "Grid", grid) && (grid < 0 || grid > 4)) NoteRepair();
    view.GridMode = ini.GetInt(TableSection, "Grid", view.GridMode, 0, 4);
    ReadBool(ini, TableSection, "SyncToCurRow", view.SyncToCurRow);
    ReadBool(ini, TableSection, "ExpandNewHistoryItem", view.ExpandNewHistoryItem);
    // The second key of the same flag; read last, so it wins.
    ReadBool(ini, TableSection, "GlobalShowIconOnGraph", view.ShowPresErrors);
    ReadBool(ini, TableSection, "InsertFunc", view.InsertFunc);
    ReadBool(ini, TableSection, "IndentText", view.IndentText);
    ReadBool(ini, TableSection, "HighlightOn", view.HighlightOn);
    ReadBool(ini, TableSection, "SearchMatchCase", view.SearchMatchCase);
    ReadColor(ini, TableSection, "ColorSelect", view.ColorSelect);
    ReadColor(ini, TableSection, "ColorHighlight", view.ColorHighlight);
    ReadColor(ini, TableSection, "ColorBookmark", view.ColorBookmark);
    ReadColor(ini, TableSection, "ColorGraphBg", view.ColorGraphBg);
}

// A missing section returns before anything is reset, so the caller's columns stay. A section that
// exists replaces the whole list, even if none of its lines names a field; Count is then 0 and the
// view has no columns.
void loadColumns(const Halvo::IniBase& ini, PrefTableFields& columns)
{
    const Halvo::IniSection* section = ini.FindSection(Sequence);
    if (!section) return;
    columns = PrefTableFields();
    columns.Count = 0;
    // Slots past Count hold -1, which no field number uses, so nothing of the earlier layout
    // remains behind the loaded columns.
    for (int32_t& field : columns.Field)
        field = -1;
    // The test on Count keeps the writes inside Field, however many lines the section has.
    for (const Halvo::DListEnt* e = section->Lines.First; e && columns.Count < FIELD_Nums; e = e->Next)
    {
        const int field = fieldFromKey(static_cast<const Halvo::IniLine*>(e)->Key);
        // A key that gives a negative number is skipped without using a slot: a known key, an
        // unknown one and another known one load as two adjacent columns with Count 2.
        if (field >= 0) columns.Field[columns.Count++] = field;
    }
}

void loadFormats(const Halvo::IniBase& ini, PrefTqTableFields& formats)
{
    for (int field = 0; field < FIELD_Nums; ++field)
    {
        // The value stays a plain int until it has been checked, since the file can hold a number
        // that is no FIELDFORMAT.
        int format = formats.format[field];
        ReadInt(ini, Formats, enumTable_FIELD[field].Key, format);
        // A string field gets the string format whatever the file says. Another field keeps its
        // number only from 1 to FIELDFORMAT_Nums - 1; a 0 or a -3, for example, becomes
        // FIELDFORMAT_INT.
        if (fieldIsString(field))
            format = FIELDFORMAT_STR;
        else if (format < 1 || format >= FIELDFORMAT_Nums)
            format = FIELDFORMAT_INT;
        formats.format[field] = static_cast<FIELDFORMAT>(format);
    }
}

int loadTreeField(const Halvo::IniBase& ini, const char* key, int current)
{
    const char* text = ini.GetStr(TqTableSection, key);
    // Without a stored key the current number is turned into its key text, so both cases go
    // through the same conversion below.
    if (!text) text = fieldText(current, "None");
    return fieldFromKey(text);
}

// Every consecutive section is read: the writer saves every phrase, so a
// limit here would drop phrases the user saved.
void loadPinned(const Halvo::IniBase& ini, PrefTable& view)
{
    view.Pinned.clear();
    // The first missing number ends the list: with Pinned0, Pinned1 and Pinned3 in the file, two
    // phrases load and Pinned3 is not reached. The writer therefore numbers the sections from 0
    // without gaps.
    for (int number = 0;; ++number)
    {
        // The array needs a name of its own because the pointer taken from it is used until the
        // end of the round.
        const QByteArray section = "Pinned" + QByteArray::number(number);
        const char* name = section.constData();
        if (!ini.FindSection(name)) break;
        // A new entry each round, so a key missing from one section cannot take its value from the
        // phrase before.
        PrefTablePinned pinned;
        if (!ReadText(ini, name, "phrase", pinned.Phrase) || pinned.Phrase.isEmpty()) break;
        ReadColor(ini, name, "color", pinned.Color);
        ReadInt(ini, name, "mode", pinned.Mode);
        ReadBool(ini, name, "case", pinned.MatchCase);
        view.Pinned.append(pinned);
    }
}

void saveViewFlags(Halvo::IniBase& ini, const PrefTable& view)
{
    WriteBool(ini, TableSection, "PanelTree", view.PanelTree);
    WriteBool(ini, TableSection, "PanelHistory", view.PanelHistory);
    WriteBool(ini, TableSection, "PanelInfo", view.PanelInfo);
    WriteBool(ini, TableSection, "TimeRollback", view.TimeRollback);
    WriteBool(ini, TableSection, "ExportRowNumbColumn", view.ExportRowNumbColumn);
    WriteBool(ini, TableSection, "Colorize", view.Colorize);
    WriteBool(ini, TableSection, "ShowPresErrors", view.ShowPresErrors);
    WriteInt(ini, TableSection, "Grid", view.GridMode);
    WriteBool(ini, TableSection, "SyncToCurRow", view.SyncToCurRow);
    WriteBool(ini, TableSection, "ExpandNewHistoryItem", view.ExpandNewHistoryItem);
    // Written from the same field as ShowPresErrors above. The loader reads this key last, so
    // writing only the other one would let an old value here override it.
    WriteBool(ini, TableSection, "GlobalShowIconOnGraph", view.ShowPresErrors);
    WriteBool(ini, TableSection, "InsertFunc", view.InsertFunc);
    WriteBool(ini, TableSection, "IndentText", view.IndentText);
    WriteBool(ini, TableSection, "HighlightOn", view.HighlightOn);
    WriteBool(ini, TableSection, "SearchMatchCase", view.SearchMatchCase);
    WriteColor(ini, TableSection, "ColorSelect", view.ColorSelect);
    WriteColor(ini, TableSection, "ColorHighlight", view.ColorHighlight);
    WriteColor(ini, TableSection, "ColorBookmark", view.ColorBookmark);
    WriteColor(ini, TableSection, "ColorGraphBg", view.ColorGraphBg);
}

// Whether the section holds these lines, without values, and nothing else.
bool holdsLinesOnly(const Halvo::IniBase& ini, const char* name, const std::vector<const char*>& lines)
{
    const Halvo::IniSection* section = ini.FindSection(name);
    if (!section) return false;
    size_t at = 0;
    for (const Halvo::DListEnt* e = section->Lines.First; e; e = e->Next, ++at)
    {
        const auto* line = static_cast<const Halvo::IniLine*>(e);
        // The size test comes first because it guards lines[at] when the section is longer than
        // the list. Order counts too: the same keys in another sequence are a difference.
        if (at == lines.size() || line->Value || strcmp(line->Key, lines[at]) != 0) return false;
    }
    // Catches a section that ends early: two matching lines against a list of three leave at at 2,
    // which is not a match.
    return at == lines.size();
}

void saveColumns(Halvo::IniBase& ini, const PrefTableFields& columns)
{
    // Count bounds the loop over Field, so it is limited first: -2 becomes 0, and FIELD_Nums + 3
    // becomes FIELD_Nums.
    const int count = columns.Count < 0 ? 0 : columns.Count > FIELD_Nums ? FIELD_Nums : columns.Count;
    std::vector<const char*> lines;
    // A view without columns still needs its section: a missing one reads
    // back as "keep the default columns".
    if (count == 0) lines.push_back("; no visible column");
    for (int i = 0; i < count; ++i)
    {
        // Several negative fields share the text "None" and so end up as one line.
        const char* key = fieldText(columns.Field[i], "None");
        // a key is written once, as the section keeps it
        if (std::none_of(lines.begin(), lines.end(), [&](const char* k) { return strcmp(k, key) == 0; }))
            lines.push_back(key);
    }
    // The same columns leave the model unmodified: a save that changes
    // nothing writes nothing.
    if (holdsLinesOnly(ini, Sequence, lines)) return;
    // The section is rebuilt from nothing, so columns no longer shown disappear and the lines
    // follow the order of the list.
    ini.DeleteSection(Sequence);
    for (const char* line : lines)
        ini.SetKey(Sequence, line);
}

void savePinned(Halvo::IniBase& ini, const QList<PinnedStruct>& pinned)
{
    const int count = pinned.size();
    for (int number = 0; number < count; ++number)
    {
        const PinnedStruct& entry = pinned[number];
        const QByteArray section = "Pinned" + QByteArray::number(number);
        const char* name = section.constData();
        WriteText(ini, name, "phrase", entry.Phrase);
        // The colour object is stored as one number with its alpha part, the form in which
        // loadPinned reads it back.
        WriteColor(ini, name, "color", entry.Color.rgba());
        WriteInt(ini, name, "mode", entry.Mode);
        WriteBool(ini, name, "case", entry.MatchCase);
    }
    // Phrases unpinned since the last save must not come back on reading.
    DeleteNumberedSections(ini, "Pinned", count);
}

} // namespace

void PrefGlobal::LoadTableOnly(bool defaults, const Halvo::IniBase& ini, PrefTable& view, PrefTqTable& table)
{
    loadViewFlags(ini, view);
    loadColumns(ini, view.Fields);
    loadFormats(ini, table.Fields);
    for (int kind = 0; kind < JUMP_Nums; ++kind)
    {
        ReadBool(ini, Jumps, JumpsOutlineNames[kind].Key, view.Jumps[kind]);
        ReadBool(ini, Outline, JumpsOutlineNames[kind].Key, view.Outline[kind]);
    }
    table.AuxTree.TreeLevel1Field = loadTreeField(ini, "TreeLevel1Field", table.AuxTree.TreeLevel1Field);
    table.AuxTree.TreeLevel2Field = loadTreeField(ini, "TreeLevel2Field", table.AuxTree.TreeLevel2Field);
    ReadBool(ini, TqTableSection, "NormalizeTime", table.NormalizeTime);
    ReadInt64(ini, TqTableSection, "Time0", table.Time0);
    ReadInt(ini, TqTableSection, "Time0Index", table.Time0Index);
    // With defaults set, the position and the pinned phrases stay as the caller passed them; the
    // list is not even cleared, as loadPinned does that.
    if (defaults) return;
    ReadInt(ini, TqTableSection, "CurPossition", table.CurPossition);
    loadPinned(ini, view);
}

void PrefGlobal::SaveTableOnly(bool defaults, Halvo::IniBase& ini, const PrefTable& view,
                               const PrefTqTable& table, const QList<PinnedStruct>* pinned)
{
    saveViewFlags(ini, view);
    saveColumns(ini, view.Fields);
    for (int field = 0; field < FIELD_Nums; ++field)
        WriteInt(ini, Formats, enumTable_FIELD[field].Key, table.Fields.format[field]);
    for (int kind = 0; kind < JUMP_Nums; ++kind)
    {
        WriteBool(ini, Jumps, JumpsOutlineNames[kind].Key, view.Jumps[kind]);
        WriteBool(ini, Outline, JumpsOutlineNames[kind].Key, view.Outline[kind]);
    }
    ini.SetStr(TqTableSection, "TreeLevel1Field", fieldText(table.AuxTree.TreeLevel1Field, ""));
    ini.SetStr(TqTableSection, "TreeLevel2Field", fieldText(table.AuxTree.TreeLevel2Field, ""));
    WriteBool(ini, TqTableSection, "NormalizeTime", table.NormalizeTime);
    WriteInt(ini, TqTableSection, "Time0", table.Time0);
    WriteInt(ini, TqTableSection, "Time0Index", table.Time0Index);
    if (defaults) return;
    WriteInt(ini, TqTableSection, "CurPossition", table.CurPossition);
    // A null list leaves the pinned sections in the file as they are. An empty list is different:
    // it reaches savePinned, which then writes no phrase and asks for the numbered sections to be
    // deleted with a count of 0.
    if (pinned) savePinned(ini, *pinned);
}
