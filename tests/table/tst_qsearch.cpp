// The quick search and its history, select by condition, and the pinned
// phrases with their menu.
#include "ComActionId.h"
#include "Fields.h"
#include "TabTestPeer.h"
#include "PrefData.h"
#include "ScriptLogicalExpParser.h"
#include "ScriptedShell.h"
#include "SearchHighliteCalc.h"
#include "TabPins.h"
#include "TabQuickSearch.h"
#include "TabTable.h"
#include "DockHost.h"
#include "LineEdit.h"
#include "TqTable.h"
#include "TqTableSearch.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
// n records: TEXT "row <i>", LEVEL 1; row 42 holds a word beyond ASCII.
TqTable* searchTable(int n = 60)
{
    auto* table = new TqTable("/data/qs.tq", "qs", prefTqTable);
    for (int i = 0; i < n; ++i)
    {
        TqdRecord* r = table->NewRecord();
        const std::string t = i == 42 ? "Gr\xC3\xBC\xC3\x9F"
                                        "e aus row 42"
                                      : "row " + std::to_string(i);
        const char* strings[TQFLD_Nums] = {"", "", "", "", "", "", "", "", "", ""};
        strings[TQFLD_TEXT] = t.c_str();
        r->SetTextValues(strings, nullptr);
        r->ProcessLine4Client(false);
        r->Level = 1;
    }
    return table;
}

struct SearchFixture
{
    ScriptedShell Shell;
    DockHost Main;
    std::unique_ptr<TabTable> Tab;
    std::unique_ptr<TabTable> Other;

    SearchFixture()
    {
        // the history as the settings store loads it on a first start
        PrefGlobal::SearchHistory = {SearchHistStruct()};
        Tab = makeTab();
        Other = makeTab();
    }
    std::unique_ptr<TabTable> makeTab()
    {
        PrefTable prefs = PrefGlobal::ParamsTabTable;
        std::unique_ptr<TabTable> tab(new TabTable(searchTable(), &prefs, nullptr));
        tab->PostConstruct();
        for (int command : {MatchCaseCommand, SelectCommand, HighlightMatchesCommand, PinPhraseCommand})
            tab->Action(command)->setCheckable(true);
        return tab;
    }
    // The user types text into the tab's find box.
    void Type(TabTable& tab, const QString& text)
    {
        tab.ToolBars().FindBox()->setEditText(text);
        tab.FindTextEdited(text);
    }
    static QStringList Items(TabBase& tab)
    {
        QStringList items;
        for (int i = 0; i < tab.ToolBars().FindBox()->count(); ++i)
            items << tab.ToolBars().FindBox()->itemText(i);
        return items;
    }
    static QStringList History()
    {
        QStringList texts;
        for (const SearchHistStruct& entry : PrefGlobal::SearchHistory)
            texts << entry.Text;
        return texts;
    }
    int Row() { return Tab->RecordTable()->Prefs.CurPossition; }
    QString LastStatus() { return Shell.StatusBar.isEmpty() ? QString() : Shell.StatusBar.last(); }
};
} // namespace

TEST(QuickSearch, HistoryRules)
{
    SearchFixture f;
    EXPECT_TRUE(f.Tab->QuickSearch().AddStringToSearchHistory("  row 1  ", true, 3));
    EXPECT_EQ(f.History(), QStringList{"row 1"}); // trimmed, the empty start entry gone
    ASSERT_TRUE(f.Tab->QuickSearch().AddStringToSearchHistory("TEXT ~ \"row 2\"", false, 3));
    EXPECT_EQ(PrefGlobal::SearchHistory[0].Mode, 1);
    EXPECT_FALSE(PrefGlobal::SearchHistory[0].MatchCase);

    // reused: to the front with its mode and match case overwritten
    EXPECT_TRUE(f.Tab->QuickSearch().AddStringToSearchHistory("row 1", false, 0));
    EXPECT_EQ(f.History(), (QStringList{"row 1", "TEXT ~ \"row 2\""}));
    EXPECT_FALSE(PrefGlobal::SearchHistory[0].MatchCase);
    EXPECT_EQ(f.Tab->QuickSearch().MatchCase(), false);
    EXPECT_EQ(f.Tab->QuickSearch().Mode(), 0);

    // refused: a blank text, an invalid expression in mode 1
    EXPECT_FALSE(f.Tab->QuickSearch().AddStringToSearchHistory("   ", true, 3));
    EXPECT_EQ(f.Tab->QuickSearch().TableSearch()->SearchState, TqTableSearch::STATE_BLANK);
    EXPECT_FALSE(f.Tab->QuickSearch().AddStringToSearchHistory("LEVEL ==", true, 1));
    EXPECT_EQ(f.History(), (QStringList{"row 1", "TEXT ~ \"row 2\""}));

    // every tab's box shows the one history, in order
    EXPECT_EQ(f.Items(*f.Tab), f.History());
    EXPECT_EQ(f.Items(*f.Other), f.History());
}

TEST(QuickSearch, TwentyFiveTextsLeaveTheNewestTwentyInEveryBox)
{
    SearchFixture f;
    for (int i = 1; i <= 25; ++i)
        ASSERT_TRUE(f.Tab->QuickSearch().AddStringToSearchHistory(QString("row %1").arg(i), true, 3));
    QStringList newest;
    for (int i = 25; i > 5; --i)
        newest << QString("row %1").arg(i);
    EXPECT_EQ(f.History(), newest);
    EXPECT_EQ(f.Items(*f.Tab), newest);
    EXPECT_EQ(f.Items(*f.Other), newest);
}

// A delete in one tab refills the others at once, so a later delete there
// removes the entry its box shows.
TEST(QuickSearch, DeletesInTwoTabs)
{
    SearchFixture f;
    for (const char* text : {"row 3", "row 2", "row 1"})
        f.Tab->QuickSearch().AddStringToSearchHistory(text, true, 3);
    f.Other->ToolBars().FindBox()->setCurrentIndex(2); // "row 3"
    f.Tab->ToolBars().FindBox()->setCurrentIndex(1);   // "row 2"
    TabTestPeer::Commands(*f.Tab).DeleteInQuickSearch();
    EXPECT_EQ(f.History(), (QStringList{"row 1", "row 3"}));
    EXPECT_EQ(f.Items(*f.Other), f.History());
    EXPECT_EQ(f.Other->ToolBars().FindBox()->currentText(), "row 3");
    TabTestPeer::Commands(*f.Other).DeleteInQuickSearch();
    EXPECT_EQ(f.History(), QStringList{"row 1"});
    EXPECT_EQ(f.Items(*f.Tab), f.History());
}

TEST(QuickSearch, FindNextWithShiftSelectsTheRowsPassed)
{
    SearchFixture f;
    f.Tab->SetCurrentPosition(10);
    f.Type(*f.Tab, "row 15");
    f.Shell.Modifiers = Qt::ShiftModifier;
    f.Tab->FindNext();
    EXPECT_EQ(f.Row(), 15);
    EXPECT_TRUE(f.Shell.StatusBar.contains("Found row #16"));
    EXPECT_EQ(f.Tab->RecordTable()->NumSelected, 5); // rows 10 to 14
    EXPECT_NE((*f.Tab->RecordTable())[14].Range, nullptr);

    f.Tab->FindNext(); // nothing further
    EXPECT_EQ(f.Row(), 15);
    EXPECT_EQ(f.LastStatus(), "Not found");
    EXPECT_EQ(f.Shell.Beeps, 1);
    EXPECT_EQ(f.Tab->RecordTable()->NumSelected, 5);

    f.Tab->FindBack(); // called directly: no selection on Shift
    EXPECT_EQ(f.Row(), 15);
    f.Type(*f.Tab, "row 1");
    f.Tab->FindBack();
    EXPECT_EQ(f.Row(), 14);
}

TEST(QuickSearch, TextBeyondAsciiWhileTypingAndAfterReturn)
{
    SearchFixture f;
    f.Tab->SetCurrentPosition(0);
    f.Type(*f.Tab, QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                     "e"));
    f.Tab->FindNext();
    EXPECT_EQ(f.Row(), 42);
    f.Tab->SetCurrentPosition(0);
    f.Tab->EditingFindFinished(); // Return
    f.Tab->FindNext();
    EXPECT_EQ(f.Row(), 42);
    EXPECT_EQ(f.History().value(0), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                      "e"));
}

TEST(QuickSearch, OverlongAndOddTextsAreRefusedWhole)
{
    SearchFixture f;
    const QString longText(5000, QChar('x'));
    f.Type(*f.Tab, longText);
    EXPECT_FALSE(f.Tab->Action(FindNextCommand)->isEnabled()); // Find Next
    EXPECT_STRNE(f.Tab->QuickSearch().TableSearch()->LastError(), "");
    EXPECT_FALSE(f.Tab->QuickSearch().AddStringToSearchHistory(longText, true, 3));
    EXPECT_TRUE(f.History().value(0).isEmpty());

    for (const char* odd : {"\x01\x02\t", "\"unbalanced", "((LEVEL == 1", "TEXT ~ '"})
    {
        f.Type(*f.Tab, QString::fromLatin1(odd));
        f.Tab->FindNext();
        f.Tab->EditingFindFinished();
    }
    f.Type(*f.Tab, "row 7");
    EXPECT_TRUE(f.Tab->Action(FindNextCommand)->isEnabled());
}

TEST(QuickSearch, SelectByCondition)
{
    SearchFixture f;
    f.Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    f.Tab->Action(SelectCommand)->setChecked(true);
    f.Tab->SelectByCond();
    EXPECT_EQ(f.Shell.Boxes.value(0), "W:Search expression is empty");
    EXPECT_FALSE(f.Tab->Action(SelectCommand)->isChecked());

    f.Type(*f.Tab, "row 1");
    f.Tab->Action(SelectCommand)->setChecked(true);
    f.Tab->SelectByCond();
    // row 1, 10..19 and nothing else
    EXPECT_EQ(f.Tab->RecordTable()->NumSelected, 11);
    EXPECT_EQ(f.LastStatus(), "Selected 11 rows");
    f.Tab->Action(SelectCommand)->setChecked(false);
    f.Tab->SelectByCond();
    EXPECT_EQ(f.Tab->RecordTable()->NumSelected, 0);
}

TEST(QuickSearch, FilterTakesTheEditedTextFirst)
{
    SearchFixture f;
    f.Type(*f.Tab, "row 1");
    f.Tab->ToolBars().FindBox()->lineEdit()->setModified(true);
    ASSERT_FALSE(SearchFixture::History().contains("row 1"));
    f.Tab->Action(ApplyFilterCommand)->setChecked(true);
    f.Tab->FilterByCond();
    EXPECT_EQ(SearchFixture::History().value(0), "row 1");
    EXPECT_TRUE(f.Tab->RecordTable()->FilterOn);
    EXPECT_EQ(f.Tab->Marks().ViewRows(), 11); // row 1 and rows 10..19
}

TEST(QuickSearch, TheFindDialogIsReachedThroughTheInterface)
{
    SearchFixture f;
    TabTestPeer::ChangeablePrefs(*f.Tab).SearchMatchCase = false;
    f.Shell.FindDialogCalls.clear(); // the tab's own "tab" calls while it was built
    f.Tab->OpenFindDialog("LEVEL == 1");
    f.Tab->OpenFindDialog(QString());
    EXPECT_EQ(f.Shell.FindDialogCalls, (QStringList{"fill:LEVEL == 1|0", "show", "initial", "show"}));
}

TEST(Pins, PinningTwiceKeepsOnePhrase)
{
    SearchFixture f;
    f.Type(*f.Tab, "row 1");
    TabTestPeer::ChangeablePrefs(*f.Tab).ColorHighlight = 0xFF0000;
    f.Tab->Pins().PinPhrase(1);
    TabTestPeer::ChangeablePrefs(*f.Tab).ColorHighlight = 0x00FF00;
    f.Tab->Pins().PinPhrase(1);
    ASSERT_EQ(f.Tab->Pins().Phrases().size(), 1);
    EXPECT_EQ(f.Tab->Pins().Phrases()[0].Color, QColor(0, 255, 0));
    EXPECT_NE(f.Tab->Pins().Phrases()[0].Expr, nullptr);
    EXPECT_TRUE(f.Tab->Pins().isCurrentFixed());
    // row 1 and rows 10..19 match, and the outline now holds them
    EXPECT_EQ(f.LastStatus(), "11 highlighted rows fixed in outline");
    EXPECT_EQ(f.Tab->Pins().Current(), 0);
    EXPECT_EQ(f.Tab->ToolBars().FindBox()->itemData(0, Qt::BackgroundRole).value<QColor>(),
              QColor(0, 255, 0));

    f.Tab->Pins().PinPhrase(0); // unpin
    EXPECT_TRUE(f.Tab->Pins().Phrases().isEmpty());
    f.Tab->Pins().PinPhrase(0); // not pinned: nothing
    EXPECT_TRUE(f.Tab->Pins().Phrases().isEmpty());
}

TEST(Pins, BlankOrInvalidTextsAreNotPinned)
{
    SearchFixture f;
    f.Type(*f.Tab, "");
    f.Tab->Pins().PinPhrase(1);
    EXPECT_FALSE(f.Tab->Action(PinPhraseCommand)->isChecked());
    f.Tab->ToolBars().FindBox()->setEditText("LEVEL ==");
    f.Tab->QuickSearch().SetMode(1);
    f.Tab->Pins().PinPhrase(1);
    EXPECT_TRUE(f.Tab->Pins().Phrases().isEmpty());
    EXPECT_FALSE(f.Tab->Action(PinPhraseCommand)->isChecked());
}

TEST(Pins, TheMenuDeletesAndReopens)
{
    SearchFixture f;
    const QRgb colours[] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (int i = 0; i < 3; ++i)
    {
        f.Type(*f.Tab, QString("row %1").arg(i + 1));
        TabTestPeer::ChangeablePrefs(*f.Tab).ColorHighlight = colours[i];
        f.Tab->Pins().PinPhrase(1);
    }
    QMenu* menu = f.Tab->ToolBars().PinButton()->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 5); // Clear All, separator, three rows
    auto* row = qobject_cast<QWidgetAction*>(menu->actions()[3]);
    ASSERT_NE(row, nullptr);
    const QList<QPushButton*> buttons = row->defaultWidget()->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[1]->text(), "row 2");
    buttons[0]->click(); // delete the middle phrase
    ASSERT_EQ(f.Tab->Pins().Phrases().size(), 2);
    EXPECT_EQ(f.Tab->Pins().Phrases()[0].Color, QColor(colours[0]));
    EXPECT_EQ(f.Tab->Pins().Phrases()[1].Color, QColor(colours[2]));
    EXPECT_EQ(f.Shell.Menus.size(), 1); // reopened below the button

    // a stale button of an old menu deletes nothing
    f.Tab->Pins().DeleteFixedHighlight(5, true);
    EXPECT_EQ(f.Tab->Pins().Phrases().size(), 2);

    f.Tab->Pins().DeleteFixedHighlight(1, true);
    f.Tab->Pins().DeleteFixedHighlight(0, true); // the last: no reopening
    EXPECT_EQ(f.Shell.Menus.size(), 2);
    menu = f.Tab->ToolBars().PinButton()->menu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "empty");
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
}

TEST(Pins, ActivatingAPhraseMakesItTheSearch)
{
    SearchFixture f;
    for (const char* text : {"row 5", "row 7"})
    {
        f.Type(*f.Tab, text);
        f.Tab->Pins().PinPhrase(1);
    }
    TabTestPeer::Commands(*f.Tab).ClearPinned();
    EXPECT_TRUE(f.Tab->Pins().Phrases().isEmpty());
    for (const char* text : {"row 5", "row 7"})
    {
        f.Type(*f.Tab, text);
        f.Tab->Pins().PinPhrase(1);
    }
    auto* row = qobject_cast<QWidgetAction*>(f.Tab->ToolBars().PinButton()->menu()->actions()[2]);
    row->defaultWidget()->findChildren<QPushButton*>()[1]->click(); // "row 5"
    EXPECT_EQ(f.Tab->QuickSearch().QuickSearchText(), "row 5");
    EXPECT_EQ(f.Tab->Pins().Current(), 0);
    f.Tab->SetCurrentPosition(0);
    f.Tab->FindNext();
    EXPECT_EQ(f.Row(), 5);
}

namespace
{
// A tab shown with its "Find" toolbar, so that the user's clicks reach its
// Pin button.
void showWhole(TabBase& tab)
{
    tab.resize(1600, 500);
    tab.ToolBars().PinButton()->parentWidget()->setVisible(true);
    tab.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&tab));
}

// The user replaces the text of the tab's find box by typing.
void typeOver(TabBase& tab, const QString& text)
{
    QLineEdit* edit = tab.ToolBars().FindLineEdit();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QCoreApplication::processEvents();
}

// The user clicks the Pin button itself, left of its menu arrow.
void clickPin(TabBase& tab)
{
    QToolButton* pin = tab.ToolBars().PinButton();
    ASSERT_TRUE(pin->isVisible());
    QTest::mouseClick(pin, Qt::LeftButton, Qt::NoModifier, QPoint(4, pin->height() / 2));
    QCoreApplication::processEvents();
}

QStringList phrases(const TabBase& tab)
{
    QStringList texts;
    for (const PinnedStruct& pinned : tab.Pins().Phrases())
        texts << pinned.Phrase;
    return texts;
}

// With VANTREL_PIN_SHOTS set to a directory, the find bar as the user sees
// it is saved there as NAME.png, for a look at the Pin button.
void shotOfFindBar(TabBase& tab, const QString& name)
{
    const QByteArray dir = qgetenv("VANTREL_PIN_SHOTS");
    if (dir.isEmpty()) return;
    QToolButton* pin = tab.ToolBars().PinButton();
    QWidget* bar = pin->parentWidget();
    QCoreApplication::processEvents();
    // the box and the Pin button, three times enlarged
    const QImage part = bar->grab(QRect(0, 0, pin->geometry().right() + 30, bar->height())).toImage();
    part.scaled(part.size() * 3).save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png"));
}
} // namespace

// After a pin the button stays pressed for the phrase pinned; a new phrase
// typed after it releases it, so the next click pins again: ten phrases,
// ten clicks, ten pins.
TEST(Pins, EveryClickOnPinPinsTheTypedPhrase)
{
    SearchFixture f;
    showWhole(*f.Tab);
    QAction* pin = f.Tab->Action(PinPhraseCommand);
    QStringList expected;
    for (int i = 1; i <= 10; ++i)
    {
        SCOPED_TRACE(i);
        const QString text = QString("row %1").arg(20 + i);
        typeOver(*f.Tab, text);
        EXPECT_FALSE(pin->isChecked());
        clickPin(*f.Tab);
        expected << text;
        ASSERT_EQ(phrases(*f.Tab), expected);
        EXPECT_TRUE(pin->isChecked());
        EXPECT_TRUE(f.Tab->ToolBars().PinButton()->isChecked());
        if (i <= 3) shotOfFindBar(*f.Tab, QString("pin%1").arg(i));
    }
}

// Pin, edit, pin; an edit back to a pinned text presses the button, and the
// click then unpins it.
TEST(Pins, AClickUnpinsAPinnedTextAndPinsAnyOther)
{
    SearchFixture f;
    showWhole(*f.Tab);
    QAction* pin = f.Tab->Action(PinPhraseCommand);
    QLineEdit* edit = f.Tab->ToolBars().FindLineEdit();

    typeOver(*f.Tab, "row 5");
    clickPin(*f.Tab);
    EXPECT_EQ(phrases(*f.Tab), QStringList{"row 5"});
    EXPECT_TRUE(pin->isChecked());

    QTest::keyClicks(edit, "1"); // "row 51"
    EXPECT_FALSE(pin->isChecked());
    clickPin(*f.Tab);
    EXPECT_EQ(phrases(*f.Tab), (QStringList{"row 5", "row 51"}));
    EXPECT_TRUE(pin->isChecked());

    QTest::keyClick(edit, Qt::Key_Backspace); // "row 5" again
    EXPECT_TRUE(pin->isChecked());
    clickPin(*f.Tab);
    EXPECT_EQ(phrases(*f.Tab), QStringList{"row 51"});
    EXPECT_FALSE(pin->isChecked());

    typeOver(*f.Tab, "row 51");
    EXPECT_TRUE(pin->isChecked());
    clickPin(*f.Tab);
    EXPECT_TRUE(phrases(*f.Tab).isEmpty());
    EXPECT_FALSE(pin->isChecked());

    // removing the phrase from the menu, or all of them, releases the button
    typeOver(*f.Tab, "row 52");
    clickPin(*f.Tab);
    EXPECT_TRUE(pin->isChecked());
    f.Tab->Pins().DeleteFixedHighlight(0, false);
    EXPECT_FALSE(pin->isChecked());
    clickPin(*f.Tab);
    EXPECT_TRUE(pin->isChecked());
    TabTestPeer::Commands(*f.Tab).ClearPinned();
    EXPECT_FALSE(pin->isChecked());
}

// A text chosen from the history presses or releases the button at once,
// before any painting.
TEST(Pins, AChoiceFromTheHistorySetsTheButton)
{
    SearchFixture f;
    showWhole(*f.Tab);
    QAction* pin = f.Tab->Action(PinPhraseCommand);
    QComboBox* box = f.Tab->ToolBars().FindBox();
    typeOver(*f.Tab, "row 7");
    clickPin(*f.Tab);
    typeOver(*f.Tab, "row 8");
    QTest::keyClick(f.Tab->ToolBars().FindLineEdit(), Qt::Key_Return); // recorded in the history
    ASSERT_EQ(f.Items(*f.Tab), (QStringList{"row 8", "row 7"}));
    EXPECT_FALSE(pin->isChecked());
    box->setCurrentIndex(1);
    EXPECT_TRUE(pin->isChecked());
    box->setCurrentIndex(0);
    EXPECT_FALSE(pin->isChecked());
    box->setCurrentIndex(1);
    clickPin(*f.Tab); // unpins "row 7"
    EXPECT_TRUE(phrases(*f.Tab).isEmpty());
}

// Each tab's button says whether its own box's text is one of its own
// phrases, whatever state the button was left in while the tab was behind
// another.
TEST(Pins, ASwitchOfTabSetsItsButton)
{
    ScriptedShell shell;
    PrefGlobal::SearchHistory = {SearchHistStruct()};
    auto host = std::make_unique<DockHost>();
    host->setGeometry(10, 10, 1600, 500);
    host->show();
    auto showFindBar = [](TabBase& tab) { tab.ToolBars().PinButton()->parentWidget()->setVisible(true); };
    auto* first = new TabTable(searchTable(), nullptr, nullptr);
    first->PostConstruct();
    host->AddTearOffDock(Qt::LeftDockWidgetArea, first, 0);
    auto* second = new TabTable(searchTable(), nullptr, nullptr);
    second->PostConstruct();
    host->TabifyTearOffDock(first, second);
    showFindBar(*first);
    showFindBar(*second);
    flushEvents();

    host->SetTabActive(first, false);
    typeOver(*first, "row 3");
    clickPin(*first);
    EXPECT_EQ(phrases(*first), QStringList{"row 3"});

    host->SetTabActive(second, false);
    typeOver(*second, "row 3");
    EXPECT_FALSE(second->Action(PinPhraseCommand)->isChecked()); // pinned in the other tab only
    clickPin(*second);
    EXPECT_EQ(phrases(*second), QStringList{"row 3"});

    // left pressed by some other road while the first tab was behind
    first->Action(PinPhraseCommand)->setChecked(false);
    host->SetTabActive(first, false);
    EXPECT_TRUE(first->Action(PinPhraseCommand)->isChecked());
    clickPin(*first);
    EXPECT_TRUE(phrases(*first).isEmpty());
    second->Action(PinPhraseCommand)->setChecked(false);
    host->SetTabActive(second, false);
    EXPECT_TRUE(second->Action(PinPhraseCommand)->isChecked());
    EXPECT_EQ(phrases(*second), QStringList{"row 3"});
    host.reset();
    flushEvents();
}

// Twelve saved pins, one that no longer compiles and one whose mode the
// search does not take: eleven restored, the colour of the last one kept.
TEST(Pins, RestoringKeepsEveryPhraseThatCompiles)
{
    SearchFixture f;
    TabTestPeer::ChangeablePrefs(*f.Tab).Pinned.clear();
    for (int i = 0; i < 12; ++i)
        TabTestPeer::ChangeablePrefs(*f.Tab).Pinned.append(
            {QString("row %1").arg(i), 0x00100000u * (i + 1), 0, i % 2 == 0});
    TabTestPeer::ChangeablePrefs(*f.Tab).Pinned[3] = {"LEVEL ==", 0x123456, 1, true};
    TabTestPeer::ChangeablePrefs(*f.Tab).Pinned[4] = {"LEVEL == 1", 0x654321, 7, true};
    f.Tab->Pins().RestorePinnedPhrases();
    ASSERT_EQ(f.Tab->Pins().Phrases().size(), 11);
    EXPECT_EQ(f.Tab->Pins().Phrases()[3].Phrase, "LEVEL == 1");
    EXPECT_EQ(f.Tab->Pins().Phrases()[3].Mode, 1);
    EXPECT_EQ(f.Tab->Pins().Phrases()[10].Phrase, "row 11");
    EXPECT_EQ(f.Tab->ViewPrefs().ColorHighlight, 0x00C00000u);
    for (const PinnedStruct& pinned : f.Tab->Pins().Phrases())
        EXPECT_NE(pinned.Expr, nullptr) << pinned.Phrase.toStdString();
    EXPECT_EQ(f.Tab->ToolBars().PinButton()->menu()->actions().size(), 13);
}

// The painter's terms: the conditional highlight while no pinned phrase is
// current, then the matching phrases in pin order.
TEST(Pins, HighlightTermsOfARow)
{
    SearchFixture f;
    f.Type(*f.Tab, "row 5");
    f.Tab->Pins().PinPhrase(1);
    f.Type(*f.Tab, "row");
    f.Tab->Action(HighlightMatchesCommand)->setChecked(true);
    SearchHighliteCalc calc(f.Tab.get());
    calc.PrepareArrayFromRec((*f.Tab->RecordTable())[5], 0);
    ASSERT_EQ(calc.Terms(), 2);
    EXPECT_EQ(calc.TermAt(0).Mode, -2);
    EXPECT_EQ(calc.TermAt(1).Color, f.Tab->Pins().Phrases()[0].Color);
    calc.PrepareArrayFromRec((*f.Tab->RecordTable())[6], 0);
    EXPECT_EQ(calc.Terms(), 1);
    f.Tab->Action(HighlightMatchesCommand)->setChecked(false);
    calc.PrepareArrayFromRec((*f.Tab->RecordTable())[5], 0);
    EXPECT_EQ(calc.Terms(), 1); // the phrase paints whether or not the highlight is on
}

namespace
{
int countOf(TabBase& tab, unsigned code)
{
    int n = 0;
    for (int k = 0; k < tab.History().Model().Operations(); ++k)
        n += tab.History().Model().Operation(k).Code == code;
    return n;
}

int lastOf(TabBase& tab, unsigned code)
{
    for (int k = tab.History().Model().Operations() - 1; k >= 0; --k)
        if (tab.History().Model().Operation(k).Code == code) return k;
    return -1;
}

void repeat(TabBase& tab, unsigned code)
{
    tab.History().SetMenuLine(lastOf(tab, code), -1);
    TabTestPeer::Commands(tab).ReplayInHistory();
}
} // namespace

TEST(Repeat, PinAndUnpinAreRecordedOnceAndRepeat)
{
    SearchFixture f;
    f.Type(*f.Tab, QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                     "e"));
    f.Tab->Pins().PinPhrase(1);
    f.Tab->Pins().PinPhrase(1);
    EXPECT_EQ(countOf(*f.Tab, OP_PIN), 1);
    // the recorded text is the phrase in UTF-8
    EXPECT_EQ(f.Tab->History().Model().Operation(lastOf(*f.Tab, OP_PIN)).Text1,
              QByteArray("Gr\xC3\xBC\xC3\x9F"
                         "e"));
    f.Tab->Pins().PinPhrase(0);
    EXPECT_EQ(countOf(*f.Tab, OP_UNPIN), 1);
    EXPECT_TRUE(f.Tab->Pins().Phrases().isEmpty());

    repeat(*f.Tab, OP_PIN);
    ASSERT_EQ(f.Tab->Pins().Phrases().size(), 1);
    EXPECT_EQ(f.Tab->Pins().Phrases()[0].Phrase, QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                                   "e"));
    repeat(*f.Tab, OP_UNPIN);
    EXPECT_TRUE(f.Tab->Pins().Phrases().isEmpty());
}

TEST(Repeat, SelectionsBookmarksAndFilterByExpression)
{
    SearchFixture f;
    f.Type(*f.Tab, "row 1");
    f.Tab->Action(SelectCommand)->setChecked(true);
    f.Tab->SelectByCond();
    f.Tab->Action(SelectCommand)->setChecked(false);
    f.Tab->SelectByCond();
    EXPECT_EQ(countOf(*f.Tab, OP_SELECT_BY_EXPRESSION), 1);
    EXPECT_EQ(countOf(*f.Tab, OP_CLEAR_SELECTIONS), 1);
    f.Type(*f.Tab, "row 2"); // another expression in the box meanwhile
    repeat(*f.Tab, OP_SELECT_BY_EXPRESSION);
    EXPECT_EQ(f.Tab->RecordTable()->NumSelected, 11);
    repeat(*f.Tab, OP_CLEAR_SELECTIONS);
    EXPECT_EQ(f.Tab->RecordTable()->NumSelected, 0);

    f.Type(*f.Tab, "row 2");
    f.Tab->BookmarkByCond();
    f.Tab->ClearBookmarks();
    EXPECT_EQ(f.Tab->RecordTable()->Bkmarks.Length(), 0);
    f.Type(*f.Tab, "row 5");
    repeat(*f.Tab, OP_BOOKMARK_BY_EXPRESSION);
    EXPECT_EQ(f.Tab->RecordTable()->Bkmarks.Length(), 11);
    f.Tab->ClearBookmarks();

    f.Type(*f.Tab, "TEXT ~ \"row 3\" || TEXT ~ \"row 4\"");
    f.Tab->Action(ApplyFilterCommand)->setCheckable(true);
    f.Tab->Action(ApplyFilterCommand)->setChecked(true);
    f.Tab->FilterByCond();
    ASSERT_TRUE(f.Tab->RecordTable()->FilterOn);
    f.Tab->Action(ApplyFilterCommand)->setChecked(false);
    f.Tab->FilterByCond();
    ASSERT_FALSE(f.Tab->RecordTable()->FilterOn);
    f.Type(*f.Tab, "row 9");
    repeat(*f.Tab, OP_FILTER);
    EXPECT_TRUE(f.Tab->RecordTable()->FilterOn);
    EXPECT_EQ(f.Tab->RecordTable()->Size, 22); // rows 3, 4, 30 to 49
}

// The highlight colour comes from the colour dialog; a cancel changes
// nothing. Switching the highlight off and on gives the HIGHLIGHT jump kind
// back the state it had.
TEST(Pins, HighlightColourAndToggle)
{
    SearchFixture f;
    f.Shell.ColorAnswers << QColor(10, 20, 30) << QColor();
    TabTestPeer::Commands(*f.Tab).PrefChooseColor4Highlight();
    EXPECT_EQ(f.Tab->ViewPrefs().ColorHighlight, QColor(10, 20, 30).rgb() & 0xFFFFFFu);
    TabTestPeer::Commands(*f.Tab).PrefChooseColor4Highlight();
    EXPECT_EQ(f.Tab->ViewPrefs().ColorHighlight, QColor(10, 20, 30).rgb() & 0xFFFFFFu);

    QAction* highlight = f.Tab->Action(HighlightMatchesCommand);
    f.Tab->SetJumpsCheck(JUMP_HIGHLIGHT, true);
    highlight->setChecked(false);
    TabTestPeer::Commands(*f.Tab).HighlightByCond();
    EXPECT_FALSE(f.Tab->ViewPrefs().Jumps[JUMP_HIGHLIGHT]);
    highlight->setChecked(true);
    TabTestPeer::Commands(*f.Tab).HighlightByCond();
    EXPECT_TRUE(f.Tab->ViewPrefs().Jumps[JUMP_HIGHLIGHT]);
    EXPECT_TRUE(f.Tab->Action(ClearHighlightsCommand)->isEnabled()); // "Clear Highlights"
    f.Tab->ClearHighlight();
    EXPECT_FALSE(highlight->isChecked());
    EXPECT_TRUE(f.Tab->ViewPrefs().Jumps[JUMP_HIGHLIGHT]); // left as it was
}
