/*
 * Holds the storage behind the program's settings and drives their life cycle: defaults, loading,
 * storing and release. Load first gives the members their defaults, then finds and binds the INI
 * files, lets the individual loaders overwrite what the files hold, and finally writes the result
 * back. Save and Load share StoreValues, which only fills the in-memory model; a separate flush
 * writes it to disk. The members are shared static state without locking, so the order of calls
 * inside Load matters: sections are pruned before they are read, and damage is checked before the
 * first flush of the settings file.
 */
#include "PrefData.h"

#include "IniValues.h"
#include "ShellMessages.h"
#include "tq.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

// --- members ---
// Their defaults are set in one place, ResetValues, at the start of Load.
// The colour constants are written as RGB numbers: those constructors fold
// into static data, where the named colours and lighter() would run code
// before main.

Halvo::IniFile& PrefGlobal::Ini()
{
    static Halvo::IniFile ini;
    return ini;
}

Halvo::IniFile& PrefGlobal::IniImport()
{
    static Halvo::IniFile ini;
    return ini;
}

QByteArray PrefGlobal::IniFilePath;
int PrefGlobal::IniFileLocation;
QString PrefGlobal::ProgrammStartPath;
QString PrefGlobal::ScriptDirectory;
QString PrefGlobal::TempFileDirectory;
QString PrefGlobal::DefaultSaveDir;
QString PrefGlobal::CompareProgramm;
QString PrefGlobal::LastOpenExtension;

QDateTime& PrefGlobal::NextUpgradeCheckDateTime()
{
    static QDateTime next;
    return next;
}

// Static storage starts out zeroed, so until ResetValues runs this reads false although its
// default is true.
bool PrefGlobal::AutoUpgrade;
bool PrefGlobal::CreateLogFile;
int PrefGlobal::PanesStartDock;
int PrefGlobal::PanesStartDockSaved;
bool PrefGlobal::MainMenuShown;
bool PrefGlobal::MainToolbarShown;
bool PrefGlobal::LargeIcons;
bool PrefGlobal::OpenInSavedWindows;
bool PrefGlobal::PanelSystemLog;
bool PrefGlobal::PanelDebug;
bool PrefGlobal::ShowOnStartup;
int PrefGlobal::ForceUpgradeFromGui;
// The built-in default holds from the start, before the settings are read.
int PrefGlobal::DebugLevel = 1;
bool PrefGlobal::RDebugMode;

// Until ResetValues fills both tables, each Name in them is a null pointer.
ToolbarShown PrefGlobal::GlobalToolbars[GlobalToolbarsCount];
ToolbarShown PrefGlobal::BaseToolbars[BaseToolbarsCount];

const char* const PrefGlobal::FontGroupNames[FontGroups] = {"Table View", "Side Panels", "System Log",
                                                            "Find Dialog", "Line numbers"};
// The table object itself is stateless and const; the fonts live in one function-local array, so a
// write through the returned reference changes the font for all users. The index is not checked
// and must lie in 0 to FontGroups - 1.
QFont& PrefGlobal::FontTable::operator[](int group) const
{
    static QFont fonts[FontGroups];
    return fonts[group];
}

// Written as alpha, red, green, blue: 0xFFFF6633 is opaque with red 255, green 102 and blue 51.
const QRgb PrefGlobal::AuxTreeDefColors[DefaultColorsCount] = {
    0xFFFFFF66, 0xFFFF66FF, 0xFF00CCFF, 0xFF339999, 0xFF66FFFF, 0xFFCCFF33, 0xFF999966,
    0xFFFFFFCC, 0xFFFFCC66, 0xFFFF6633, 0xFF2821FF, 0xFFFFCCCC, 0xFFCC9999, 0xFFFF6699,
    0xFF00FF00, 0xFFCC99CC, 0xFF0099FF, 0xFFFF9900, 0xFF33FFCC, 0xFFCC99FF, 0xFF999999};
QList<QColor> PrefGlobal::ColorsList;
int PrefGlobal::ColorsInSchemeAmount;

PrefTable PrefGlobal::ParamsTabTable;
const JumpOutlineName PrefGlobal::JumpsOutlineNames[JUMP_Nums] = {
    {"SELECTIONS", "Jump on Selections", "Selections"},
    {"BOOKMARKS", "Jump on Bookmarks", "Bookmarks"},
    {"HIGHLIGHT", "Jump on Highlighted Substrings", "Highlighted Substrings"},
    {"DATA_WARNINGS", "Jump on Data Warnings", "Data Warnings"},
    {"DATA_ERRORS", "Jump on Data Errors", "Data Errors"},
    {"VIEW_ERRORS", "Jump on Presentation Errors", "Presentation Errors"}};

QList<TearOffDockSaving> PrefGlobal::SavedDocksList;
QList<ScriptData> PrefGlobal::Scripts;
QList<SearchHistStruct> PrefGlobal::SearchHistory;
QStringList PrefGlobal::ConnectIpList;
QStringList PrefGlobal::ConnectQueryList;
QString PrefGlobal::FirstPort;
QString PrefGlobal::SecondPort;
const char* const PrefGlobal::ScriptInfoNames[7] = {"Name",       "File",           "Path",  "Run count",
                                                    "Last start", "Execution time", "Status"};
const char* const PrefGlobal::ScriptStatusNames[ScriptData::StatusCount] = {
    "Completed", "Running", "Interrupted by user", "Stopped after errors"};
const char* const PrefGlobal::HistoryElementsNames[6] = {
    "Expression: ", "Complex mode: ", "Match case: ", "Row: ", "Last row: ", "Color: "};

std::vector<ImportFormatData> PrefGlobal::ImportModesList;
bool PrefGlobal::ImportWasEdited;

// The fourth number is alpha: 50 of 255 leaves the line about 20 % opaque, so what lies beneath
// stays visible.
const QColor PrefGlobal::TabTableCurrentLineBackgroundColor(0, 50, 150, 50);
const QColor PrefGlobal::TabTableGridLineColor(200, 200, 200, 220);
const QColor PrefGlobal::TabTableHeaderFillColor(250, 250, 250);
const QColor PrefGlobal::TabTableCurrentPositionOnSliderColor(0, 0, 255);
const QColor PrefGlobal::SystemLogPlainTextTimeAreaFillColor(250, 250, 250);
const QColor PrefGlobal::SystemLogPlainTextLineColor(255, 255, 153); // yellow lightened to 160 %
const QColor PrefGlobal::FindDialogHelpTextPaletteColor(240, 240, 240);
const QColor PrefGlobal::GraphBackBrush(64, 64, 64);
const QColor PrefGlobal::GraphGridBrush(128, 128, 128);
const QColor PrefGlobal::GraphLabelBrush(244, 177, 41);
const QColor PrefGlobal::GraphAxisBrush(192, 192, 192);
const QColor PrefGlobal::GraphMeasColor(255, 0, 0);
const QColor PrefGlobal::GraphSliderBackgroundColor(218, 218, 218); // dark grey lightened to 170 %
const QPen PrefGlobal::GraphElementPen(QColor(0, 0, 0, 192), 1.0, Qt::SolidLine);
const QPen PrefGlobal::GraphRngPen(QColor(Qt::white), 1.0, Qt::DashLine);
const char* const PrefGlobal::TqErrNames[4] = {"VERIFY", "ASSERT", "ERROR", "WARNING"};
// Only the first six entries are given and the rest are zero, so a loop over it has to stop at
// FunctionFieldsSequenceSize, not at FIELD_Nums.
const int PrefGlobal::FunctionFieldsSequence[FIELD_Nums] = {FIELD_TIME,  FIELD_ETIME, FIELD_PNAME,
                                                            FIELD_TNAME, FIELD_TEXT,  FIELD_COUNT};
const int PrefGlobal::FieldsGuiParams[FIELD_Nums][3] = {
    {27, 27, 0}, {16, 16, 0}, {9, 9, 0},   {13, 13, 0}, {7, 7, 0},   {30, 18, 0}, {10, 10, 0},
    {13, 13, 0}, {12, 12, 0}, {15, 15, 0}, {12, 12, 0}, {15, 15, 0}, {3, 3, 0},   {13, 13, 0},
    {12, 12, 0}, {20, 20, 0}, {4, 4, 0},   {20, 20, 0}, {90, 90, 1}, {17, 17, 0}, {7, 7, 0},
    {9, 9, 0},   {5, 5, 0},   {11, 11, 0}, {11, 11, 0}};

namespace
{
QString programDirectory;

} // namespace

// --- the program directory ---

void PrefGlobal::SetProgramDirectory(const QString& directory)
{
    // ProgrammStartPath and ScriptDirectory are derived from this only in ResetValues, so a call
    // after Load does not move them until the next Load or Reset.
    programDirectory = directory;
}

QString PrefGlobal::ProgramDirectory()
{
    // An empty text means "not set". The application's directory can be asked for only once an
    // application object exists; before that the current directory stands in.
    if (!programDirectory.isEmpty()) return programDirectory;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

// --- defaults ---

void PrefGlobal::ResetValues()
{
    IniFilePath.clear();
    IniFileLocation = 1;
    ProgrammStartPath = ProgramDirectory();
    ScriptDirectory = ProgrammStartPath + "/Samples";
    TempFileDirectory.clear();
    DefaultSaveDir.clear();
    CompareProgramm.clear();
    LastOpenExtension.clear();

    NextUpgradeCheckDateTime() = QDateTime::currentDateTime();
    AutoUpgrade = true;
    CreateLogFile = true;
    PanesStartDock = 0;
    PanesStartDockSaved = 0;
    MainMenuShown = true;
    MainToolbarShown = true;
    LargeIcons = false;
    OpenInSavedWindows = true;
    PanelSystemLog = true;
    PanelDebug = true;
    ShowOnStartup = true;
    ForceUpgradeFromGui = 0;
    DebugLevel = 1;
    RDebugMode = false;

    static const char* const globalNames[GlobalToolbarsCount] = {"Main", "File",    "Edit", "Script",
                                                                 "View", "Reports", "Tools"};
    static const char* const baseNames[BaseToolbarsCount] = {
        "File", "Colorize", "Find", "Selection", "Navigate", "Copy", "View", "Reports", "Informer"};
    for (int i = 0; i < GlobalToolbarsCount; ++i)
        GlobalToolbars[i] = {globalNames[i], true};
    // Toolbar 0, "File", starts hidden; the other eight start visible.
    for (int i = 0; i < BaseToolbarsCount; ++i)
        BaseToolbars[i] = {baseNames[i], i != 0};

    // Rows follow the font group constants: row 3, Sans at 9 points, is FindDialogFont.
    static const struct
    {
        const char* Family;
        int Points;
    } defaultFonts[FontGroups] = {{"Courier", 10}, {"Sans", 10}, {"Courier", 10}, {"Sans", 9}, {"Sans", 8}};
    for (int i = 0; i < FontGroups; ++i)
        Fonts[i] = QFont(defaultFonts[i].Family, defaultFonts[i].Points, QFont::Normal, false);

    // Cleared first because the loop appends: without it a second Load would leave 42 colours
    // while ColorsInSchemeAmount says 21.
    ColorsList.clear();
    for (const QRgb rgb : AuxTreeDefColors)
        ColorsList.append(QColor::fromRgba(rgb));
    ColorsInSchemeAmount = DefaultColorsCount;

    ParamsTabTable = PrefTable();
    prefTqTable = PrefTqTable();

    SavedDocksList.clear();
    for (const char* name : {SystemDockName, DebugDockName})
    {
        TearOffDockSaving panel;
        panel.Name = name;
        panel.MAX = true;
        // The size is taken before the append, so the two panels get tab numbers 0 and 1.
        panel.Tab_number = SavedDocksList.size();
        panel.Dock_area = 8;
        SavedDocksList.append(panel);
    }
    Scripts.clear();
    // One default entry, not an empty list: plain text mode, match case on, no text.
    SearchHistory = {SearchHistStruct()};
    ConnectIpList.clear();
    ConnectQueryList.clear();
    FirstPort = "1420";
    SecondPort = "1410";
    // Assignment copies the predefined formats, so later edits of this list leave the originals
    // alone.
    ImportModesList = PredefImportModesList();
    ImportWasEdited = false;
}

// --- load and save ---

void PrefGlobal::Load()
{
    // Has to precede ResetValues, which clears IniFilePath: a modified model from an earlier run
    // is still to be written to its old place.
    ReleaseFiles();
    ResetValues();
    IniValues::ResetRepairs();

    const QString dir = CheckIniFile();
    // With no usable directory IniFilePath keeps the empty value from ResetValues, and the program
    // runs on defaults without writing.
    if (!dir.isEmpty()) IniFilePath = QFile::encodeName(dir);
    BindFiles();
    // Lookups reach only the first section of a name: a repeated one would
    // be written back unread, and come first once the program rewrites the
    // first. It goes, and the file as found is kept before the first write.
    Ini().DropRepeatedSections();
    IniImport().DropRepeatedSections();
    // Numbered lists are read up to the first gap: with Script0, Script1 and Script3 present,
    // Script3 is removed here. The returned names are kept for the message about damage further
    // down.
    const QStringList unread = DropUnreadSections(Ini(), false);
    PrepareTempDirectory();

    LoadGlobals();
    PanesStartDockSaved = PanesStartDock;
    StartTraceFile();
    LoadToolbars();
    // Repaired numbers in the formats file are written back inside this call, which is why the end
    // of Load flushes only Ini.
    LoadImportFile(IniImport(), ImportModesList, false, true);
    LoadScripts();
    LoadSearchHistory();
    LoadConnections();
    LoadSaveDirs();
    LoadTableOnly(true, Ini(), ParamsTabTable, prefTqTable);
    LoadFonts();
    LoadColors();
    // The counter runs over the whole load, so the difference from this value isolates the repairs
    // made by LoadSavedDocks.
    const int repairsBeforeLayout = IniValues::RepairCount();
    LoadSavedDocks();
    // A layout taken in part is written back as taken, so that the damage
    // is kept once (below) and not found again at every start.
    if (IniValues::RepairCount() != repairsBeforeLayout) SaveDocks(SavedDocksList);
    LoadWorkingDirs();
    Halvo::TQ::SetLevelAll(DebugLevel);
    StoreValues();
    // Compares the bytes read at this start with the model's text, so it needs StoreValues before
    // it and the flush after it: once flushed, the file as found would be gone. If the copy cannot
    // be made, the file is held.
    KeepDamagedSettings(unread);
    // Follows the check above because that may have just put the file on hold; the values stored
    // by this start then do not count as unsaved changes of the user.
    TakeHeldAsStored();
    CheckIniFlushAndMsg(Ini());
}

void PrefGlobal::Save()
{
    StoreValues();
    CheckIniFlushAndMsg(Ini());
}

// Changes the model only, which lets Load examine the outcome before anything reaches the disk.
// Import formats are not included; they go through SaveImportFile.
void PrefGlobal::StoreValues()
{
    SaveGlobals();
    SaveScripts();
    SaveSearchHistory();
    SaveConnections();
    // The defaults carry no pinned entries, hence the null list.
    SaveTableOnly(true, Ini(), ParamsTabTable, prefTqTable, nullptr);
    SaveFonts();
    SaveColors();
    SaveWorkingDirs();
}

void PrefGlobal::Reset()
{
    ReleaseFiles();
    ResetValues();
}
