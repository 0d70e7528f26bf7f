/*
 * Drives the connection dialog and the sessions dialog through their own widgets and compares the
 * result with the settings held in PrefGlobal. An edited text passes from the combo box into the
 * history list, and from there through Save into the ini file and back through Load. The lists are
 * static and shared by the tests, so a test sets the list it depends on before it builds a dialog.
 * The sessions dialog is checked for which controls its switches enable and for its table.
 */
#include "OnlineExtendedDialog.h"
#include "OnlineSetupDialog.h"
#include "WindowFixture.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace
{
// Numbers the texts from 0, so ("ip", 3) gives ip0, ip1, ip2. In a history, where the newest comes
// first, a higher number therefore means an older entry.
QStringList numberedTexts(const char* prefix, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << QString::fromLatin1(prefix) + QString::number(i);
    return texts;
}

// Reads the drop-down entries in their order, without the text in the edit line, so the result can
// be compared directly with a stored history.
QStringList entries(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Compares the whole text, including any & of a shortcut, and returns null when no button matches.
QPushButton* button(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Settings in a temporary program directory, loaded as at start-up.
class OnlineDialogs : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        PrefGlobal::Load();
    }
};
} // namespace

TEST_F(OnlineDialogs, EditedTextsGoFirstInTheHistory)
{
    struct Case
    {
        const char* Name;
        QStringList History;
        QString Typed;
        QStringList Expected;
    };
    // Exactly as many entries as the limit allows, so that one more text has to push one out.
    const QStringList full = numberedTexts("e", OnlineSetupDialog::HistoryLimit);
    // With a limit of 20, the last case starts with e0 to e19 and ends with new, e0 to e18: e19 is
    // dropped. A text already present moves to the front instead of appearing twice, "b" and "B"
    // are different entries, and an empty text leaves the list as it was.
    const QList<Case> cases = {
        {"existing", {"a", "b", "c"}, "b", {"b", "a", "c"}},
        {"new", {"a", "b", "c"}, "d", {"d", "a", "b", "c"}},
        {"case counts", {"a", "B"}, "b", {"b", "a", "B"}},
        {"empty", {"a", "b"}, "", {"a", "b"}},
        {"the 21st drops the oldest", full, "new",
         QStringList{"new"} + full.mid(0, OnlineSetupDialog::HistoryLimit - 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Set before the dialog is built, because the box takes its entries from this list; in the
        // empty case a and b can come from nowhere else.
        PrefGlobal::ConnectIpList = c.History;
        OnlineSetupDialog dialog(nullptr);
        dialog.IpBox()->setEditText(c.Typed);
        // setEditText does not emit editingFinished, which a line edit sends on Return or on
        // losing the focus, so the test emits it itself.
        emit dialog.IpBox()->lineEdit()->editingFinished();
        EXPECT_EQ(c.Expected, PrefGlobal::ConnectIpList);
        EXPECT_EQ(c.Expected, entries(dialog.IpBox()));
        if (!c.Typed.isEmpty())
        {
            EXPECT_EQ(0, dialog.IpBox()->currentIndex());
            EXPECT_EQ(c.Typed, dialog.IpBox()->currentText());
        }
    }
}

TEST_F(OnlineDialogs, DeleteInThePopupRemovesTheEntryForGood)
{
    PrefGlobal::ConnectIpList = QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"};
    PrefGlobal::ConnectQueryList = QStringList{"q1", "q2"};
    OnlineSetupDialog dialog(nullptr);
    QAbstractItemView* view = dialog.IpBox()->view();
    // Row 1 is 10.0.0.2. Delete acts on the current row of the view, which need not be on screen
    // because the event is sent to it directly.
    view->setCurrentIndex(dialog.IpBox()->model()->index(1, 0));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_TRUE(QApplication::sendEvent(view, &del));
    EXPECT_EQ((QStringList{"10.0.0.1", "10.0.0.3"}), entries(dialog.IpBox()));
    EXPECT_EQ((QStringList{"10.0.0.1", "10.0.0.3"}), PrefGlobal::ConnectIpList);
    // The two histories are separate: deleting an address leaves the queries alone.
    EXPECT_EQ((QStringList{"q1", "q2"}), PrefGlobal::ConnectQueryList);

    // A key other than Delete must not remove an entry, so two remain.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(view, &other);
    EXPECT_EQ(2, dialog.IpBox()->count());

    PrefGlobal::Save();
    // Emptied in between, so that what is compared below can only have come from the file.
    PrefGlobal::ConnectIpList.clear();
    PrefGlobal::Load();
    EXPECT_EQ((QStringList{"10.0.0.1", "10.0.0.3"}), PrefGlobal::ConnectIpList);
}

TEST_F(OnlineDialogs, ConnectKeepsTheTextsAndSaves)
{
    OnlineSetupDialog dialog(nullptr);
    EXPECT_EQ("Online settings", dialog.windowTitle());
    dialog.IpBox()->setEditText("192.168.1.7:5000");
    dialog.QueryBox()->setEditText(QString::fromUtf8("select * where text = 'Ошибка'"));
    emit dialog.IpBox()->lineEdit()->editingFinished();
    emit dialog.QueryBox()->lineEdit()->editingFinished();
    QPushButton* connectButton = button(&dialog, "Connect");
    ASSERT_TRUE(connectButton);
    EXPECT_EQ(100, connectButton->width());
    connectButton->click();
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    // The chosen texts are static members, so the caller can still read them when the dialog is
    // gone.
    EXPECT_EQ("192.168.1.7:5000", OnlineSetupDialog::Out_Ip);
    EXPECT_EQ(QString::fromUtf8("select * where text = 'Ошибка'"), OnlineSetupDialog::Out_Query);

    // The test does not call Save here. The texts come back from Load only because Connect wrote
    // them itself.
    PrefGlobal::ConnectIpList.clear();
    PrefGlobal::ConnectQueryList.clear();
    PrefGlobal::Load();
    EXPECT_EQ(QStringList{"192.168.1.7:5000"}, PrefGlobal::ConnectIpList);
    EXPECT_EQ(QStringList{OnlineSetupDialog::Out_Query}, PrefGlobal::ConnectQueryList);
}

// At most twenty entries, newest first, are written and read back; a file
// with thousands of entries or empty ones reads as well.
TEST_F(OnlineDialogs, HistoriesSurviveASaveAndLoad)
{
    PrefGlobal::ConnectIpList = numberedTexts("ip", 25);
    PrefGlobal::ConnectQueryList = QStringList{"first; with a semicolon", "second"};
    PrefGlobal::Save();
    QFile ini(App + "/Vantrel.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    ini.close();
    EXPECT_TRUE(text.contains("[ConnectionIp]"));
    EXPECT_TRUE(text.contains("[ConnectionQuery]"));
    // The keys count from 0, so twenty entries end at IP19. The values are written with a small
    // "ip" and the search respects case, so only a key can match.
    EXPECT_TRUE(text.contains("IP19"));
    EXPECT_FALSE(text.contains("IP20"));
    PrefGlobal::Load();
    EXPECT_EQ(numberedTexts("ip", 20), PrefGlobal::ConnectIpList);
    EXPECT_EQ((QStringList{"first; with a semicolon", "second"}), PrefGlobal::ConnectQueryList);

    // One line in three has no value: IP0=h0, IP1=, IP2=h2, IP3=h3, IP4= and so on.
    QByteArray crowded = "[ConnectionIp]\n";
    for (int i = 0; i < 5000; ++i)
        crowded += "IP" + QByteArray::number(i) + "=" +
                   (i % 3 == 1 ? QByteArray() : "h" + QByteArray::number(i)) + "\n";
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(crowded);
    ini.close();
    PrefGlobal::Load();
    // Only an upper bound, so the test does not fix whether skipped empty lines count towards the
    // twenty.
    EXPECT_LE(PrefGlobal::ConnectIpList.size(), 20);
    EXPECT_FALSE(PrefGlobal::ConnectIpList.isEmpty());
    EXPECT_FALSE(PrefGlobal::ConnectIpList.contains(QString()));
    EXPECT_EQ("h0", PrefGlobal::ConnectIpList.value(0));
}

TEST_F(OnlineDialogs, SessionsDialogSwitches)
{
    OnlineExtendedDialog dialog(nullptr);
    EXPECT_EQ("Online sessions", dialog.windowTitle());
    EXPECT_EQ("Offline_group", dialog.OfflineGroup()->objectName());
    EXPECT_FALSE(dialog.OfflineGroup()->isEnabled());
    EXPECT_FALSE(dialog.DateRangeBox()->isEnabled());

    dialog.OnlineCheck()->click();
    EXPECT_TRUE(dialog.OfflineGroup()->isEnabled());
    // click() does nothing on a disabled button, so the check that follows also shows that the
    // mode can be chosen once the group is enabled.
    dialog.SearchModes()->button(OnlineExtendedDialog::DateRangeMode)->click();
    EXPECT_TRUE(dialog.DateRangeBox()->isEnabled());
    dialog.SearchModes()->button(1)->click();
    EXPECT_FALSE(dialog.DateRangeBox()->isEnabled());
    dialog.OnlineCheck()->click();
    EXPECT_FALSE(dialog.OfflineGroup()->isEnabled());

    QTableWidget* table = dialog.SessionTable();
    // Asserted rather than expected, because the loop below dereferences the header items, which
    // would be null for columns that do not exist.
    ASSERT_EQ(10, table->rowCount());
    ASSERT_EQ(5, table->columnCount());
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(OnlineExtendedDialog::SessionTableColumnsNames[column],
                  table->horizontalHeaderItem(column)->text());
    // The loop compares the table only with this list; the literal texts here pin the list itself.
    EXPECT_EQ((QStringList{"IP", "PROTOCOL", "START DATE", "DURATION", "RECORD COUNT"}),
              OnlineExtendedDialog::SessionTableColumnsNames);
    EXPECT_FALSE(table->item(0, 0)->flags() & Qt::ItemIsEditable);
    // Column 2, counted from 0, is START DATE.
    EXPECT_EQ(2, table->horizontalHeader()->sortIndicatorSection());

    // Shown first, since a dialog that was never visible would pass the check after Close as well.
    dialog.show();
    button(&dialog, "Close")->click();
    EXPECT_FALSE(dialog.isVisible());
}
