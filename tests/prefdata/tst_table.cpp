/*
 * Checks how the table settings, held in a PrefTable and a PrefTqTable, become INI text and are
 * read back. loadTable parses a text and has PrefGlobal::LoadTableOnly read it over freshly built
 * tables; compactOf goes the other way, through SaveTableOnly and a flush to a text buffer. The
 * tests either feed the saved text to the loader or write the text by hand to fix what odd input
 * turns into. The flag passed to both directions decides whether the position and the pinned
 * phrases take part.
 */
#include "PrefFixture.h"

namespace
{

// One load fills both halves: the columns, colours, jump flags and pinned phrases land in View,
// the position, times, formats and outline levels in Table.
struct Loaded
{
    PrefTable View;
    PrefTqTable Table;
};

// A list file's INI section (defaults false) or the settings (true), read
// over the defaults as the loader does.
Loaded loadTable(const QByteArray& text, bool defaults = false)
{
    Halvo::IniBuf ini;
    parseIni(ini, text);
    // Both tables start with their constructors' values, so a key missing from the text shows up
    // in a test as the default.
    Loaded loaded;
    PrefGlobal::LoadTableOnly(defaults, ini, loaded.View, loaded.Table);
    return loaded;
}

// The pinned phrases are a separate argument, not taken from view.Pinned; nullptr passes no list.
// A failed flush gives an empty array.
QByteArray compactOf(bool defaults, const PrefTable& view, const PrefTqTable& table,
                     const QList<PinnedStruct>* pinned)
{
    Halvo::IniBuf ini;
    PrefGlobal::SaveTableOnly(defaults, ini, view, table, pinned);
    Halvo::TextBuf out;
    if (!ini.FlushTo(out)) return QByteArray();
    // The QByteArray makes its own copy, up to the first zero byte, so the result does not depend
    // on the local buffer.
    return QByteArray(out.GetBuffer()->Str);
}

// Takes just the first Count entries; what the slots behind them hold has to be checked on its
// own.
std::vector<int> columns(const PrefTable& view)
{
    return std::vector<int>(view.Fields.Field, view.Fields.Field + view.Fields.Count);
}

} // namespace

TEST_F(PrefTest, DefaultsInCompactForm)
{
    const PrefTable view;
    const PrefTqTable table;
    // The whole text is compared, so a changed default, key name or key order needs the same
    // change in the data file.
    EXPECT_EQ(compactOf(true, view, table, nullptr).toStdString(),
              readData("table_defaults_compact.ini").toStdString());
}

TEST_F(PrefTest, ListFilePairRoundTrip)
{
    PrefTable view;
    view.GridMode = 1;
    view.Colorize = true;
    view.ShowPresErrors = false;
    view.PanelHistory = false;
    view.SearchMatchCase = false;
    view.ColorSelect = 0xFF123456;
    view.ColorGraphBg = 0x80FFFFFF;
    view.Fields.Count = 3;
    view.Fields.Field[0] = FIELD_TEXT;
    view.Fields.Field[1] = FIELD_STIME;
    view.Fields.Field[2] = FIELD_NUM2;
    view.Jumps[JUMP_VIEW_ERRORS] = true;
    view.Jumps[JUMP_SELECTIONS] = false;
    view.Outline[JUMP_HIGHLIGHT] = false;
    PrefTqTable table;
    table.CurPossition = 4711;
    table.NormalizeTime = false;
    table.Time0 = 1765532800123456; // microseconds since 1970: beyond 32 bits
    table.Time0Index = 12;
    table.AuxTree.TreeLevel1Field = FIELD_PNAME;
    table.AuxTree.TreeLevel2Field = -1;
    table.Fields.format[FIELD_TIME] = FIELDFORMAT_SECONDS;
    table.Fields.format[FIELD_NUM1] = FIELDFORMAT_HEX;
    // The first phrase holds what could upset an INI line: a semicolon, quotes, an equals sign and
    // a two-byte UTF-8 letter. Its colour is half transparent, so a lost alpha byte would show.
    const QList<PinnedStruct> pinned = {
        {"error; state=\"bad\" \xc3\xa4", QColor::fromRgba(0x80FF0000), 1, true},
        {"plain", QColor(Qt::green), 3, false},
    };

    Halvo::IniBuf ini;
    // The flag must be false here: with true, neither CurPossition nor the pinned sections would
    // be written.
    PrefGlobal::SaveTableOnly(false, ini, view, table, &pinned);
    Halvo::TextBuf out;
    ASSERT_TRUE(ini.FlushTo(out));
    const Loaded back = loadTable(QByteArray(out.GetBuffer()->Str));

    EXPECT_EQ(back.View.GridMode, 1);
    EXPECT_TRUE(back.View.Colorize);
    EXPECT_FALSE(back.View.ShowPresErrors);
    EXPECT_FALSE(back.View.PanelHistory);
    EXPECT_FALSE(back.View.SearchMatchCase);
    EXPECT_EQ(back.View.ColorSelect, 0xFF123456u);
    EXPECT_EQ(back.View.ColorGraphBg, 0x80FFFFFFu);
    EXPECT_EQ(columns(back.View), (std::vector<int>{FIELD_TEXT, FIELD_STIME, FIELD_NUM2}));
    // The default columns have FIELD_TNAME in this slot, so -1 shows that a shorter list does not
    // leave the old tail behind.
    EXPECT_EQ(back.View.Fields.Field[3], -1);
    // Every kind is compared, not just the three set above, so a flag stored under a neighbour's
    // key is noticed too.
    for (int kind = 0; kind < JUMP_Nums; ++kind)
    {
        EXPECT_EQ(back.View.Jumps[kind], view.Jumps[kind]) << kind;
        EXPECT_EQ(back.View.Outline[kind], view.Outline[kind]) << kind;
    }
    EXPECT_EQ(back.Table.CurPossition, 4711);
    EXPECT_FALSE(back.Table.NormalizeTime);
    EXPECT_EQ(back.Table.Time0, 1765532800123456);
    EXPECT_EQ(back.Table.Time0Index, 12);
    EXPECT_EQ(back.Table.AuxTree.TreeLevel1Field, FIELD_PNAME);
    // Level 2 is FIELD_TQNAME by default; -1 comes back only because "no field" is written as an
    // empty key instead of being left out.
    EXPECT_EQ(back.Table.AuxTree.TreeLevel2Field, -1);
    for (int field = 0; field < FIELD_Nums; ++field)
        EXPECT_EQ(back.Table.Fields.format[field], table.Fields.format[field]) << field;
    ASSERT_EQ(back.View.Pinned.size(), 2);
    EXPECT_EQ(back.View.Pinned[0].Phrase, pinned[0].Phrase);
    EXPECT_EQ(back.View.Pinned[0].Color, 0x80FF0000u);
    EXPECT_EQ(back.View.Pinned[0].Mode, 1);
    EXPECT_TRUE(back.View.Pinned[0].MatchCase);
    EXPECT_EQ(back.View.Pinned[1].Phrase, "plain");
    EXPECT_EQ(back.View.Pinned[1].Color, QColor(Qt::green).rgba());
    EXPECT_FALSE(back.View.Pinned[1].MatchCase);
}

TEST_F(PrefTest, DefaultsNeitherReadNorWriteTheDocumentsOwnValues)
{
    PrefTqTable table;
    table.CurPossition = 9;
    const QList<PinnedStruct> pinned = {{"x", QColor(Qt::red), 0, false}};
    // A position and a phrase are handed in on purpose: the flag alone must keep them out of the
    // text.
    const QByteArray text = compactOf(true, PrefTable(), table, &pinned);
    EXPECT_FALSE(text.contains("CurPossition"));
    EXPECT_FALSE(text.contains("Pinned"));
    const Loaded loaded = loadTable("[TqTable]\nCurPossition=5\n[Pinned0]\nphrase=x\n", true);
    EXPECT_EQ(loaded.Table.CurPossition, -1);
    EXPECT_EQ(loaded.View.Pinned.size(), 0);
}

TEST_F(PrefTest, ColumnSequenceCases)
{
    QByteArray many = "[Columns.Sequence]\n";
    // With FIELD_Nums at 25, the last five of the 30 lines name fields 0 to 4 again. Repeats are
    // allowed, so it is the limit that drops them.
    for (int i = 0; i < 30; ++i)
        many += QByteArray(enumTable_FIELD[i % FIELD_Nums].Key) + "\n";
    std::vector<int> firstTwentyFive;
    for (int i = 0; i < FIELD_Nums; ++i)
        firstTwentyFive.push_back(i);
    struct Case
    {
        const char* name;
        QByteArray text;
        std::vector<int> expected;
    };
    // Names match by exact case: if "text" counted as well as "TEXT", the third case would give
    // FIELD_TEXT twice, since the loader keeps repeats. An empty section differs from a missing
    // one, which leaves the seven default columns.
    const Case cases[] = {
        {"no section: the default columns",
         "[TabTable]\nGrid=1\n",
         {FIELD_TIME, FIELD_SEQ, FIELD_PNAME, FIELD_TNAME, FIELD_LEVEL, FIELD_TQNAME, FIELD_TEXT}},
        {"an empty section: no column", "[Columns.Sequence]\n[TabTable]\n", {}},
        {"unknown names and None are dropped",
         "[Columns.Sequence]\nTIME\nBOGUS\nNone\nINCORRECT VALUE\ntext\nTEXT\n",
         {FIELD_TIME, FIELD_TEXT}},
        {"a repeated field stays repeated", "[Columns.Sequence]\nTIME\nTIME\n", {FIELD_TIME, FIELD_TIME}},
        {"keys of key lines count too", "[Columns.Sequence]\nSEQ=whatever\n; TIME\n", {FIELD_SEQ}},
        {"at most 25 columns", many, firstTwentyFive},
    };
    for (const Case& c : cases)
        EXPECT_EQ(columns(loadTable(c.text).View), c.expected) << c.name;
}

TEST_F(PrefTest, SavedSequencesReadBackAsSaved)
{
    PrefTable view;
    // No columns must still be saved as an empty section; without the header the next load would
    // bring the default columns back.
    view.Fields.Count = 0;
    EXPECT_TRUE(columns(loadTable(compactOf(false, view, PrefTqTable(), nullptr)).View).empty());

    view.Fields.Count = 4;
    // The second TIME is merged on saving, -1 is written as None and 40, which is no field, as
    // INCORRECT VALUE. The loader drops the last two, so four entries come back as one.
    const int fields[] = {FIELD_TIME, FIELD_TIME, -1, 40};
    std::copy(std::begin(fields), std::end(fields), view.Fields.Field);
    const QByteArray text = compactOf(false, view, PrefTqTable(), nullptr);
    EXPECT_TRUE(text.contains("[Columns.Sequence]\nTIME\nNone\nINCORRECT VALUE\n")) << text.toStdString();
    EXPECT_EQ(columns(loadTable(text).View), std::vector<int>{FIELD_TIME});
}

TEST_F(PrefTest, FormatAndOutlineFieldCases)
{
    // Covers both edges of the format numbers: 13 is still taken, while 14 and -3 end as
    // FIELDFORMAT_INT. 0x2 shows that hexadecimal spelling is read.
    const Loaded loaded = loadTable("[Columns.Formats]\nTEXT=5\nSEQ=0\nPID=14\nLINE=-3\nETIME=13\nTID=0x2\n"
                                    "NUM1=junk\n[TqTable]\nTreeLevel1Field=None\nTreeLevel2Field=\n");
    EXPECT_EQ(loaded.Table.Fields.format[FIELD_TEXT], FIELDFORMAT_STR);
    EXPECT_EQ(loaded.Table.Fields.format[FIELD_SEQ], FIELDFORMAT_INT);
    EXPECT_EQ(loaded.Table.Fields.format[FIELD_PID], FIELDFORMAT_INT);
    EXPECT_EQ(loaded.Table.Fields.format[FIELD_LINE], FIELDFORMAT_INT);
    EXPECT_EQ(loaded.Table.Fields.format[FIELD_ETIME], FIELDFORMAT_DECIMAL6);
    EXPECT_EQ(loaded.Table.Fields.format[FIELD_TID], FIELDFORMAT_HEX);
    EXPECT_EQ(loaded.Table.Fields.format[FIELD_NUM1], FIELDFORMAT_INT); // not a number: the default
    EXPECT_EQ(loaded.Table.Fields.format[FIELD_STIME], FIELDFORMAT_MILLISECONDS);
    EXPECT_EQ(loaded.Table.AuxTree.TreeLevel1Field, -1);
    EXPECT_EQ(loaded.Table.AuxTree.TreeLevel2Field, -1);
    const QByteArray saved = compactOf(true, loaded.View, loaded.Table, nullptr);
    EXPECT_TRUE(saved.contains("TreeLevel1Field=\nTreeLevel2Field=\n")) << saved.toStdString();

    // An unknown name, here one in the wrong case, gives -1, whereas the missing level 2 key
    // leaves its default.
    const Loaded unknown = loadTable("[TqTable]\nTreeLevel1Field=tname\n");
    EXPECT_EQ(unknown.Table.AuxTree.TreeLevel1Field, -1);
    EXPECT_EQ(unknown.Table.AuxTree.TreeLevel2Field, FIELD_TQNAME);
}

TEST_F(PrefTest, TheIconKeyWinsAndGridIsRangeChecked)
{
    // Two keys stand for the one ShowPresErrors field. They disagree here, and
    // GlobalShowIconOnGraph decides; saving then writes the same value under both.
    const Loaded both = loadTable("[TabTable]\nShowPresErrors=1\nGlobalShowIconOnGraph=0\nGrid=7\n");
    EXPECT_FALSE(both.View.ShowPresErrors);
    EXPECT_EQ(both.View.GridMode, 3);
    EXPECT_TRUE(Warnings.Holds("out of range")) << Warnings.Lines.join("\n").toStdString();
    const QByteArray saved = compactOf(true, both.View, both.Table, nullptr);
    EXPECT_TRUE(saved.contains("ShowPresErrors=0\n"));
    EXPECT_TRUE(saved.contains("GlobalShowIconOnGraph=0\n"));
}

TEST_F(PrefTest, PinnedSectionCases)
{
    QByteArray eleven;
    for (int i = 0; i < 11; ++i)
        eleven += "[Pinned" + QByteArray::number(i) + "]\nphrase=p" + QByteArray::number(i) + "\n";
    struct Case
    {
        const char* name;
        QByteArray text;
        int count;
    };
    // Sections are read from number 0 upwards until one is missing or has no phrase. In the gap
    // case Pinned3 is never reached, so the count is 2; eleven sections prove that a two-digit
    // number is found too.
    const Case cases[] = {
        {"eleven sections: eleven phrases", eleven, 11},
        {"a gap ends the list", "[Pinned0]\nphrase=a\n[Pinned1]\nphrase=b\n[Pinned3]\nphrase=d\n", 2},
        {"a section without phrase ends it",
         "[Pinned0]\nphrase=a\n[Pinned1]\ncolor=0x1\n[Pinned2]\nphrase=c\n", 1},
        {"an empty phrase ends it", "[Pinned0]\nphrase=\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadTable(c.text).View.Pinned.size(), c.count) << c.name;

    // A phrase runs to the end of its line, even past a blank and a semicolon. A mode that is no
    // number becomes 0, and a case value of 2 counts as true.
    const Loaded loaded = loadTable("[Pinned0]\nphrase=a;b ; c\ncolor=0xFF00FF00\nmode=junk\ncase=2\n");
    ASSERT_EQ(loaded.View.Pinned.size(), 1);
    EXPECT_EQ(loaded.View.Pinned[0].Phrase, "a;b ; c");
    EXPECT_EQ(loaded.View.Pinned[0].Color, 0xFF00FF00u);
    EXPECT_EQ(loaded.View.Pinned[0].Mode, 0);
    EXPECT_TRUE(loaded.View.Pinned[0].MatchCase);
}

// A list file keeps every phrase: twelve go out and twelve come back, and
// a later save of fewer leaves no stale section behind to be read back.
TEST_F(PrefTest, TwelvePinnedPhrasesRoundTrip)
{
    QList<PinnedStruct> pinned;
    for (int i = 0; i < 12; ++i)
        pinned.append(
            {QString("phrase %1 \u00e9").arg(i), QColor::fromRgb(0x10 * i, 0, 0), i % 2, i % 3 == 0});
    Halvo::IniBuf ini;
    PrefGlobal::SaveTableOnly(false, ini, PrefTable(), PrefTqTable(), &pinned);
    pinned.erase(pinned.begin() + 3, pinned.end());
    // Saves into the same IniBuf again. If sections 3 to 11 of the first save stayed, they would
    // follow on without a gap and the loader would return twelve phrases.
    PrefGlobal::SaveTableOnly(false, ini, PrefTable(), PrefTqTable(), &pinned);
    Halvo::TextBuf out;
    ASSERT_TRUE(ini.FlushTo(out));
    const QByteArray three(out.GetBuffer()->Str);
    EXPECT_EQ(loadTable(three).View.Pinned.size(), 3);

    pinned.clear();
    // The list was cut to three above, so it is built anew. Red goes up to 0x10 * 11 = 176, within
    // a colour byte, and mode and case change at different steps, so a mixed-up entry shows.
    for (int i = 0; i < 12; ++i)
        pinned.append(
            {QString("phrase %1 \u00e9").arg(i), QColor::fromRgb(0x10 * i, 0, 0), i % 2, i % 3 == 0});
    const Loaded back = loadTable(compactOf(false, PrefTable(), PrefTqTable(), &pinned));
    ASSERT_EQ(back.View.Pinned.size(), 12);
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(back.View.Pinned[i].Phrase, pinned[i].Phrase) << i;
        EXPECT_EQ(back.View.Pinned[i].Color, pinned[i].Color.rgba()) << i;
        EXPECT_EQ(back.View.Pinned[i].Mode, pinned[i].Mode) << i;
        EXPECT_EQ(back.View.Pinned[i].MatchCase, pinned[i].MatchCase) << i;
    }
}

TEST_F(PrefTest, ColoursAreUnsigned32Bit)
{
    // The first two values lie above the signed 32-bit range, in hexadecimal and in decimal. The
    // third needs 33 bits and leaves the default, while -1 wraps to all bits set.
    const Loaded loaded = loadTable("[TabTable]\nColorSelect=0xFFFFFF66\nColorBookmark=4294967295\n"
                                    "ColorHighlight=0x1FFFFFFFF\nColorGraphBg=-1\n");
    EXPECT_EQ(loaded.View.ColorSelect, 0xFFFFFF66u);
    EXPECT_EQ(loaded.View.ColorBookmark, 0xFFFFFFFFu);
    EXPECT_EQ(loaded.View.ColorHighlight, 0x0000B4B4u); // beyond 32 bits: not taken
    EXPECT_EQ(loaded.View.ColorGraphBg, 0xFFFFFFFFu);
}
