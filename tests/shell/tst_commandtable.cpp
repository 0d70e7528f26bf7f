// The command table as data: a text dump of every row compared in one
// assertion with the reviewed listing in data/command_table.txt.
#include "ComActionId.h"
#include "Resources.h"

#include <QFile>
#include <QKeySequence>
#include <QMetaEnum>
#include <QStringList>

#include <gtest/gtest.h>

namespace
{

// One field holds three cases: 0 is no shortcut, values up to ComActionLastStandardKey are numbers
// of QKeySequence::StandardKey, and larger ones are key combinations. Ctrl+S, 0x04000053, prints
// as "key 0x04000053 Ctrl+S". PortableText keeps the dump the same on every platform and in every
// language.
QString keyText(int32_t key)
{
    if (key == 0) return "-";
    if (key <= ComActionLastStandardKey)
    {
        const QMetaEnum names = QMetaEnum::fromType<QKeySequence::StandardKey>();
        return QString("std %1 %2").arg(key).arg(names.valueToKey(key));
    }
    return QString("key 0x%1 %2")
        .arg(key, 8, 16, QChar('0'))
        .arg(QKeySequence(key).toString(QKeySequence::PortableText));
}

QString orDash(const char* name)
{
    return name ? QString::fromUtf8(name) : QString("-");
}

// The tip without its shortcut part: the status tip, or the menu text when
// there is none, without the mnemonic marks.
QString tipText(const ComActionData& row)
{
    // A row with neither text gives an empty tip, as fromUtf8 turns a null pointer into an empty
    // string. A menu text "&Open" without a status tip gives "Open".
    QString tip = QString::fromUtf8(row.statusTip ? row.statusTip : row.text);
    return tip.remove('&');
}

QString rowLine(int id, const ComActionData& row)
{
    // arg() fills the lowest numbered marker left, so the calls must stay in the order of the
    // columns. The listing depends on this exact layout, blanks and quotes included.
    return QString("%1 | \"%2\" | scope %3 | %4 | %5 | %6 | %7 | \"%8\"")
        .arg(id)
        .arg(QString::fromUtf8(row.text))
        .arg(row.scope)
        .arg(row.checkable ? "chk" : "-")
        .arg(keyText(row.key))
        .arg(orDash(row.icon))
        .arg(orDash(row.disabledIcon))
        .arg(tipText(row));
}

// A file that can't be read gives an empty list, which the caller's check of the row count
// reports. Skipping empty parts keeps the final line break from counting as a row.
QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(CommandTable, RowsMatchTheReviewedListing)
{
    // The table and the listing must both have 140 rows, so a new command needs a new line in the
    // listing and a change to both numbers.
    ASSERT_EQ(Resources::ComActionTableSize, 140);
    QStringList dump;
    for (int id = 0; id < Resources::ComActionTableSize; ++id)
        dump << rowLine(id, Resources::ComActionTable[id]);
    const QStringList expected = readLines(VANTREL_TEST_DATA "/command_table.txt");
    ASSERT_EQ(expected.size(), 140);
    // Joined into one string each, the two texts are compared at once, and the test library prints
    // the differing lines instead of stopping at the first.
    EXPECT_EQ(dump.join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST(CommandTable, LastRowIsEmptyAndRowTenKeepsItsBlanks)
{
    const ComActionData& last = Resources::ComActionTable[139];
    EXPECT_EQ(last.text, nullptr);
    EXPECT_EQ(last.icon, nullptr);
    EXPECT_EQ(last.scope, 0u);
    EXPECT_EQ(last.key, 0);
    const std::string menuF10 = "Show Main Menu" + std::string(20, ' ') + "F10";
    EXPECT_EQ(Resources::ComActionTable[ShowMainMenuCommand].text, menuF10);
}
