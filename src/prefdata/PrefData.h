#pragma once
// PrefGlobal: the one holder of every setting of the program, with the two
// INI files it lives in ("Vantrel.ini" and "TqFormats.ini" in one settings
// directory), loading at start and saving after changes.

#include "DockSaving.h"
#include "ImportFormat.h"
#include "PrefTable.h"
#include "PrefTqTable.h"
#include "ScriptData.h"
#include "inifile.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPen>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// One quick-search history entry.
struct SearchHistStruct
{
    int Mode = 0; // 0 plain text, 1 logical expression, 3 automatic
    bool MatchCase = true;
    QString Text;
};

// A toolbar's constant name and whether it is shown.
struct ToolbarShown
{
    const char* Name;
    bool Visible;
};

// Static members only; every member holds its default from the first Load
// (or Reset) on, and Load runs before any window or document exists.
class PrefGlobal
{
public:
    PrefGlobal() = delete;

    // --- files and paths ---
    // The two settings files, made on first use: nothing of class type is
    // constructed before the program's start-up reaches it.
    static Halvo::IniFile& Ini();
    static Halvo::IniFile& IniImport();
    // The settings directory ending in "/" (file-name encoding); empty while
    // no usable directory was found, and then nothing is written anywhere.
    static QByteArray IniFilePath;
    // 1: the program's directory (also when none was found); 0: the home one.
    static int IniFileLocation;
    static QString ProgrammStartPath;
    static QString ScriptDirectory;
    // This instance's temporary directory, ending in "/"; empty when none
    // could be made.
    static QString TempFileDirectory;
    static QString DefaultSaveDir;
    static QString CompareProgramm;
    static QString LastOpenExtension;

    // --- global settings ---
    static QDateTime& NextUpgradeCheckDateTime();
    static bool AutoUpgrade;
    static bool CreateLogFile;
    static int PanesStartDock;
    static int PanesStartDockSaved;
    static bool MainMenuShown;
    static bool MainToolbarShown;
    static bool LargeIcons;
    static bool OpenInSavedWindows;
    static bool PanelSystemLog;
    static bool PanelDebug;
    static bool ShowOnStartup;
    static int ForceUpgradeFromGui;
    static int DebugLevel;
    static bool RDebugMode;

    static constexpr int GlobalToolbarsCount = 7;
    static constexpr int BaseToolbarsCount = 9;
    static ToolbarShown GlobalToolbars[GlobalToolbarsCount];
    static ToolbarShown BaseToolbars[BaseToolbarsCount];

    static constexpr int FontGroups = 5;
    // The groups, in the order of FontGroupNames.
    static constexpr int TableViewFont = 0;
    static constexpr int SidePanelsFont = 1;
    static constexpr int SystemLogFont = 2;
    static constexpr int FindDialogFont = 3;
    static constexpr int LineNumbersFont = 4;
    static const char* const FontGroupNames[FontGroups];
    // Indexed like an array (Fonts[group]); the fonts are made on first use.
    struct FontTable
    {
        QFont& operator[](int group) const;
    };
    static constexpr FontTable Fonts{};

    static constexpr int DefaultColorsCount = 21;
    static const QRgb AuxTreeDefColors[DefaultColorsCount];
    static QList<QColor> ColorsList;
    static int ColorsInSchemeAmount;

    // --- table-view defaults ---
    static PrefTable ParamsTabTable;
    static const JumpOutlineName JumpsOutlineNames[JUMP_Nums];

    // --- layout, scripts, histories ---
    static QList<TearOffDockSaving> SavedDocksList;
    static QList<ScriptData> Scripts;
    static QList<SearchHistStruct> SearchHistory;
    // The quick-search history, newest first: a new or reused text (exact,
    // case-sensitive) goes to the front with its mode and match case, texts
    // that are empty drop out, and the oldest beyond SearchHistoryMax goes.
    static void RecordSearchText(const SearchHistStruct& entry);
    static constexpr int SearchHistoryMax = 20;
    static QStringList ConnectIpList;
    static QStringList ConnectQueryList;
    static QString FirstPort;
    static QString SecondPort;
    static const char* const ScriptInfoNames[7];
    static const char* const ScriptStatusNames[ScriptData::StatusCount];
    static const char* const HistoryElementsNames[6];

    // --- import formats ---
    // The predefined formats first, then the user's.
    static std::vector<ImportFormatData> ImportModesList;
    static const std::vector<ImportFormatData>& PredefImportModesList() { return ImportPredefinedFormats(); }
    static constexpr int ImportPredefineCount = ::ImportPredefineCount;
    static const std::vector<NonImportFiles>& NonImportFormats() { return ImportNonImportFormats(); }
    // Set while the import-format editor holds unsaved changes; loading and
    // saving the formats clear it.
    static bool ImportWasEdited;

    // --- constants of the views ---
    static const QColor TabTableCurrentLineBackgroundColor;
    static const QColor TabTableGridLineColor;
    static const QColor TabTableHeaderFillColor;
    static const QColor TabTableCurrentPositionOnSliderColor;
    static constexpr int TabTableTextHorizontalShift = 4;
    static const QColor SystemLogPlainTextTimeAreaFillColor;
    static const QColor SystemLogPlainTextLineColor;
    static const QColor FindDialogHelpTextPaletteColor;
    static const QColor GraphBackBrush;
    static const QColor GraphGridBrush;
    static const QColor GraphLabelBrush;
    static const QColor GraphAxisBrush;
    static const QColor GraphMeasColor;
    static const QColor GraphSliderBackgroundColor;
    // The pen every new graph line starts with, and the pen of the zoom rectangle.
    static const QPen GraphElementPen;
    static const QPen GraphRngPen;
    static constexpr int64_t GraphForwardDelta = 10000;
    static constexpr int64_t GraphBackDelta = 100;
    static constexpr int GraphMouseTool = 2;
    static constexpr int GraphShowGrid = 1;
    static constexpr int GraphGridX = 8;
    static constexpr int GraphGridY = 7;
    static constexpr int GraphFrameRadius = 8;
    static constexpr int CopyPasteTextLimit = 100000;
    static constexpr int CopyPasteRtfLimit = 10000;
    static const char* const TqErrNames[4];
    static const int FunctionFieldsSequence[FIELD_Nums];
    static constexpr int FunctionFieldsSequenceSize = 6;
    // Per field, in field order: text-export column widths; the table picks the column.
    static const int FieldsGuiParams[FIELD_Nums][3];

    // --- the program directory ---
    // Where the program runs from; until set, the application's directory.
    static void SetProgramDirectory(const QString& directory);
    static QString ProgramDirectory();

    // --- load and save ---
    // Locates the settings directory, reads both files, fills every setting
    // and writes the settings file back. Every member starts from its default.
    static void Load();
    // Writes every global setting, list and table default into Ini and flushes it.
    static void Save();
    // Releases both files (a modified model is written first) and puts every
    // member back to its default, as before the first Load.
    static void Reset();

    // --- location ---
    // The settings directory, or an empty text when no folder may take the
    // settings (the System Log then names the folders and why).
    static QString CheckIniFile();
    // Makes dir when missing, then asks the system whether this user may
    // make files in it; nothing is made in it.
    static bool CheckDirWritable(const QString& dir);
    // Moves both files to the home sub-directory (0) or the program's
    // directory (1); both move or neither. Returns IniFileLocation.
    static int SetWorkingDir(int where);
    // False when the file could not be written (and the user was told). A
    // file held in this run counts as written: its changes stay in memory.
    // Without a settings directory nothing is written.
    static bool CheckIniFlushAndMsg(Halvo::IniFile& file);
    // "Cannot write PATH: REASON", the message of every file the program
    // fails to write (none stands for EIO).
    static QString CannotWrite(const QString& path, Halvo::FileError error);
    // The program's own trace file; empty while there is no settings directory.
    static QByteArray GetTqLogFilePath();
    // The start's System Log line naming the settings directory; empty when
    // there is none (the load has said which folders it tried, and why).
    static QString LocationLine();

    // The renaming that moving the files uses; tests put a failing one in.
    using RenameFunction = int (*)(const char* from, const char* to);
    static void SetRenameFunction(RenameFunction rename);

    // --- table preferences (the defaults, or a list file's INI section) ---
    static void LoadTableOnly(bool defaults, const Halvo::IniBase& ini, PrefTable& view, PrefTqTable& table);
    static void SaveTableOnly(bool defaults, Halvo::IniBase& ini, const PrefTable& view,
                              const PrefTqTable& table, const QList<PinnedStruct>* pinned);

    // --- import formats ---
    // Replaces list with the formats of ini (the own file, or with foreign
    // another one whose user formats are taken); numbers that had to be
    // repaired are written back at once when saveRepaired is set.
    static void LoadImportFile(Halvo::IniFile& ini, std::vector<ImportFormatData>& list, bool foreign,
                               bool saveRepaired);
    // Writes ImportModesList into IniImport and flushes it; false (after
    // telling the user) when the file could not be written, and the edited
    // flag then stays. A file held in this run is not written: true.
    static bool SaveImportFile();

    // --- layout ---
    // Rewrites the saved layout from the docking framework's walk; nothing
    // when opening in saved windows is off. Not flushed here.
    static void SaveDocks(const QList<TearOffDockSaving>& savings);
    static void LoadSavedDocks();

    // --- colours, fonts, small services ---
    static void CheckColorListPolicy(int count);
    static QColor GetSelectColor(int n);
    static QString CenterJustified(const QString& text, int width, QChar fill, bool truncate);
    // The image as PNG in lower-case hexadecimal digits.
    static QByteArray GetLoadRtfBuffer(const QImage& image);
    static void CompareProgrammNotStartedUserMessage();

private:
    static void ResetValues();
    // Puts every setting into Ini, without writing the file.
    static void StoreValues();
    // What became of a file that the program would write back with less
    // than it held.
    enum class Keeping
    {
        Whole, // nothing is lost: write as usual
        Kept,  // the file as found is kept in NAME.damaged (or .damaged.N)
        Held   // the file is not written in this run (held at binding, or the copy could not be made)
    };
    // Compares the file's bytes as read at this start with the text about to
    // be written, beyond key order, added keys and formatting; on a loss the
    // file as found is copied first, and without the copy the file is held.
    // A file held already needs no copy; the System Log names what the run
    // goes without all the same. Once per start: the bytes read are released.
    // unread: the sections named in the System Log as not read.
    static Keeping KeepDamaged(Halvo::IniFile& file, const QByteArray& written, bool formats,
                               const QStringList& unread);
    static Keeping KeepDamagedSettings(const QStringList& unread);
    // The model's text as a full flush would write it; the model unchanged.
    static QByteArray FullText(Halvo::IniParser& ini);
    // Removes the numbered sections that the reading rule of a numbered list
    // does not reach (past a gap in the numbers or a damaged header; in the
    // formats file every section but the formats read) and returns their
    // headers as shown to the user. A later save would delete them: the
    // comparison before the first write then finds them lost and keeps the
    // file as found.
    static QStringList DropUnreadSections(Halvo::IniParser& ini, bool formats);
    static Keeping KeepDamagedFormats(const std::vector<ImportFormatData>& list);
    // Binds and reads both files; one that cannot be read, or not be
    // written, is held (not written in this run) and the user told.
    static void BindFiles();
    static void HoldUnread(Halvo::IniFile& file, const Halvo::FileError& error);
    static void HoldIfReadOnly(Halvo::IniFile& file);
    // Tells once per run that the changes of a file held because this user
    // may not write it (or its folder) are not saved, at the first flush
    // that has a change.
    static void TellUnsavedOnce(Halvo::IniFile& file);
    // What the start stores in a held file (added defaults, repaired
    // numbers) is no change of the user's: the held models take the run's
    // values as they stand, unmodified, so that only a later change is one.
    static void TakeHeldAsStored();
    // No folder takes the settings: both files are held for the run, and
    // the System Log names the folders tried and why.
    static void TellUnplaced(const QString& app, const Halvo::FileError& appRefused, const QString& home,
                             const Halvo::FileError& homeRefused);
    // Ends the binding of both files (a modified model that is not held is
    // written first) and their holds; what the user was told of a held file
    // stays told, for the same file bound again elsewhere.
    static void UnbindFiles();
    // The end of a run: both files unbound, and nothing told of them.
    static void ReleaseFiles();
    static void LoadGlobals();
    static void LoadToolbars();
    static void LoadSaveDirs();
    static void LoadWorkingDirs();
    static void SaveGlobals();
    static void SaveWorkingDirs();
    static void LoadScripts();
    static void SaveScripts();
    static void LoadSearchHistory();
    static void SaveSearchHistory();
    static void LoadConnections();
    static void SaveConnections();
    static void LoadFonts();
    static void SaveFonts();
    static void LoadColors();
    static void SaveColors();
    static void StartTraceFile();
    static void PrepareTempDirectory();
};
