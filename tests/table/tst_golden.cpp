// The rich copy, its plain-text twin and the TXT and CSV exports of one small
// fixture, compared with the files in tests/table/golden: byte for byte,
// but for the pictures the rich copy embeds, which are compared by their
// pixels (their anti-aliased edges differ by a level between builds and
// Qt's PNG encoder may pack the same pixels in other bytes).
// VANTREL_UPDATE_GOLDEN=1 writes the files anew; a mismatch leaves the bytes
// it got beside the test's working directory as <name>.actual.
#include "ComActionId.h"
#include "DockHost.h"
#include "ScriptedShell.h"
#include "SelFilterFixture.h"
#include "TabPins.h"
#include "TableTextExport.h"
#include "VtlGlobals.h"
#include "temp_dir.h"
#include "TabTestPeer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace selfilter;

namespace
{
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// An RTF text with the hex of each embedded picture taken out, and the
// pictures decoded.
struct RtfParts
{
    QByteArray Text;
    QList<QImage> Pictures;
};
RtfParts splitPictures(const QByteArray& rtf)
{
    RtfParts parts;
    int from = 0;
    for (int at = rtf.indexOf("{\\pict"); at >= 0; at = rtf.indexOf("{\\pict", from))
    {
        const int hex = rtf.indexOf('\n', at) + 1;
        const int end = hex > 0 ? rtf.indexOf('}', hex) : -1;
        if (end < 0) break;
        parts.Text += rtf.mid(from, hex - from) + "<picture>";
        parts.Pictures.append(QImage::fromData(QByteArray::fromHex(rtf.mid(hex, end - hex)), "PNG")
                                  .convertToFormat(QImage::Format_ARGB32));
        from = end;
    }
    parts.Text += rtf.mid(from);
    return parts;
}

// The largest difference of a colour channel between two pictures of one
// size, or -1 when they differ in size or one did not decode.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.isNull() || b.isNull() || a.size() != b.size()) return -1;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int d :
                 {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)})
                largest = std::max(largest, std::abs(d));
        }
    return largest;
}

// Whether an RTF text equals its golden one with the pictures taken out,
// and each picture its golden one within a few levels of every channel.
bool sameRtf(const QByteArray& got, const QByteArray& expected, std::string* why)
{
    constexpr int Levels = 4;
    const RtfParts a = splitPictures(got), b = splitPictures(expected);
    if (a.Text != b.Text)
    {
        *why = "the text differs";
        return false;
    }
    if (a.Pictures.size() != b.Pictures.size())
    {
        *why = "the number of pictures differs";
        return false;
    }
    for (int i = 0; i < a.Pictures.size(); ++i)
    {
        const int difference = largestDifference(a.Pictures[i], b.Pictures[i]);
        if (difference < 0 || difference > Levels)
        {
            *why = "picture " + std::to_string(i) +
                   (difference < 0 ? " differs in size or does not decode"
                                   : " is " + std::to_string(difference) + " levels off");
            return false;
        }
    }
    return true;
}

// The golden file's bytes equal these (RTF: by sameRtf), or the test fails
// and says where the bytes it got are.
void expectGolden(const char* name, const QByteArray& bytes)
{
    const QString golden = QStringLiteral(VANTREL_GOLDEN_DIR "/") + QLatin1String(name);
    if (qEnvironmentVariableIntValue("VANTREL_UPDATE_GOLDEN") == 1) writeBytes(golden, bytes);
    const QByteArray expected = readBytes(golden);
    std::string why = "the bytes differ";
    if (golden.endsWith(QLatin1String(".rtf")) ? sameRtf(bytes, expected, &why) : bytes == expected) return;
    const QString actual = QLatin1String(name) + QLatin1String(".actual");
    writeBytes(actual, bytes);
    ADD_FAILURE() << name << " differs from its golden file: " << why << " (" << expected.size()
                  << " bytes expected, " << bytes.size() << " got); the bytes got are in "
                  << actual.toStdString();
}

// Eight rows of one thread: a nested call with its enter and leave rows, a
// bookmark, an error row, and texts with RTF's and CSV's special characters
// and with letters beyond ASCII.
TqTable* goldenTable()
{
    auto* table = new TqTable("/data/golden.tq", "golden", prefTqTable);
    addRecord(*table, Rec{"start {braces} and \\backslash", 7});
    addRecord(*table, Rec{"enter", 7, 0x2, "Outer"});
    addRecord(*table, Rec{"open socket, \"quoted\"", 7, 0, "Outer"});
    addRecord(*table, Rec{"enter", 7, 0x2, "Inner"});
    addRecord(*table, Rec{"Grüße aus Köln", 7, 0, "Inner"});
    addRecord(*table, Rec{"leave", 7, 0x4, "Inner"});
    addRecord(*table, Rec{"leave", 7, 0x4, "Outer"});
    addRecord(*table, Rec{"\"leading quote; socket closed", 12});
    table->NormalizeTimeOn(ViewIndex(0));
    (*table)[4].Error = TqRecErrors::TidListBroken;
    table->BookmarkSet(2, true);
    table->BookmarkSet(4, true);
    table->SelRangeSet(0, 2, true, 0xFFC0C0);
    table->SelRangeSet(4, 5, true, 0xC0C0FF);
    return table;
}

struct GoldenFixture
{
    ScriptedShell Shell;
    DockHost Main;
    std::unique_ptr<TabTable> Tab;

    GoldenFixture()
    {
        VtlGlobals::LoadPixmaps();
        VtlGlobals::ReleaseCopyInfo();
        PrefGlobal::SearchHistory = {SearchHistStruct()};
        PrefTable prefs = PrefGlobal::ParamsTabTable;
        prefs.Fields.Count = 0;
        for (int field : {FIELD_TIME, FIELD_TID, FIELD_FUNC, FIELD_TEXT})
            prefs.Fields.Field[prefs.Fields.Count++] = field;
        prefs.ExportRowNumbColumn = true;
        prefs.IndentText = true;
        prefs.Colorize = true;
        prefs.ShowPresErrors = true;
        Tab.reset(new TabTable(goldenTable(), &prefs, nullptr));
        Tab->PostConstruct();
        Tab->Action(HighlightMatchesCommand)->setCheckable(true);
        Tab->Action(HighlightMatchesCommand)->setChecked(true);
        // one pinned phrase: its runs colour "socket" in two rows
        Tab->ToolBars().FindBox()->setEditText(QStringLiteral("socket"));
        Tab->FindTextEdited(QStringLiteral("socket"));
        TabTestPeer::ChangeablePrefs(*Tab).ColorHighlight = 0xFFFF00;
        Tab->Pins().PinPhrase(1);
    }
    ~GoldenFixture()
    {
        Tab.reset();
        VtlGlobals::ReleaseCopyInfo();
        VtlGlobals::ReleasePixmaps();
    }
};
} // namespace

TEST(CopyGolden, RichCopyAndItsPlainTextTwin)
{
    GoldenFixture f;
    ASSERT_EQ(f.Tab->Pins().Phrases().size(), 1);
    f.Tab->RowsCopyAll();
    const QMimeData& data = *QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    expectGolden("copy.rtf", data.data(QStringLiteral("text/rtf")));
    expectGolden("copy.txt", data.text().toUtf8());
}

TEST(CopyGolden, TxtAndCsvExports)
{
    GoldenFixture f;
    vtltest::TempDir dir;
    const QString txt = QString::fromStdString(dir.Path + "/export.txt");
    const QString csv = QString::fromStdString(dir.Path + "/export.csv");
    ASSERT_TRUE(f.Tab->TextExport().WriteTxtFile(txt, false));
    f.Tab->TextExport().WriteCsvFile(csv, false);
    expectGolden("export.txt", readBytes(txt));
    expectGolden("export.csv", readBytes(csv));
}
