// "Load Formats": another import-format file read, classified against the
// editor's list, shown in the choice window and imported.
#include "FormatFixture.h"
#include "ImportDialog.h"
#include "ImportFormatChoice.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace
{

// The choice window's parts, found in the dialog the editor runs.
struct ChoiceWindow
{
    // The parts are found by type and the button by its text, so the window needs one table and
    // one check box for this to be clear. The pointers are borrowed from the dialog and are valid
    // only while it exists.
    explicit ChoiceWindow(QDialog* window)
        : Window(window), Table(window->findChild<QTableWidget*>()), AllNone(window->findChild<QCheckBox*>())
    {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == "Import") Import = b;
    }
    QDialog* Window;
    QTableWidget* Table;
    QCheckBox* AllNone;
    // Stays null when no button has the text "Import".
    QPushButton* Import = nullptr;

    // Per row: name, extension, colour name, check state ("-" without box).
    QStringList Rows() const
    {
        QStringList rows;
        for (int r = 0; r < Table->rowCount(); ++r)
        {
            const QTableWidgetItem* name = Table->item(r, 0);
            // A row that is not offered has no check box, which shows in the item's flags and not
            // in its check state; hence the "-".
            const bool box = name->flags() & Qt::ItemIsUserCheckable;
            // The state is Qt's number: 0 unchecked, 1 partly checked, 2 checked. A new format
            // reads "New|log|#00ff00|2".
            rows << name->text() + "|" + Table->item(r, 1)->text() + "|" + name->background().color().name() +
                        "|" + (box ? QString::number(name->checkState()) : "-");
        }
        return rows;
    }
    // Rows without a box are left out, so a position in this result equals the row number only
    // when every row has one.
    QList<int> States() const
    {
        QList<int> states;
        for (int r = 0; r < Table->rowCount(); ++r)
            if (Table->item(r, 0)->flags() & Qt::ItemIsUserCheckable)
                states << Table->item(r, 0)->checkState();
        return states;
    }
};

// The same text form that Rows() writes. Grey marks rows that are not offered, green new names,
// and red names that are present with different content.
const QString grey = QColor(Qt::gray).name();
const QString green = QColor(Qt::green).name();
const QString red = QColor(Qt::red).name();

} // namespace

class LoadFormatsTest : public FormatTest
{
protected:
    // Removed with the fixture, after TearDown has run.
    QTemporaryDir Dir;
    // Read before the test body starts, because loading a file makes that file's folder the
    // current directory.
    QString SavedCurrent = QDir::currentPath();
    std::unique_ptr<ImportDialog> Dialog = std::make_unique<ImportDialog>();

    // The dialog goes first, while the fixture's base is still set up. The current directory must
    // be put back before Dir is removed, or later tests would run in a folder that no longer
    // exists. The base TearDown has to be called by hand, as this one overrides it.
    void TearDown() override
    {
        Dialog.reset();
        QDir::setCurrent(SavedCurrent);
        FormatTest::TearDown();
    }

    // Another import-format file holding the formats (and the predefined
    // section without "Name", as the program writes it).
    QString WriteFormats(const std::vector<ImportFormatData>& formats, const QString& name = "other.ini")
    {
        // The predefined section comes first in the file but is not among the formats read back,
        // so indexes into the foreign formats match the vector passed in.
        std::vector<ImportFormatData> file = ImportPredefinedFormats();
        file.insert(file.end(), formats.begin(), formats.end());
        const QString path = Dir.filePath(name);
        // The save function takes a char path, so the name is turned into the file system's own
        // encoding; one test uses a name with umlauts.
        EXPECT_TRUE(SaveImportFile(QFile::encodeName(path).constData(), file));
        return path;
    }
    // For content that the save function would not write. The file is closed when the function
    // returns, so the bytes are on disk before anyone reads them.
    QString WriteText(const QByteArray& text, const QString& name = "text.ini")
    {
        const QString path = Dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        return path;
    }

    // Runs "Load Formats" on path; inWindow acts on the choice window and
    // returns its result.
    void Load(const QString& path, std::function<int(ChoiceWindow&)> inWindow = nullptr)
    {
        // Answers must be queued before the call, since LoadOtherFormats runs its dialogs to the
        // end before it returns.
        Shell.Answers << ScriptedAnswer::File(path);
        // Without inWindow no answer is queued for the choice window, which suits files that give
        // nothing to choose from.
        if (inWindow)
            Shell.DialogAnswers << [inWindow](QDialog* d)
            {
                ChoiceWindow w(d);
                return inWindow(w);
            };
        Dialog->LoadOtherFormats();
    }
};

TEST_F(LoadFormatsTest, ClassificationAgainstThePresentList)
{
    // With SysLog at 0 the main formats stand at 1, 3, 4, 5, 7 and 9; the PresentIndex values
    // below refer to these places.
    List() =
        formatList({"Eq", "Eq #1", "Ov", "Sub", "Diff", "Diff #1", "Count", "Count #1", "Kept", "Kept #1"});
    std::vector<ImportFormatData> foreign = {
        logFormat("Eq", 1),
        logFormat("Eq #1", 0),
        logFormat("Ov", 2, {{"TEXT", 1, "(.*)"}}),
        logFormat("New", 3),
        logFormat("Sub", 4),
        logFormat("Sub #1", 0),
        logFormat("Diff", 5),
        logFormat("Diff #1", 0, {{"TEXT", 0, "x(.*)"}}),
        logFormat("Count", 6),
        logFormat("Count #1", 0),
        logFormat("Count #2", 0),
        logFormat("Kept", 7),
        logFormat("SysLog", 8),
        logFormat("New", 9, {{"HOST", 0, "(.*)"}}),
    };
    foreign[0].Enabled = false; // not compared
    const std::vector<ImportFormatData> before = List();
    // Results are copied out of the window, because its widgets cannot be counted on after the
    // load has returned.
    QStringList rows;
    bool importEnabled = false;
    Load(WriteFormats(foreign),
         [&](ChoiceWindow& w)
         {
             rows = w.Rows();
             importEnabled = w.Import->isEnabled();
             EXPECT_EQ(w.Window->windowTitle(), "Select formats to import");
             EXPECT_EQ(w.Window->size(), QSize(450, 400));
             EXPECT_EQ(w.AllNone->checkState(), Qt::Unchecked);
             return QDialog::Rejected;
         });
    EXPECT_EQ(rows, QStringList({
                        "Eq (1 subs)|log|" + grey + "|-",   // equal, sub-templates equal
                        "Ov|log|" + red + "|2",             // a field differs
                        "New|log|" + green + "|2",          // not present
                        "Sub (1 subs)|log|" + red + "|2",   // present has no sub-template
                        "Diff (1 subs)|log|" + red + "|2",  // a sub-template differs
                        "Count (2 subs)|log|" + red + "|2", // one sub-template more
                        "Kept|log|" + grey + "|-",          // present has one more: still equal
                        "SysLog|log|" + grey + "|-",        // a predefined name is never offered
                        "New|log|" + grey + "|-",           // a second format of one name neither
                    }));
    EXPECT_TRUE(importEnabled);
    // Counts the rows with a check box: Ov, New, Sub, Diff and Count. The other four of the nine
    // rows are grey.
    EXPECT_EQ(ImportDialog::ActiveExternImportCount, 5);
    const QList<ExternImportData>& e = ImportDialog::ExternFoundedArray;
    // One entry per main format, in file order; sub-templates are held by their main and have no
    // entry. Stops the test before the indexes below could run past the end.
    ASSERT_EQ(e.size(), 9);
    EXPECT_EQ(e[0].Status, EXTERN_EQUAL);
    // Index of the format with the same name in the editor's list, where Eq follows SysLog; a new
    // name has -1.
    EXPECT_EQ(e[0].PresentIndex, 1);
    EXPECT_EQ(e[1].Status, EXTERN_OVERLAP);
    EXPECT_EQ(e[1].PresentIndex, 3);
    EXPECT_EQ(e[2].Status, EXTERN_NEW);
    EXPECT_EQ(e[2].PresentIndex, -1);
    // Places in the foreign list: "Count" is its index 8, so its two sub-templates are 9 and 10.
    EXPECT_EQ(e[5].Subs, QList<int>({9, 10}));
    // Status and offer are separate: SysLog differs from the present one and counts as overlap,
    // yet its row is grey and has no box.
    EXPECT_EQ(e[7].Status, EXTERN_OVERLAP);
    EXPECT_FALSE(e[7].Offered);
    EXPECT_EQ(Dialog->FormatChoice().ForeignFormats().size(), foreign.size());
    // Cancel: the list and its flag as they were
    EXPECT_EQ(describe(List()), describe(before));
    EXPECT_FALSE(PrefGlobal::ImportWasEdited);
    ASSERT_FALSE(Shell.Shown.isEmpty());
    EXPECT_EQ(Shell.Shown[0].Title, "Open File to Import Formats");
    EXPECT_EQ(Shell.Shown[0].Filter, "ini files (*.ini);;All files (*.*);;");
    // The folder of the chosen file becomes the current one even though the window was cancelled.
    // The canonical path is needed as the temporary folder may be reached through a symbolic link.
    EXPECT_EQ(QDir::currentPath(), QFileInfo(Dir.path()).canonicalFilePath());
}

TEST_F(LoadFormatsTest, EveryFormatEqualDisablesImport)
{
    List() = formatList({"A", "B"});
    // Starts as true, so that the test fails too if the window never opens and the value is never
    // set.
    bool importEnabled = true;
    Load(WriteFormats({List()[1], List()[2]}),
         [&](ChoiceWindow& w)
         {
             importEnabled = w.Import->isEnabled();
             return QDialog::Rejected;
         });
    EXPECT_FALSE(importEnabled);
    EXPECT_EQ(ImportDialog::ActiveExternImportCount, 0);
}

TEST_F(LoadFormatsTest, ImportReplacesInPlaceAndNumbersNewOnes)
{
    List() = formatList({"A", "A #1", "A #2", "B", "C", "D"});
    // Only A and B are present already, and their field differs from the present one; X and Y are
    // new. The file's own numbers 1 to 4 clash with the editor's on purpose.
    const std::vector<ImportFormatData> foreign = {
        logFormat("X", 1), logFormat("A", 2, {{"HOST", 0, "(\\w+)"}}), logFormat("A #1", 0),
        logFormat("B", 3, {{"HOST", 0, "(\\w+)"}}), logFormat("Y", 4)};
    Load(WriteFormats(foreign),
         [&](ChoiceWindow& w)
         {
             EXPECT_EQ(w.Rows().value(2), "B|log|" + red + "|2");
             // An ASSERT cannot be used in a lambda that returns a value, so a short table is
             // handled by cancelling. The value(2) above gives an empty string when there is no
             // such row.
             if (w.Rows().size() < 3) return QDialog::Rejected;
             // Row 2 is B: the rows are X, A, B and Y, since "A #1" is part of the row of A.
             w.Table->item(2, 0)->setCheckState(Qt::Unchecked);
             w.Import->click();
             return QDialog::Accepted;
         });
    // A is replaced as a whole: its old entries go, "A #2" included, and the file's version is
    // added at the end but keeps number 2. X and Y take 6 and 7 after the last number, 5.
    ASSERT_EQ(describe(List()),
              QStringList({"SysLog:1", "B:3", "C:4", "D:5", "X:6", "A:2", "A #1:0", "Y:7"}));
    EXPECT_EQ(List()[5].Fields[0].Name, "HOST");
    EXPECT_EQ(List()[1].Fields[0].Name, "TEXT") << "the unchecked row imported nothing";
    EXPECT_TRUE(PrefGlobal::ImportWasEdited);
}

// Confirming the window marks the list as edited even when no row was taken, unlike Cancel.
TEST_F(LoadFormatsTest, ImportWithNothingCheckedChangesNothingButTheFlag)
{
    List() = formatList({"A"});
    Load(WriteFormats({logFormat("N", 1)}),
         [&](ChoiceWindow& w)
         {
             w.Table->item(0, 0)->setCheckState(Qt::Unchecked);
             w.Import->click();
             return QDialog::Accepted;
         });
    EXPECT_EQ(describe(List()), QStringList({"SysLog:1", "A:2"}));
    EXPECT_TRUE(PrefGlobal::ImportWasEdited);
}

// The box has three states that a click goes through in turn: unchecked clears all rows, partly
// checked brings back the remembered choice, checked selects all. In the other direction, a change
// to a row sets the box.
TEST_F(LoadFormatsTest, AllNoneCycleRemembersTheUsersChoice)
{
    List() = formatList({"A"});
    Load(WriteFormats({logFormat("N1", 1), logFormat("A", 2, {}), logFormat("N2", 3), logFormat("N3", 4)}),
         [&](ChoiceWindow& w)
         {
             // All rows start checked although the box itself starts unchecked.
             EXPECT_EQ(w.States(), QList<int>({2, 2, 2, 2}));
             w.AllNone->click(); // partially checked: nothing remembered yet
             EXPECT_EQ(w.AllNone->checkState(), Qt::PartiallyChecked);
             EXPECT_EQ(w.States(), QList<int>({0, 0, 0, 0}));
             // From partly checked to checked, which selects every row.
             w.AllNone->click();
             EXPECT_EQ(w.States(), QList<int>({2, 2, 2, 2}));
             w.Table->item(1, 0)->setCheckState(Qt::Unchecked); // the user's own choice
             // One row off out of four makes the box partly checked, and this 2, 0, 2, 2 is the
             // choice it remembers.
             EXPECT_EQ(w.AllNone->checkState(), Qt::PartiallyChecked);
             // The next state after partly checked is checked, so the row that was just cleared
             // comes back on.
             w.AllNone->click();
             EXPECT_EQ(w.States(), QList<int>({2, 2, 2, 2}));
             w.AllNone->click();
             EXPECT_EQ(w.AllNone->checkState(), Qt::Unchecked);
             EXPECT_EQ(w.States(), QList<int>({0, 0, 0, 0}));
             // Back at partly checked, the remembered 2, 0, 2, 2 returns and not the 0, 0, 0, 0 of
             // the first click.
             w.AllNone->click();
             EXPECT_EQ(w.States(), QList<int>({2, 0, 2, 2}));
             // Row 1 is already off in the restored choice, so clearing these three leaves none
             // checked and the box follows to unchecked.
             for (int r : {0, 2, 3})
                 w.Table->item(r, 0)->setCheckState(Qt::Unchecked);
             EXPECT_EQ(w.AllNone->checkState(), Qt::Unchecked);
             w.Table->item(1, 0)->setCheckState(Qt::Checked);
             w.Table->item(0, 0)->setCheckState(Qt::Checked);
             w.Table->item(2, 0)->setCheckState(Qt::Checked);
             w.Table->item(3, 0)->setCheckState(Qt::Checked);
             // Only with the fourth row on is the selection complete and the box checked.
             EXPECT_EQ(w.AllNone->checkState(), Qt::Checked);
             return QDialog::Rejected;
         });
}

TEST_F(LoadFormatsTest, TheEditedFlagOnEveryWayOut)
{
    const QString formats = WriteFormats({logFormat("N", 1)});
    const QString empty = WriteText("");
    // Both values are tried, so a way out that clears the flag is caught as well as one that sets
    // it.
    for (bool edited : {false, true})
    {
        List() = formatList({"A"});
        PrefGlobal::ImportWasEdited = edited;
        // An empty file name stands for a file dialog that was closed without a choice.
        Shell.Answers << ScriptedAnswer::File(QString()); // no file chosen
        Dialog->LoadOtherFormats();
        EXPECT_EQ(PrefGlobal::ImportWasEdited, edited);
        Load(formats, [](ChoiceWindow&) { return QDialog::Rejected; });
        EXPECT_EQ(PrefGlobal::ImportWasEdited, edited) << "Cancel";
        // No window answer is given, as an empty file ends with the warning before there is
        // anything to choose.
        Load(empty);
        EXPECT_EQ(PrefGlobal::ImportWasEdited, edited) << "No formats to import";
        ASSERT_FALSE(Shell.Boxes.isEmpty());
        EXPECT_EQ(Shell.Boxes.last(), "W:No formats to import");
        EXPECT_EQ(describe(List()), QStringList({"SysLog:1", "A:2"}));
    }
}

TEST_F(LoadFormatsTest, AFailingFormatStopsBeforeTheFileDialog)
{
    List() = formatList({"A"});
    // An empty extension makes the format fail the editor's check.
    List()[1].Extension.clear();
    // the editor checks the formats its tree shows
    Dialog->TreeRedrawImportData(-1, 1);
    // Cleared so that the one message expected below is known to come from LoadOtherFormats and
    // not from the redraw.
    Shell.StatusBar.clear();
    Dialog->LoadOtherFormats();
    // Nothing was shown, so no file answer had to be queued for this call.
    EXPECT_TRUE(Shell.Shown.isEmpty());
    EXPECT_EQ(Shell.StatusBar, QStringList({"Extension is empty"}));
}

TEST_F(LoadFormatsTest, BadFilesChangeNothing)
{
    List() = formatList({"A", "A #1"});
    const std::vector<ImportFormatData> before = List();
    // Both sections have settings but no "Name", and the second even has a field; without names
    // there is nothing to import.
    const QString noNames = WriteText("[Format0]\nExtension=log\n[Format1]\nExtension=x\nTEXT=0,\"(.*)\"\n");
    // A folder whose name ends in ".ini" can be picked by name like a file.
    QDir(Dir.path()).mkdir("folder.ini");
    const char garbage[] = "\x00\x01\xff\xfe garbage\n[[[\n=\n";
    // The length is given because the data starts with a zero byte; taken as a plain C string it
    // would be empty. The 1 subtracted is the literal's closing zero. "missing.ini" is never
    // created.
    for (const QString& path : {WriteText(QByteArray(garbage, sizeof garbage - 1), "bin.ini"), WriteText(""),
                                noNames, Dir.filePath("folder.ini"), Dir.filePath("missing.ini")})
    {
        // Emptied for each file, so the count below belongs to one load.
        Shell.Boxes.clear();
        Load(path);
        // Each bad file brings up two boxes, of which the warning that there is nothing to import
        // comes last.
        ASSERT_EQ(Shell.Boxes.size(), 2) << path.toStdString();
        EXPECT_EQ(Shell.Boxes.last(), "W:No formats to import") << path.toStdString();
        EXPECT_EQ(describe(List()), describe(before));
    }
}

// A FIFO is never waited on: it is named with its reason and nothing changes.
TEST_F(LoadFormatsTest, AFileThatIsNoRegularFileIsNamedNotRead)
{
    List() = formatList({"A"});
    const std::vector<ImportFormatData> before = List();
    const QString fifo = Dir.filePath("pipe.ini");
    // A FIFO with no writer blocks a plain open for reading, so a loader that did not check the
    // file type first would hang here.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Shell.Boxes.clear();
    Load(fifo);
    ASSERT_FALSE(Shell.Boxes.isEmpty());
    // Here the reason is the last box, without the closing "No formats to import" that the bad
    // files above end with.
    EXPECT_EQ(Shell.Boxes.last(), "W:Cannot read " + fifo + ": Not a regular file");
    EXPECT_EQ(describe(List()), describe(before));
}

TEST_F(LoadFormatsTest, OddForeignFilesClassifySoundly)
{
    List() = formatList({"A"});
    // The orphan has no main format anywhere in the file. Ten gets ten sub-templates, more than
    // the editor's own commands allow.
    std::vector<ImportFormatData> foreign = {logFormat("Orphan #1", 0), logFormat("Ten", 1)};
    for (int n = 1; n <= 10; ++n)
        foreign.push_back(logFormat("Ten #" + std::to_string(n), 0));
    foreign.push_back(logFormat("\xe4rger", 2)); // Latin-1, not UTF-8
    foreign.push_back(logFormat("#odd", 3));     // '#' first: a main format
    foreign.push_back(logFormat("x #y", 4));     // no number: a main format
    for (int n = 0; n < 1000; ++n)
        foreign.push_back(logFormat("Many" + std::to_string(n), 5 + n));
    QStringList first;
    // The file name has non-ASCII letters too, so the path must survive the encoding on its way to
    // the loader.
    Load(WriteFormats(foreign, QString::fromUtf8("f\xc3\xb6rmats \xc3\xbc.ini")),
         [&](ChoiceWindow& w)
         {
             // The first four rows are enough to check the odd names; the thousand others only
             // test the amount. A missing orphan shows in Ten being the first row.
             first = w.Rows().mid(0, 4);
             w.Import->click();
             return QDialog::Accepted;
         });
    EXPECT_EQ(first, QStringList({"Ten (10 subs)|log|" + green + "|2",
                                  QString::fromLatin1("\xe4rger|log|") + green + "|2",
                                  "#odd|log|" + green + "|2", "x #y|log|" + green + "|2"}));
    // the orphan has no row; Ten comes with its ten sub-templates as they are
    ASSERT_EQ(List().size(), 2u + 1 + 10 + 3 + 1000);
    EXPECT_EQ(List()[2].Name, "Ten");
    // Ten is at index 2 and its sub-templates fill 3 to 12, all ten of them, so the limit on
    // adding is not applied to an import.
    EXPECT_EQ(List()[12].Name, "Ten #10");
    // The byte is kept as it was in the file, while the table showed it as the Latin-1 letter.
    EXPECT_EQ(List()[13].Name, "\xe4rger");
    // Sub-templates use up no numbers: SysLog 1, A 2, Ten 3, and so 4 here.
    EXPECT_EQ(List()[13].Visual, 4);
}

TEST_F(LoadFormatsTest, NegativePositionsAndQuotesSurvive)
{
    // A position of -1 and quotes at the start, inside and unpaired at the end, which the quoted
    // form in the file must bring back unchanged.
    const std::vector<ImportFormatField> fields = {{"TIME", -1, "\"(\\d+)\""},
                                                   {"TEXT", 0, "say \"(.*)\" \""}};
    List() = formatList({});
    // Number 2 is given by hand, as the empty list holds only SysLog with number 1.
    List().push_back(logFormat("Q", 2, fields));
    // Makes "Q(new)" with number 3, so the same fields are tested as typed in, as copied and,
    // through F, as imported.
    ImportRules::DuplicateImportData(1);
    Load(WriteFormats({logFormat("F", 1, fields)}),
         [](ChoiceWindow& w)
         {
             w.Import->click();
             return QDialog::Accepted;
         });
    ASSERT_EQ(describe(List()), QStringList({"SysLog:1", "Q:2", "Q(new):3", "F:4"}));
    const QString saved = Dir.filePath("TqFormats.ini");
    ASSERT_TRUE(SaveImportFile(QFile::encodeName(saved).constData(), List()));
    std::vector<ImportFormatData> back;
    EXPECT_TRUE(LoadImportFile(QFile::encodeName(saved).constData(), back, false, false));
    ASSERT_EQ(describe(back), describe(List()));
    // Starts after the predefined format, which does not have these fields. F has by now been
    // through a file twice.
    for (size_t i = 1; i < back.size(); ++i)
    {
        ASSERT_EQ(back[i].Fields.size(), 2u);
        for (size_t k = 0; k < 2; ++k)
        {
            EXPECT_EQ(back[i].Fields[k].Name, fields[k].Name);
            EXPECT_EQ(back[i].Fields[k].Position, fields[k].Position);
            EXPECT_EQ(back[i].Fields[k].Expression, fields[k].Expression);
        }
    }
}

TEST_F(LoadFormatsTest, TheFirstCutOfTheEditor)
{
    EXPECT_EQ(Dialog->objectName(), "ImportDialog");
    EXPECT_EQ(Dialog->Result(), -5);
    // Comparing addresses shows that both names are one variable; equal values alone would not
    // prove it.
    EXPECT_EQ(&ImportDialog::WasEdited, &PrefGlobal::ImportWasEdited);
    QPushButton* load = nullptr;
    for (QPushButton* b : Dialog->findChildren<QPushButton*>())
        if (b->text() == "Load Formats") load = b;
    // The pointer is used below, so the test must end here if no button has that text.
    ASSERT_TRUE(load);
    List() = formatList({"A"});
    Shell.Answers << ScriptedAnswer::File(QString());
    load->click();
    // One dialog shown means that the click reached the file dialog, which the empty answer then
    // closed.
    EXPECT_EQ(Shell.Shown.size(), 1);
}
