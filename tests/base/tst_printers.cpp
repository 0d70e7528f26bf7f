// The printers every test program gets (tests/common/QtPrinters.h): a failed
// comparison of Qt's texts and the engine's strings shows quoted text.
#include "spath.h"
#include "str.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::PrintToString;

// Rows are printed while the table is built, so the loop only compares finished strings, and
// EXPECT_EQ lets the remaining rows run after a mismatch.
TEST(Printers, QtTextsAreQuoted)
{
    struct Case
    {
        std::string Printed;
        std::string Expected;
    };
    // Raw literals keep backslashes as they stand, so a newline byte in the input is expected as a
    // backslash and an n. The bytes c3 a9 stay a readable letter in a QString but become \xc3\xa9
    // in a QByteArray, whose length 7 counts the bytes without the terminator.
    const Case cases[] = {
        {PrintToString(QString("plain")), R"("plain")"},
        {PrintToString(QString()), R"("")"},
        {PrintToString(QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac")), "\"caf\xc3\xa9 \xe2\x82\xac\""},
        {PrintToString(QString("q\"b\\n\nt\tr\r\x01\x7f")), R"("q\"b\\n\nt\tr\r\x01\x7f")"},
        {PrintToString(QChar('x')), R"("x")"},
        {PrintToString(QStringList{"a", "b c"}), R"({ "a", "b c" })"},
        {PrintToString(QStringList()), "{}"},
        {PrintToString(QList<QString>{"a"}), R"({ "a" })"},
        {PrintToString(std::vector<QString>{"a", "b"}), R"({ "a", "b" })"},
        {PrintToString(QByteArray("ab\"\n\x01\xc3\xa9", 7)), R"("ab\"\n\x01\xc3\xa9")"},
        {PrintToString(QByteArray()), R"("")"},
        {PrintToString(QVariant(QString("abc"))), R"(QVariant(QString, "abc"))"},
        {PrintToString(QVariant(3)), "QVariant(int, 3)"},
        {PrintToString(QVariant()), "QVariant(Invalid)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Printed, c.Expected);
}

TEST(Printers, EngineStringsAreQuoted)
{
    Halvo::AutoStr automatic("auto \"x\"");
    EXPECT_EQ(PrintToString(automatic), R"("auto \"x\"")");
    // The printer is chosen by static type, so the base reference has to give the same text as the
    // derived object.
    EXPECT_EQ(PrintToString(static_cast<const Halvo::StrBase&>(automatic)), R"("auto \"x\"")");
    // No quotes here, unlike the null QString above, which prints as an empty quoted text.
    EXPECT_EQ(PrintToString(Halvo::StrBase()), "NULL");

    Halvo::SPath path("/tmp/a b.tq");
    EXPECT_EQ(PrintToString(path), R"("/tmp/a b.tq")");

    Halvo::StrDyn* dynamic = Halvo::StrDyn::Create(16);
    dynamic->Copy("dyn\t\xff");
    // Dereferenced because googletest would print a plain pointer as an address.
    EXPECT_EQ(PrintToString(*dynamic), R"("dyn\t\xff")");
    Halvo::StrDyn::Release(dynamic);
}
