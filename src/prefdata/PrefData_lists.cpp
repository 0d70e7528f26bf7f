// The lists the settings file keeps for other parts of the program: the
// saved layout, the script list, the quick-search history and the on-line
// connection texts.
#include "PrefData.h"

#include "IniValues.h"
#include "ShellMessages.h"

#include <QLocale>
#include <QSet>

#include <algorithm>

using namespace IniValues;

namespace
{

// Loads and saves four independent lists, each with its own layout in the settings file. Scripts
// take one numbered section each, the search history is a section of bare lines, connections are
// numbered keys, and docks go through ReadDockSavings and WriteDockSavings. Scripts, history and
// connection lists are stored anew as a whole, so that a shortened list leaves no old entries to
// be read back. The dock methods depend on OpenInSavedWindows, which must therefore be loaded
// before them.
constexpr const char* QuickSearch = "QuickSearch";
constexpr const char* ConnectionIp = "ConnectionIp";
constexpr const char* ConnectionQuery = "ConnectionQuery";
constexpr const char* Connections = "Connections";
// Bounds reading and writing alike: the keys run from 0 to 19, and an entry at index 20 or later
// is not stored.
constexpr int ConnectionsRead = 20;

QByteArray numbered(const char* prefix, int number)
{
    return prefix + QByteArray::number(number);
}

// The search modes the quick search accepts: plain text, expression, automatic.
bool isSearchMode(int64_t mode)
{
    // The accepted values have a gap: 2 is refused, so a plain range check would not do.
    return mode == 0 || mode == 1 || mode == 3;
}

QDateTime parseScriptTime(const QString& text)
{
    // ISO comes first because SaveScripts writes it. The fallback depends on the locale of this
    // run, and a text that fits neither form gives an invalid time.
    QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    // Files of older versions hold the locale's short form.
    if (!time.isValid()) time = QLocale().toDateTime(text, QLocale::ShortFormat);
    return time;
}

ScriptData readScript(const Halvo::IniParser& ini, const char* section)
{
    ScriptData script;
    ReadPath(ini, section, "Path", script.Path);
    ReadInt(ini, section, "Counter", script.Counter);
    QString time;
    if (ReadText(ini, section, "DateTime", time)) script.DateTime = parseScriptTime(time);
    ReadInt64(ini, section, "ExecTime", script.ExecTime);
    ReadInt(ini, section, "Status", script.Status);
    // Status must lie in 0 to StatusCount - 1. The warning comes before the reset so that it shows
    // the value found, for example -1, and not the 0 that replaces it.
    if (script.Status < 0 || script.Status >= ScriptData::StatusCount)
    {
        Halvo::TQ::Warning(tqGui, 0, TQ_FILE_NAME, __LINE__, "LoadScripts",
                           "Script [%s] has Status %d, taking 0", section, script.Status);
        IniValues::NoteRepair();
        script.Status = 0;
    }
    return script;
}

// One "QuickSearch" line: a double quote, mode, ",", match-case flag, ",", text.
bool parseHistoryLine(const char* line, SearchHistStruct& entry)
{
    if (*line != '"') return false;
    int64_t mode;
    int64_t matchCase;
    const char* p = line + 1;
    // Each step consumes a number and the comma after it. The line "3,1,foo,bar gives mode 3,
    // match case on and the text foo,bar, since commas after the second belong to the text.
    if (!ParseInt64(p, mode, &p) || *p++ != ',') return false;
    if (!ParseInt64(p, matchCase, &p) || *p++ != ',' || !*p) return false;
    // A malformed line is refused silently above; a well-formed one with an unknown mode is also
    // reported and noted as a repair. Until all checks have passed, entry stays untouched.
    if (!isSearchMode(mode))
    {
        Halvo::TQ::Warning(tqGui, 0, TQ_FILE_NAME, __LINE__, "LoadSearchHistory",
                           "QuickSearch line with search mode %lld is skipped", static_cast<long long>(mode));
        IniValues::NoteRepair();
        return false;
    }
    entry.Mode = static_cast<int>(mode);
    entry.MatchCase = matchCase != 0;
    entry.Text = FromIni(p);
    return true;
}

void loadConnectionList(const Halvo::IniParser& ini, const char* section, const char* prefix,
                        QStringList& list)
{
    list.clear();
    // A missing or empty key is skipped and does not end the list: IP0 and IP2 without IP1 give
    // two entries, which the next save numbers IP0 and IP1.
    for (int n = 0; n < ConnectionsRead; ++n)
    {
        QString text;
        if (ReadText(ini, section, numbered(prefix, n).constData(), text) && !text.isEmpty())
            list.append(text);
    }
}

void saveConnectionList(Halvo::IniParser& ini, const char* section, const char* prefix,
                        const QStringList& list)
{
    // Deleting first removes the higher numbers a longer list left behind, which the loop below
    // would not overwrite.
    ini.DeleteSection(section);
    // What is read back: the newest entries, at most as many as are read.
    for (int n = 0; n < list.size() && n < ConnectionsRead; ++n)
        WriteText(ini, section, numbered(prefix, n).constData(), list.at(n));
}

} // namespace

// --- scripts ---

void PrefGlobal::LoadScripts()
{
    // The first missing number ends the list: with Script0, Script1 and Script3 present, only the
    // first two are loaded.
    for (int n = 0;; ++n)
    {
        const QByteArray section = numbered("Script", n);
        if (!Ini().FindSection(section.constData())) break;
        // Cleared only once Script0 is found, so a file without scripts leaves the list as it was.
        if (n == 0) Scripts.clear();
        Scripts.append(readScript(Ini(), section.constData()));
    }
}

void PrefGlobal::SaveScripts()
{
    int n = 0;
    for (const ScriptData& script : Scripts)
    {
        RewriteSection(Ini(), numbered("Script", n++).constData(),
                       {{"Path", PathToIni(script.Path)},
                        {"Counter", QByteArray::number(script.Counter)},
                        {"DateTime", ToIni(script.DateTime.toString(Qt::ISODate))},
                        {"ExecTime", QByteArray::number(static_cast<qlonglong>(script.ExecTime))},
                        {"Status", QByteArray::number(script.Status)}});
    }
    // Here n is the number of scripts and so the first unused section number: after three scripts,
    // Script0 to Script2 are in use and n is 3.
    DeleteNumberedSections(Ini(), "Script", n);
}

// --- quick-search history ---

void PrefGlobal::LoadSearchHistory()
{
    // The empty first entry is the box's initial state; the first recorded
    // text drops it.
    SearchHistory = {SearchHistStruct()};
    const Halvo::IniSection* section = Ini().FindSection(QuickSearch);
    if (!section) return;
    // The first lines only, the unreadable among them counted too: a
    // section filled with bad lines is not read to its end.
    int read = 0;
    for (const Halvo::DListEnt* e = section->Lines.First; e && read < SearchHistoryMax; e = e->Next, ++read)
    {
        const Halvo::IniLine* line = static_cast<const Halvo::IniLine*>(e);
        SearchHistStruct entry;
        // A line without a value holds the whole text in its key.
        if (line->Value || !parseHistoryLine(line->Key, entry)) continue;
        // File order is kept, which is newest first because RecordSearchText prepends. The empty
        // entry stays in front until a text is recorded.
        SearchHistory.append(entry);
    }
}

void PrefGlobal::SaveSearchHistory()
{
    QList<SectionLine> lines;
    QSet<QByteArray> written;
    for (const SearchHistStruct& entry : SearchHistory)
    {
        // Empty entries are passed over before the limit is tested, so the initial one takes no
        // place from a real text.
        if (entry.Text.isEmpty()) continue;
        if (lines.size() == SearchHistoryMax) break;
        SectionLine line;
        // Must match what parseHistoryLine reads: mode 0 with match case and the text abc becomes
        // "0,1,abc as a key without a value.
        line.Key = '"' + QByteArray::number(entry.Mode) + ',' + (entry.MatchCase ? "1" : "0") + ',' +
                   ToIni(entry.Text);
        line.HasValue = false;
        // Two equal entries make one line.
        if (!written.contains(line.Key)) lines.append(line);
        // The whole line is compared, so the same text with another mode or case flag is kept as a
        // line of its own.
        written.insert(line.Key);
    }
    RewriteSection(Ini(), QuickSearch, lines);
}

void PrefGlobal::RecordSearchText(const SearchHistStruct& entry)
{
    if (entry.Text.isEmpty()) return;
    for (int i = 0; i < SearchHistory.size(); ++i)
    {
        // Only the text is compared: searching again with another mode replaces the earlier entry
        // and moves the text to the front.
        if (SearchHistory[i].Text != entry.Text) continue;
        SearchHistory.removeAt(i);
        break;
    }
    SearchHistory.prepend(entry);
    // Runs backwards so that a removal does not shift entries still to be looked at.
    for (int i = SearchHistory.size() - 1; i >= 0; --i)
        if (SearchHistory[i].Text.isEmpty()) SearchHistory.removeAt(i);
    // The oldest texts stand last and are dropped first.
    while (SearchHistory.size() > SearchHistoryMax)
        SearchHistory.removeLast();
}

// --- connections ---

void PrefGlobal::LoadConnections()
{
    loadConnectionList(Ini(), ConnectionIp, "IP", ConnectIpList);
    loadConnectionList(Ini(), ConnectionQuery, "QUERY", ConnectQueryList);
    ReadText(Ini(), Connections, "FirstPort", FirstPort);
    ReadText(Ini(), Connections, "SecondPort", SecondPort);
}

void PrefGlobal::SaveConnections()
{
    saveConnectionList(Ini(), ConnectionIp, "IP", ConnectIpList);
    saveConnectionList(Ini(), ConnectionQuery, "QUERY", ConnectQueryList);
    WriteText(Ini(), Connections, "FirstPort", FirstPort);
    WriteText(Ini(), Connections, "SecondPort", SecondPort);
}

// --- layout ---

void PrefGlobal::SaveDocks(const QList<TearOffDockSaving>& savings)
{
    // With the option off, the layout already in the file is left as it is.
    if (!OpenInSavedWindows) return;
    WriteDockSavings(Ini(), savings);
}

void PrefGlobal::LoadSavedDocks()
{
    // The first two places belong to the system and debug docks and must already exist, as they
    // are assigned by index below. Dropping the rest keeps a second load from adding the documents
    // twice.
    while (SavedDocksList.size() > 2)
        SavedDocksList.removeLast();
    if (!OpenInSavedWindows) return;
    QList<TearOffDockSaving> documents;
    for (const TearOffDockSaving& saving : ReadDockSavings(Ini()))
    {
        if (saving.Name == SystemDockName)
            SavedDocksList[0] = saving;
        else if (saving.Name == DebugDockName)
            SavedDocksList[1] = saving;
        else
            documents.append(saving);
    }
    // Documents that compare equal keep their order from the file; after the append they start at
    // index 2.
    std::stable_sort(documents.begin(), documents.end(), DockSavingLessThan);
    SavedDocksList.append(documents);
}
