// The preferences dialog: each page's start from the settings, Apply through
// the settings file and into open windows, what enables Apply, and the
// colour, font and column pages.
#include "AuxTreeDialog.h"
#include "DialogsFixture.h"
#include "FieldsDialog.h"
#include "PrefDialog.h"
#include "PrefPages.h"
#include "ProgramDialogs.h"
#include "inifile.h"
#include "TabTestPeer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

#include <random>

namespace
{
// The value of a key of the settings file as written.
QString iniValue(const QString& path, const char* section, const char* key)
{
    const QFileInfo file(path);
    Halvo::IniFile ini;
    // The path is split into directory with a trailing slash, base name and suffix.
    // completeBaseName keeps everything up to the last dot, so "a.b.ini" becomes "a.b" and "ini".
    ini.Construct(QFile::encodeName(file.path() + "/").constData(),
                  QFile::encodeName(file.completeBaseName()).constData(),
                  QFile::encodeName(file.suffix()).constData(), false);
    const char* value = ini.GetStr(section, key);
    // The text is copied into a QString before Destruct, so the result does not depend on storage
    // held by the IniFile. A null pointer becomes "<missing>", which lets a test tell an absent
    // key from one with an empty value.
    const QString text = value ? QString::fromUtf8(value) : QString("<missing>");
    ini.Destruct();
    return text;
}

// Reads the whole file. A file that cannot be opened gives the same empty array as an empty file,
// so a caller that compares two results must first check that there was something to read.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Shows the page that holds the widget, as the user would, and clicks it.
void press(QWidget* widget)
{
    // Climbs from the widget to its window. Wherever the parent is a stacked widget, the current
    // ancestor is made its visible page, so nested stacks work too. At the window the parent is
    // null, the cast gives null and the loop ends.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) stack->setCurrentWidget(w);
    widget->window()->show();
    // The click goes 8 pixels from the left edge, at half height, where the indicator of a check
    // box or radio button sits. The centre could miss, because a button stretched by its layout
    // may be much wider than its text.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(8, widget->height() / 2));
}

// Chooses a combo box item as the user does, by keys.
void chooseByKeys(QComboBox* box, int index)
{
    box->window()->show();
    box->setFocus();
    // The signed distance is taken once, before the loop, because each key press moves
    // currentIndex. From index 4 to index 3 it is -1, which gives one Key_Up; a distance of 0
    // sends no key.
    const int steps = index - box->currentIndex();
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(box, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
}

// Adds nothing to SettingsTest; the name groups the tests below into one suite. GoogleTest builds
// a new fixture object for each of them.
class PrefDialogTest : public SettingsTest
{
};
} // namespace

TEST_F(PrefDialogTest, FrameAndPagesInOrder)
{
    PrefDialog dialog;
    EXPECT_EQ(QString("Preferences"), dialog.windowTitle());
    // Fatal on purpose: with fewer entries, item(i) in the loop below would return null and be
    // dereferenced.
    ASSERT_EQ(6, dialog.PagesList->count());
    const QStringList names = {"General",    "Table Panel", "Table Columns",
                               "Connection", "Colorizing",  "Fonts"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(names[i], dialog.PagesList->item(i)->text());
    EXPECT_EQ(160, dialog.PagesList->maximumWidth());
    EXPECT_FALSE(dialog.ApplyButton->isEnabled());
    // Row 4 of the list is "Colorizing", so the stack must now show the Colors page. This ties the
    // order of the list entries to the order of the pages in the stack.
    dialog.PagesList->setCurrentRow(4);
    EXPECT_EQ(dialog.Colors, dialog.PagesStack->currentWidget());
    EXPECT_EQ(QString("QStackedWidget {border:1px solid #bdbdbd}"), dialog.PagesStack->styleSheet());
}

// Settings put in before the dialog opens, and the control that shows each.
TEST_F(PrefDialogTest, PagesStartFromTheSettings)
{
    PrefGlobal::PanelSystemLog = false;
    PrefGlobal::DebugLevel = 4;
    PrefGlobal::LargeIcons = true;
    PrefGlobal::ParamsTabTable.GridMode = 2;
    // A text of 1000 characters shows that the edit field does not cut a long program path; the
    // size is compared below.
    PrefGlobal::CompareProgramm = QString(1000, 'd');
    PrefGlobal::AutoUpgrade = false;
    PrefGlobal::BaseToolbars[0].Visible = true;
    PrefGlobal::ParamsTabTable.PanelHistory = false;
    prefTqTable.NormalizeTime = false;
    PrefGlobal::ParamsTabTable.TimeRollback = false;
    PrefGlobal::ConnectIpList = QStringList{"10.0.0.1", "10.0.0.2"};
    PrefGlobal::FirstPort = "99";
    PrefDialog dialog;
    EXPECT_FALSE(dialog.General->SystemLog->isChecked());
    EXPECT_TRUE(dialog.General->Debug->isChecked());
    EXPECT_EQ(QString(" 4 Level"), dialog.General->DebugLevel->currentText());
    EXPECT_TRUE(dialog.General->IconRadios[1]->isChecked());
    EXPECT_EQ(QString("Large icons"), dialog.General->IconRadios[1]->text());
    EXPECT_TRUE(dialog.General->GridRadios[2]->isChecked());
    EXPECT_EQ(QString("Horizontal lines"), dialog.General->GridRadios[2]->text());
    EXPECT_EQ(1000, dialog.General->DiffProgram->text().size());
    EXPECT_FALSE(dialog.General->AutoUpgrade->isChecked());
    EXPECT_TRUE(dialog.General->ProgramDirectory->isChecked());
    EXPECT_EQ(QString(" Program directory"), dialog.General->ProgramDirectory->text());
    EXPECT_TRUE(dialog.General->IniLocation->isEnabled());
    EXPECT_EQ(QString("File"), dialog.TablePage->Toolbars[0]->text());
    EXPECT_TRUE(dialog.TablePage->Toolbars[0]->isChecked());
    EXPECT_FALSE(dialog.TablePage->PanelHistory->isChecked());
    EXPECT_FALSE(dialog.TablePage->NormalizeTime->isChecked());
    EXPECT_EQ(QString(" Bookmark"), dialog.TablePage->ColorButtons[2]->text());
    EXPECT_EQ(QString("Bookmark color"), dialog.TablePage->ColorButtons[2]->objectName());
    EXPECT_FALSE(dialog.ColumnsPage->TimeRollback->isChecked());
    EXPECT_EQ(QString("Detect Time rollbacks "), dialog.ColumnsPage->TimeRollback->text());
    EXPECT_EQ(QString("10.0.0.1"), dialog.Connect->IpAddress->text());
    EXPECT_EQ(QString("99"), dialog.Connect->FirstPort->text());
    // This port is not set above, so the expected number is the one the settings already hold,
    // while the first port shows the value put in here.
    EXPECT_EQ(QString("1410"), dialog.Connect->SecondPort->text());
    EXPECT_EQ(PrefGlobal::ColorsList.size(), dialog.Colors->Scheme->rowCount());
    EXPECT_EQ(QString("#FFFF66"), dialog.Colors->Scheme->item(0, 1)->text());
    EXPECT_EQ(10, dialog.FontsPage->Labels.size());
}

TEST_F(PrefDialogTest, GridFourChecksNoRadioAndApplyKeepsIt)
{
    // The radio buttons stand for the modes 0 to 3, so mode 4 has no button to check. Apply must
    // then leave the stored mode as it is instead of taking "no button" for some mode.
    PrefGlobal::ParamsTabTable.GridMode = 4;
    PrefGlobal::ConnectIpList.clear();
    PrefDialog dialog;
    for (QRadioButton* radio : dialog.General->GridRadios)
        EXPECT_FALSE(radio->isChecked());
    EXPECT_TRUE(dialog.Connect->IpAddress->text().isEmpty());
    // Nothing was entered, so Apply is still disabled, and click() on a disabled button does
    // nothing. Enabling it by hand makes the handler run with the pages as they started.
    dialog.ApplyButton->setEnabled(true);
    dialog.ApplyButton->click();
    EXPECT_EQ(4, PrefGlobal::ParamsTabTable.GridMode);
    EXPECT_TRUE(PrefGlobal::ConnectIpList.isEmpty()) << "an empty address is not stored";
}

TEST_F(PrefDialogTest, ApplyWritesTheSettingsFile)
{
    PrefGlobal::ConnectIpList = QStringList{"10.0.0.1", "10.0.0.2"};
    DockHost host;
    RecordingShell window;
    PrefDialog dialog;
    press(dialog.General->GridRadios[3]);
    // The list starts with level -1, so the index is the level plus one: index 3 is stored as
    // DebugLevel 2, which the file check below expects.
    chooseByKeys(dialog.General->DebugLevel, 3);
    dialog.Connect->IpAddress->selectAll();
    QTest::keyClicks(dialog.Connect->IpAddress, "192.168.7.7");
    dialog.Connect->FirstPort->selectAll();
    QTest::keyClicks(dialog.Connect->FirstPort, "2420");
    // These clicks toggle, so the values expected in the file also depend on the starting
    // settings: the first toolbar goes from off to 1, while PanelInfo and Debug go from on to 0.
    press(dialog.TablePage->Toolbars[0]);
    press(dialog.TablePage->PanelInfo);
    press(dialog.General->Debug);
    ASSERT_TRUE(dialog.ApplyButton->isEnabled());
    dialog.ApplyButton->click();
    // Apply switches itself off once the input is stored. The second round below therefore works
    // only if typing an address switches it on again.
    EXPECT_FALSE(dialog.ApplyButton->isEnabled());

    const QString ini = IniPath();
    EXPECT_EQ(QString("3"), iniValue(ini, "TabTable", "Grid"));
    EXPECT_EQ(QString("2"), iniValue(ini, "Global", "DebugLevel"));
    EXPECT_EQ(QString("0"), iniValue(ini, "Global", "PanelDebug"));
    EXPECT_EQ(QString("1"), iniValue(ini, "Global", "BaseToolbars0"));
    EXPECT_EQ(QString("0"), iniValue(ini, "TabTable", "PanelInfo"));
    EXPECT_EQ(QString("2420"), iniValue(ini, "Connections", "FirstPort"));
    EXPECT_EQ(QString("192.168.7.7"), iniValue(ini, "ConnectionIp", "IP0"));
    EXPECT_EQ(QString("10.0.0.1"), iniValue(ini, "ConnectionIp", "IP1"));
    EXPECT_EQ(QString("10.0.0.2"), iniValue(ini, "ConnectionIp", "IP2"));
    EXPECT_EQ(1, window.EditorsDestroyed);

    // A known address moves to the front.
    dialog.Connect->IpAddress->selectAll();
    QTest::keyClicks(dialog.Connect->IpAddress, "10.0.0.2");
    dialog.ApplyButton->click();
    EXPECT_EQ((QStringList{"10.0.0.2", "192.168.7.7", "10.0.0.1"}), PrefGlobal::ConnectIpList);
    EXPECT_EQ(QString("10.0.0.2"), iniValue(ini, "ConnectionIp", "IP0"));
    // The address was moved, not added a second time: three entries stay three, with keys IP0 to
    // IP2, and no IP3 is written.
    EXPECT_EQ(QString("<missing>"), iniValue(ini, "ConnectionIp", "IP3"));
}

TEST_F(PrefDialogTest, IpHistoryKeepsTwenty)
{
    for (int i = 0; i < 20; ++i)
        PrefGlobal::ConnectIpList << QString("10.0.0.%1").arg(i);
    PrefDialog dialog;
    dialog.Connect->IpAddress->selectAll();
    QTest::keyClicks(dialog.Connect->IpAddress, "192.168.7.7");
    dialog.ApplyButton->click();
    ASSERT_EQ(20, PrefGlobal::ConnectIpList.size());
    EXPECT_EQ(QString("192.168.7.7"), PrefGlobal::ConnectIpList.first());
    EXPECT_EQ(QString("10.0.0.18"), PrefGlobal::ConnectIpList.last());
}

TEST_F(PrefDialogTest, ApplyReachesOpenTabsPanelsAndIcons)
{
    DockHost host;
    RecordingShell window;
    TearOffTabDock system(&host);
    TearOffTabDock debug(&host);
    window.Panels[0] = &system;
    window.Panels[1] = &debug;
    QPlainTextEdit logText;
    window.Texts[0] = &logText;
    CountingTab first("first", &host);
    TearOffTabDock stranger(&host); // not a document tab: skipped
    CountingTab second("second", &host);
    // Starts this tab's own copy of the setting at true, so the false expected below has to come
    // from Apply. A tab that Apply missed would keep its true.
    TabTestPeer::ChangeablePrefs(first).ExportRowNumbColumn = true;
    // The tree belongs to the tab as its child and is deleted with it. It stands for a side tree
    // inside a document, which must take over the panels' font.
    auto* tree = new QTreeWidget(&second);
    QFont panelsFont("Liberation Serif", 13);
    // Written straight into the settings, not through the font page, so the check on the tree
    // shows that Apply hands the stored fonts to open windows even when no font was chosen in the
    // dialog.
    PrefGlobal::Fonts[1] = panelsFont;
    const int levelBefore = tqGui.Level;

    PrefDialog dialog;
    press(dialog.General->GridRadios[0]);
    press(dialog.ColumnsPage->ExportRowNumbColumn);
    // Presses the button of the size not in use, so that the choice is a real change whatever the
    // settings start with: button 0 when large icons are on, otherwise button 1.
    press(dialog.General->IconRadios[PrefGlobal::LargeIcons ? 0 : 1]);
    // Must be worked out before Apply. Apply stores the new choice in LargeIcons, and negating it
    // afterwards would give the old size.
    const bool large = !PrefGlobal::LargeIcons;
    dialog.ApplyButton->click();
    for (CountingTab* tab : {&first, &second})
    {
        EXPECT_EQ(0, tab->ViewPrefs().GridMode);
        EXPECT_FALSE(tab->ViewPrefs().ExportRowNumbColumn);
        // One Apply refreshes a tab once, even though the grid, the export column and the icon
        // size changed together.
        EXPECT_EQ(1, tab->Updates);
    }
    const QSize icons = large ? QSize(32, 32) : QSize(16, 16);
    EXPECT_EQ(icons, window.IconSize);
    EXPECT_EQ(icons, second.iconSize());
    EXPECT_EQ(icons, system.iconSize());
    EXPECT_EQ(panelsFont.family(), tree->font().family());
    EXPECT_EQ(PrefGlobal::Fonts[2].family(), logText.font().family());
    EXPECT_EQ(levelBefore, tqGui.Level) << "an unchanged debug level is not applied";

    // Index 0 is level -1. This time the level differs from the stored one, so Apply must pass it
    // on to both objects checked below.
    chooseByKeys(dialog.General->DebugLevel, 0);
    dialog.ApplyButton->click();
    EXPECT_EQ(-1, tqGui.Level);
    EXPECT_EQ(-1, TqTable::Tq.Level);
    // The level is kept in objects that outlive the test, so it is put back for the tests that run
    // after this one.
    Halvo::TQ::SetLevelAll(levelBefore);
}

TEST_F(PrefDialogTest, OkWithoutInputWritesNothing)
{
    const QByteArray before = fileBytes(IniPath());
    // The time is kept as well as the bytes, because writing the same content again would leave
    // the bytes equal and go unnoticed.
    const QDateTime written = QFileInfo(IniPath()).lastModified();
    // Without this check a missing file would give empty arrays before and after, and the
    // comparison at the end would prove nothing.
    ASSERT_FALSE(before.isEmpty());
    PrefGlobal::ParamsTabTable.GridMode = 1;
    PrefDialog dialog;
    dialog.General->GridRadios[3]->setChecked(true); // set in code, not by the user
    // setCurrentIndex sends currentIndexChanged but not activated, which Qt keeps for a choice by
    // the user. In the same way setChecked sends toggled but not clicked. Apply must stay disabled
    // after both changes.
    dialog.General->DebugLevel->setCurrentIndex(0);
    EXPECT_FALSE(dialog.ApplyButton->isEnabled());
    // With Apply disabled, OK just closes the dialog. The grid mode stays 1 although button 3 is
    // checked.
    dialog.OkButton->click();
    EXPECT_EQ(1, PrefGlobal::ParamsTabTable.GridMode);
    EXPECT_EQ(before, fileBytes(IniPath()));
    EXPECT_EQ(written, QFileInfo(IniPath()).lastModified());
}

TEST_F(PrefDialogTest, AWheelChoiceEnablesApplyAndOkApplies)
{
    PrefGlobal::DebugLevel = 1;
    const int levelBefore = tqGui.Level;
    PrefDialog dialog;
    dialog.show();
    QComboBox* level = dialog.General->DebugLevel;
    const QPoint centre = level->rect().center();
    // An angle of -120 is one notch of the wheel towards the user, which selects the next item.
    // Level 1 is index 2, so the box moves to index 3, and OK stores level 2.
    QWheelEvent wheel(centre, level->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, so the index can be checked at once without
    // running the event loop.
    QApplication::sendEvent(level, &wheel);
    ASSERT_EQ(3, level->currentIndex());
    EXPECT_TRUE(dialog.ApplyButton->isEnabled());
    dialog.OkButton->click();
    EXPECT_EQ(2, PrefGlobal::DebugLevel);
    EXPECT_EQ(QString("2"), iniValue(IniPath(), "Global", "DebugLevel"));
    Halvo::TQ::SetLevelAll(levelBefore);
}

TEST_F(PrefDialogTest, NoSettingsDirectoryMeansNoMoveAtApply)
{
    // With no path to a settings file there is nothing to move, so the choice of location must be
    // disabled, and Apply must ignore a location chosen in code.
    PrefGlobal::IniFilePath.clear();
    PrefDialog dialog;
    EXPECT_FALSE(dialog.General->IniLocation->isEnabled());
    dialog.General->HomeDirectory->setChecked(true);
    dialog.ApplyButton->setEnabled(true);
    dialog.ApplyButton->click();
    EXPECT_EQ(1, PrefGlobal::IniFileLocation);
    // Apply also sets the page back: the button that matches the stored location 1 is checked
    // again, although HomeDirectory was selected before.
    EXPECT_TRUE(dialog.General->ProgramDirectory->isChecked());
    EXPECT_FALSE(Shell.Boxes.join("|").contains("not writable")) << Shell.Boxes.join("|").toStdString();
}

TEST_F(PrefDialogTest, DiffProgramAndSaveDirectoryThroughTheDialogs)
{
    PrefDialog dialog;
    // The answers are used in the order they are queued: the first call of SelectDiffExe gets the
    // program, the second gets no file and must keep the text, and SelectDefaultDir gets the
    // directory.
    Shell.Answers << ScriptedAnswer::File("/usr/bin/meld") << ScriptedAnswer::File(QString())
                  << ScriptedAnswer::File("/srv/out");
    dialog.General->SelectDiffExe();
    ASSERT_FALSE(Shell.Shown.isEmpty());
    EXPECT_EQ(QString("All files (*)"), Shell.Shown.last().Filter);
    EXPECT_EQ(QString("Diff Application"), Shell.Shown.last().Title);
    dialog.General->SelectDiffExe();
    EXPECT_EQ(QString("/usr/bin/meld"), dialog.General->DiffProgram->text());
    dialog.General->SelectDefaultDir();
    ASSERT_FALSE(Shell.Shown.isEmpty());
    EXPECT_EQ(BoxKind::Directory, Shell.Shown.last().Kind);
    EXPECT_EQ(QString("/srv/out"), dialog.General->SaveDirectory->text());
}

// ---- colours ----

TEST_F(PrefDialogTest, ADefaultColourIsWrittenAtOnceAndSurvivesCancel)
{
    // The stored number holds red, green and blue from high to low, so 0x00123456 must open the
    // colour dialog at (0x12, 0x34, 0x56). The high byte is 0 here; a chosen colour is stored with
    // 0xFF there.
    PrefGlobal::ParamsTabTable.ColorBookmark = 0x00123456;
    {
        PrefDialog dialog;
        // The second answer is an invalid QColor, which is what QColorDialog returns when the user
        // cancels. The button clicked second must then leave its colour unchanged.
        Shell.ColorAnswers << QColor(0x20, 0x40, 0x60) << QColor();
        dialog.TablePage->ColorButtons[2]->click();
        ASSERT_FALSE(Shell.ColorStarts.isEmpty());
        EXPECT_EQ(QColor(0x12, 0x34, 0x56), Shell.ColorStarts.last());
        ASSERT_FALSE(Shell.Boxes.isEmpty());
        EXPECT_EQ(QString("K:Bookmark color"), Shell.Boxes.last());
        dialog.TablePage->ColorButtons[0]->click(); // cancelled
        EXPECT_EQ(QString("K:"), Shell.Boxes.last());
        // The inner block ends right after Cancel, so the dialog is destroyed before the settings
        // are checked. The chosen colour was stored when its button was clicked, and Cancel does
        // not take it back.
        dialog.CancelButton->click();
    }
    EXPECT_EQ(0xFF204060u, PrefGlobal::ParamsTabTable.ColorBookmark);
    EXPECT_EQ(0x0000B4B4u, PrefGlobal::ParamsTabTable.ColorHighlight);
}

TEST_F(PrefDialogTest, SchemeMovesNeedTheOrderAndLimitsHold)
{
    PrefGlobal::ColorsList.clear();
    // Five colours are exactly the minimum, so the first Delete is already refused. The red values
    // 0, 10, 20, 30 and 40 let a row be recognised after a move.
    for (int i = 0; i < 5; ++i)
        PrefGlobal::ColorsList << QColor(i * 10, 0, 0);
    PrefDialog dialog;
    PrefPageColors* page = dialog.Colors;
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    page->Delete();
    ASSERT_FALSE(Shell.Boxes.isEmpty());
    EXPECT_EQ(QString("W:Cannot delete: the minimum amount of colors is 5"), Shell.Boxes.last());
    EXPECT_EQ(5, page->Scheme->rowCount());

    page->Scheme->setCurrentCell(3, 1);
    page->moveTop();
    EXPECT_EQ(QColor(30, 0, 0), page->Colors().first());
    EXPECT_TRUE(dialog.ApplyButton->isEnabled()) << "a change of the scheme enables Apply";

    // Sorting by the colour column makes the rows on screen differ from the order numbers, so
    // moving up by one row would have no clear meaning. The page warns and changes nothing.
    page->Scheme->sortByColumn(1, Qt::DescendingOrder);
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    // Taken after the sort, so the comparison below covers the refused move alone.
    const QList<QColor> before = page->Colors();
    page->moveUp();
    ASSERT_FALSE(Shell.Boxes.isEmpty());
    EXPECT_EQ(QString("W:Please sort by order number first"), Shell.Boxes.last());
    EXPECT_EQ(before, page->Colors());

    PrefGlobal::ColorsList.clear();
    for (int i = 0; i < PrefPageColors::MaxColors; ++i)
        PrefGlobal::ColorsList << QColor::fromRgb(QRgb(0xFF000000 | i));
    // A second dialog is needed because the first one filled its table from the earlier list when
    // it was built.
    PrefDialog full;
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    full.Colors->Insert();
    ASSERT_FALSE(Shell.Boxes.isEmpty());
    EXPECT_EQ(QString("W:Maximum amount of colors (1024) achieved"), Shell.Boxes.last());
    EXPECT_EQ(1024, full.Colors->Scheme->rowCount());
}

TEST_F(PrefDialogTest, InsertStartsDarkerAndKeepsOrderNumbers)
{
    PrefGlobal::ColorsList = {QColor(200, 100, 50), QColor(0, 0, 10), QColor(0, 0, 20), QColor(0, 0, 30),
                              QColor(0, 0, 40)};
    PrefDialog dialog;
    PrefPageColors* page = dialog.Colors;
    page->Scheme->setCurrentCell(0, 1);
    Shell.ColorAnswers << QColor(1, 2, 3);
    page->Insert();
    ASSERT_FALSE(Shell.ColorStarts.isEmpty());
    // A factor below 100 makes lighter() darken: 50 halves the brightness, so (200, 100, 50)
    // becomes about (100, 50, 25). The dialog opens at this shade of the current row's colour.
    EXPECT_EQ(QColor(200, 100, 50).lighter(50), Shell.ColorStarts.last());
    // The new colour goes in above the current row 0 and takes over order number 0, which pushes
    // the old first colour down.
    EXPECT_EQ(QColor(1, 2, 3), page->Colors().first());
    EXPECT_EQ(QString("#010203"), page->Scheme->item(0, 1)->text());
    EXPECT_EQ(0, page->Scheme->item(0, 0)->data(Qt::DisplayRole).toInt());

    // Cell (-1, -1) leaves the table without a current row, the case in which Insert has to
    // append.
    page->Scheme->setCurrentCell(-1, -1);
    Shell.ColorAnswers << QColor(9, 9, 9);
    page->Insert();
    EXPECT_EQ(QColor(9, 9, 9), page->Colors().last()) << "no current row: the end";
    dialog.ApplyButton->click();
    EXPECT_EQ(page->Colors(), PrefGlobal::ColorsList);
    EXPECT_EQ(QString("0xFF010203"), iniValue(IniPath(), "ColorScheme", "0"));
    // Five colours and two inserts make seven entries, with the keys "0" to "6". Each is written
    // as opaque alpha, red, green and blue in hexadecimal.
    EXPECT_EQ(QString("0xFF090909"), iniValue(IniPath(), "ColorScheme", "6"));
}

TEST_F(PrefDialogTest, RandomEditsKeepOrderNumbersAPermutation)
{
    PrefDialog dialog;
    PrefPageColors* page = dialog.Colors;
    // A fixed seed repeats the same edits on every run of a build, so the step named in a failure
    // can be reached again.
    std::mt19937 random(30);
    for (int step = 0; step < 300; ++step)
    {
        const int rows = page->Scheme->rowCount();
        // The remainder needs at least one row. The check at the end of each step keeps the count
        // at MinColors or more.
        page->Scheme->setCurrentCell(int(random() % rows), int(random() % 2));
        if (random() % 7 == 0)
            page->Scheme->sortByColumn(int(random() % 2),
                                       random() % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
        switch (random() % 6)
        {
            case 0:
                Shell.ColorAnswers << QColor::fromRgb(QRgb(random() | 0xFF000000));
                Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
                page->Insert();
                // An Insert that is refused does not ask for a colour. Its queued answer is
                // dropped here so that a later Insert does not take it.
                if (!Shell.ColorAnswers.isEmpty()) Shell.ColorAnswers.clear();
                break;
            case 1:
                Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
                page->Delete();
                break;
            case 2:
                Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
                page->moveUp();
                break;
            case 3:
                Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
                page->moveDown();
                break;
            case 4:
                Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
                page->moveTop();
                break;
            default:
                Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
                page->moveBottom();
                break;
        }
        // The warning is queued before each edit in case the edit is refused. An edit that
        // succeeds leaves it unused, and it must not pile up for the next step.
        Shell.Answers.clear();
        std::vector<int> numbers;
        for (int row = 0; row < page->Scheme->rowCount(); ++row)
            numbers.push_back(page->Scheme->item(row, 0)->data(Qt::DisplayRole).toInt());
        // Sorted, the numbers must be exactly 0 to n-1, whatever order the table shows. A repeated
        // or lost number breaks this: 0, 1, 1, 3 fails at index 2.
        std::sort(numbers.begin(), numbers.end());
        for (int i = 0; i < int(numbers.size()); ++i)
            ASSERT_EQ(i, numbers[i]) << "step " << step;
        ASSERT_GE(page->Scheme->rowCount(), PrefPageColors::MinColors);
    }
}

// ---- fonts ----

TEST_F(PrefDialogTest, AChosenFontIsWrittenAtOnceAndLabelsFollow)
{
    PrefDialog dialog;
    // The buttons are found by their text, one for each of the five fonts. The count is asserted
    // before the list is indexed.
    QList<QPushButton*> changes;
    for (QPushButton* b : dialog.FontsPage->findChildren<QPushButton*>())
        if (b->text() == "Change font") changes << b;
    ASSERT_EQ(5, changes.size());
    const QFont chosen("Liberation Mono", 14);
    // One answer for each click below; std::nullopt stands for a cancelled font dialog.
    Shell.FontAnswers << chosen << std::nullopt << QFont("Liberation Sans", 11);
    changes[0]->click();
    const QFont before = PrefGlobal::Fonts[1];
    changes[1]->click(); // cancelled
    changes[2]->click();
    EXPECT_EQ(chosen, PrefGlobal::Fonts[0]);
    EXPECT_EQ(before, PrefGlobal::Fonts[1]);
    // The ten labels come in pairs for the five fonts: the even one names the font and its size,
    // and the odd one is drawn in that font. Neither Apply nor OK was pressed, so the change took
    // effect on the click.
    EXPECT_EQ(QString("Liberation Mono,14"), dialog.FontsPage->Labels[0]->text());
    EXPECT_EQ(chosen.family(), dialog.FontsPage->Labels[1]->font().family());
    EXPECT_EQ((QStringList{"N:Table View", "N:Side Panels", "N:System Log"}), Shell.Boxes);
    EXPECT_EQ(QFontDialog::MonospacedFonts, Shell.FontOptions[0]);
    EXPECT_EQ(QFontDialog::ScalableFonts, Shell.FontOptions[1]);
    EXPECT_EQ(QFontDialog::MonospacedFonts, Shell.FontOptions[2]);
}

// ---- table columns ----

TEST_F(PrefDialogTest, ColumnRowsAndLevelLabels)
{
    PrefTableFields& columns = PrefGlobal::ParamsTabTable.Fields;
    columns.Count = 3;
    columns.Field[0] = FIELD_TNAME;
    // The three rows cover the three kinds of value: a real field, -1 for an empty column shown as
    // "None", and 25, which is no known field and must give a text instead of a read past the
    // table.
    columns.Field[1] = -1;
    columns.Field[2] = 25;
    prefTqTable.AuxTree = {FIELD_STIME, -1};
    PrefDialog dialog;
    QTableWidget* list = dialog.ColumnsPage->Columns;
    ASSERT_EQ(3, list->rowCount());
    EXPECT_EQ(QString("TNAME (Thread)"), list->item(0, 0)->text());
    EXPECT_EQ(QString(enumTable_FIELDFORMAT[FIELDFORMAT_STR].Text), list->item(0, 1)->text());
    EXPECT_EQ(QString("None (None)"), list->item(1, 0)->text());
    EXPECT_EQ(QString("None"), list->item(1, 1)->text());
    EXPECT_EQ(QString("INCORRECT VALUE"), list->item(2, 1)->text());
    EXPECT_EQ(QString("1<sup>st</sup> level: Server Time"), dialog.ColumnsPage->LevelLabels[0]->text());
    EXPECT_EQ(QString("2<sup>nd</sup> level:  -"), dialog.ColumnsPage->LevelLabels[1]->text());
    // The prefix is passed with its sup tag still open; the function closes it and adds " level: "
    // and the field's text. An unknown number gives "INCORRECT VALUE", while -1 gives a dash.
    PrefPageColumns::UpdateLevelLabel(dialog.ColumnsPage->LevelLabels[1], "2<sup>nd", 25);
    EXPECT_EQ(QString("2<sup>nd</sup> level: INCORRECT VALUE"), dialog.ColumnsPage->LevelLabels[1]->text());
}

TEST_F(PrefDialogTest, EditButtonsRunTheDialogsAndRedraw)
{
    PrefDialog dialog;
    // The answer plays the part of the dialog: it writes into the structure it was handed and
    // returns 1 for accepted. The row count and the labels below then show that the page redrew
    // itself from the new values.
    Shell.FieldsAnswers << [](PrefTableFields* columns, PrefTqTableFields*)
    {
        columns->Count = 1;
        columns->Field[0] = FIELD_PID;
        return 1;
    };
    Shell.AuxTreeAnswers << [](PrefTqTableAuxTree* pair)
    {
        *pair = {FIELD_FILE, FIELD_LINE};
        return 1;
    };
    dialog.ColumnsPage->editColumns();
    dialog.ColumnsPage->editLevels();
    EXPECT_EQ((QStringList{"F:", "T:"}), Shell.Boxes);
    EXPECT_EQ(1, dialog.ColumnsPage->Columns->rowCount());
    EXPECT_EQ(QString("PID (PID)").left(3), dialog.ColumnsPage->Columns->item(0, 0)->text().left(3));
    EXPECT_TRUE(dialog.ColumnsPage->LevelLabels[1]->text().endsWith(enumTable_FIELD[FIELD_LINE].Text));
}

// ---- the program's dialogs behind the replaceable interface ----

TEST_F(PrefDialogTest, ProgramDialogsRunTheRealDialogs)
{
    ProgramDialogs& dialogs = ProgramDialogs::Instance();
    // Each answer is run with the dialog that is opened and returns -1 if it has another type, so
    // a wrong dialog shows up in the result. The dialogs are real here; the answers just press
    // their buttons.
    Shell.DialogAnswers << [](QDialog* d) { return qobject_cast<PrefDialog*>(d) ? 7 : -1; } <<
        [](QDialog* d)
    {
        auto* fields = qobject_cast<FieldsDialog*>(d);
        if (!fields) return -1;
        fields->PressedBottom();
        fields->PressedOk();
        return fields->result();
    }
                        << [](QDialog* d)
    {
        auto* levels = qobject_cast<AuxTreeDialog*>(d);
        if (!levels) return -1;
        // Clicking the box of the first level clears the second one too: from TNAME and TQNAME
        // both fields end as -1, since a second level without a first has no place in the tree.
        levels->LevelBox(0)->click();
        levels->PressedOk();
        return levels->result();
    };
    dialogs.RunPreferencesDialog(nullptr);
    // The fields dialog gets copies through pointers. The result is read from these copies, so the
    // test leaves the stored columns alone.
    PrefTableFields columns = PrefGlobal::ParamsTabTable.Fields;
    PrefTqTableFields formats = prefTqTable.Fields;
    EXPECT_EQ(1, dialogs.RunFieldsDialog(nullptr, &columns, &formats, nullptr));
    EXPECT_EQ(FIELD_TIME, columns.Field[columns.Count - 1]);
    PrefTqTableAuxTree levels{FIELD_TNAME, FIELD_TQNAME};
    EXPECT_EQ(1, dialogs.RunAuxTreeDialog(nullptr, &levels, nullptr));
    EXPECT_EQ(-1, levels.TreeLevel1Field);
    EXPECT_EQ(-1, levels.TreeLevel2Field);
    EXPECT_EQ((QStringList{"D:Preferences", "D:Select columns", "D:Select Auxiliary Tree fields"}),
              Shell.Boxes);
}
