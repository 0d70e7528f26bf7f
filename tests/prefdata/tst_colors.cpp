/*
 * Checks how the settings store loads, repairs, saves and hands out the colour scheme, along with
 * its text-centring, image-to-RTF and compare-program helpers. The scheme tests write a settings
 * file or start without one, load it into the static state of PrefGlobal, and compare the
 * resulting list with the built-in default table. Since that state outlives a load, a test that
 * loads more than once resets it in between.
 */
#include "PrefFixture.h"

#include <QImage>

namespace
{

// Compares at 8 bits a channel, alpha included, because QColor's own equality also looks at the
// colour spec and the 16-bit components.
QList<QRgb> schemeOf(const QList<QColor>& colors)
{
    QList<QRgb> rgb;
    for (const QColor& color : colors)
        rgb << color.rgba();
    return rgb;
}

// The range is half open: defaults(3, 5) gives entries 3 and 4, the ones that fill a list of three
// up to five.
QList<QRgb> defaults(int from, int to)
{
    QList<QRgb> rgb;
    for (int i = from; i < to; ++i)
        rgb << PrefGlobal::AuxTreeDefColors[i];
    return rgb;
}

} // namespace

TEST_F(PrefTest, ColourSchemeRepair)
{
    struct Case
    {
        const char* name;
        QByteArray section;
        QList<QRgb> expected;
        const char* warning; // the count the warning names, or null
    };
    const QList<QRgb> three = {0xFF010203, 0xFFFFFFFF, 0xFF00FF00};
    QList<QRgb> seven;
    QByteArray sevenText = "[ColorScheme]\n";
    // The keys are decimal and the values hexadecimal without alpha: i = 3 writes "3=0x13" and
    // expects the opaque 0xFF000013.
    for (int i = 0; i < 7; ++i)
    {
        seven << (0xFF000010u + static_cast<QRgb>(i));
        sevenText += QByteArray::number(i) + "=0x" + QByteArray::number(0x10 + i, 16) + "\n";
    }
    // Missing places are filled from the same index of the default table, not from its start. In
    // the bad value case only index 0 survives, so the valid colour at 2 is dropped and defaults 1
    // to 4 follow.
    const Case cases[] = {
        {"three colours are topped up to five", "[ColorScheme]\n0=0x010203\n1=0xFFFFFFFF\n2=0xFF00FF00\n",
         three + defaults(3, 5), "(3)"},
        {"a first colour of 0 is an empty scheme", "[ColorScheme]\n0=0\n1=0x123456\n", defaults(0, 21),
         nullptr},
        {"no section: the full default scheme", "[Global]\n", defaults(0, 21), nullptr},
        {"a bad value ends the list", "[ColorScheme]\n0=0x010203\n1=red\n2=0x00FF00\n",
         QList<QRgb>{0xFF010203} + defaults(1, 5), "(1)"},
        {"seven colours stay seven", sevenText, seven, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The sink gathers lines across loads, so an earlier case's warning would otherwise fail a
        // case that expects none.
        Warnings.Lines.clear();
        LoadWith(c.section);
        EXPECT_EQ(schemeOf(PrefGlobal::ColorsList), c.expected);
        EXPECT_EQ(PrefGlobal::ColorsInSchemeAmount, c.expected.size());
        if (c.warning)
            EXPECT_TRUE(
                Warnings.Holds(QString("Number of colors in the colors scheme is too small ") + c.warning))
                << Warnings.Lines.join("\n").toStdString();
        else
            EXPECT_FALSE(Warnings.Holds("too small"));
        PrefGlobal::Reset();
    }
}

TEST_F(PrefTest, ShortenedSchemeStaysShortAfterRestart)
{
    PrefGlobal::Load();
    ASSERT_EQ(PrefGlobal::ColorsList.size(), 21);
    while (PrefGlobal::ColorsList.size() > 8)
        PrefGlobal::ColorsList.removeLast();
    PrefGlobal::CheckColorListPolicy(8);
    PrefGlobal::Save();
    // The leading line break ties the match to key 8 itself; without it "18=0x" would match too.
    EXPECT_FALSE(readFile(AppIni()).contains("\n8=0x"));
    PrefGlobal::Reset();
    PrefGlobal::Load();
    EXPECT_EQ(schemeOf(PrefGlobal::ColorsList), defaults(0, 8));
}

TEST_F(PrefTest, SelectColourWrapsAndGuardsTheEmptyList)
{
    PrefGlobal::Load();
    EXPECT_EQ(PrefGlobal::GetSelectColor(-1), QColor(Qt::white));
    // With 21 colours loaded, 22 wraps to 22 - 21 = 1, while 20 is the last index that needs no
    // wrap.
    EXPECT_EQ(PrefGlobal::GetSelectColor(22).rgba(), PrefGlobal::AuxTreeDefColors[1]);
    EXPECT_EQ(PrefGlobal::GetSelectColor(20).rgba(), PrefGlobal::AuxTreeDefColors[20]);
    // An empty list leaves no size to wrap by, so the answer is white, as for a negative index.
    PrefGlobal::ColorsList.clear();
    EXPECT_EQ(PrefGlobal::GetSelectColor(3), QColor(Qt::white));
}

TEST_F(PrefTest, CenterJustifiedCases)
{
    struct Case
    {
        const char* text;
        int width;
        bool truncate;
        const char* expected;
    };
    // An odd remainder goes to the right: "ab" in 7 leaves 5 fill characters, 2 before and 3
    // after. Text wider than the field is cut only when truncate is set, and a negative width then
    // gives an empty string.
    const Case cases[] = {
        {"ab", 7, false, "--ab---"},    {"ab", 6, true, "--ab--"}, {"abcdef", 3, true, "abc"},
        {"abcdef", 3, false, "abcdef"}, {"abc", 3, true, "abc"},   {"", 2, false, "--"},
        {"abc", -1, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrefGlobal::CenterJustified(c.text, c.width, '-', c.truncate), c.expected)
            << c.text << " " << c.width;
}

TEST_F(PrefTest, RtfBufferIsThePngInHexDigits)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    image.setPixel(2, 1, qRgb(200, 100, 50));
    const QByteArray hex = PrefGlobal::GetLoadRtfBuffer(image);
    EXPECT_TRUE(hex.startsWith("89504e470d0a1a0a")) << hex.left(16).toStdString();
    // fromHex takes either case, so the round trip below would not notice upper-case digits.
    EXPECT_EQ(hex, hex.toLower());
    const QImage back = QImage::fromData(QByteArray::fromHex(hex), "PNG");
    ASSERT_FALSE(back.isNull());
    // PNG is lossless, so exact equality holds; the one odd pixel sits off the diagonal to reveal
    // swapped axes or rows.
    EXPECT_EQ(back.pixel(2, 1), qRgb(200, 100, 50));
    EXPECT_EQ(back.pixel(0, 0), qRgb(10, 20, 30));
}

TEST_F(PrefTest, CompareProgramMessages)
{
    PrefGlobal::Load();
    PrefGlobal::CompareProgrammNotStartedUserMessage();
    PrefGlobal::CompareProgramm = "kdiff3";
    PrefGlobal::CompareProgrammNotStartedUserMessage();
    EXPECT_EQ(Messages.SystemLog,
              (QStringList{"External diff program is not set", "Diff execution error:\nkdiff3"}));
    EXPECT_EQ(Messages.Boxes,
              (QStringList{"W:External diff program is not set", "W:Diff execution error:\nkdiff3"}));
}

TEST_F(PrefTest, ColourConstantsAreTheNamedColours)
{
    // The constants are stored as 8-bit RGB numbers; they must stay the
    // colours the views were drawn with, at the 8 bits a view draws.
    EXPECT_EQ(PrefGlobal::TabTableCurrentPositionOnSliderColor, QColor(Qt::blue));
    EXPECT_EQ(PrefGlobal::GraphMeasColor, QColor(Qt::red));
    // lighter() works through HSV and can leave 16-bit components that an 8-bit constant cannot
    // hold, hence the comparison by rgba().
    EXPECT_EQ(PrefGlobal::SystemLogPlainTextLineColor.rgba(), QColor(Qt::yellow).lighter(160).rgba());
    EXPECT_EQ(PrefGlobal::GraphSliderBackgroundColor.rgba(), QColor(Qt::darkGray).lighter(170).rgba());
    EXPECT_EQ(PrefGlobal::TabTableGridLineColor.rgba(), qRgba(200, 200, 200, 220));
}
