// The rich copy, its plain-text twin and the TXT and CSV exports of one small
// fixture, compared byte for byte with the files in tests/table/golden.
// VANTREL_UPDATE_GOLDEN=1 writes the files anew; a mismatch leaves the bytes
// it got beside the test's working directory as <name>.actual.
#include "DockHost.h"
#include "ScriptedShell.h"
#include "SelFilterFixture.h"
#include "VtlGlobals.h"
#include "temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace selfilter;

namespace
{
constexpr int HighlightCommand = 75;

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

// The golden file's bytes equal these, or the test fails and says where the
// bytes it got are.
void expectGolden(const char* name, const QByteArray& bytes)
{
    const QString golden = QStringLiteral(VANTREL_GOLDEN_DIR "/") + QLatin1String(name);
    if (qEnvironmentVariableIntValue("VANTREL_UPDATE_GOLDEN") == 1) writeBytes(golden, bytes);
    const QByteArray expected = readBytes(golden);
    if (bytes == expected) return;
    const QString actual = QLatin1String(name) + QLatin1String(".actual");
    writeBytes(actual, bytes);
    ADD_FAILURE() << name << " differs from its golden file (" << expected.size() << " bytes expected, "
                  << bytes.size() << " got); the bytes got are in " << actual.toStdString();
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
    table->NormalizeTimeOn(0);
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
        Tab->Action(HighlightCommand)->setCheckable(true);
        Tab->Action(HighlightCommand)->setChecked(true);
        // one pinned phrase: its runs colour "socket" in two rows
        Tab->FindComboBox->setEditText(QStringLiteral("socket"));
        Tab->FindTextEdited(QStringLiteral("socket"));
        Tab->Prefs.ColorHighlight = 0xFFFF00;
        Tab->PinPhrase(1);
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
    ASSERT_EQ(f.Tab->PinnedPhrases.size(), 1);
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
    ASSERT_TRUE(f.Tab->WriteTxtFile(txt, false));
    f.Tab->WriteCsvFile(csv, false);
    expectGolden("export.txt", readBytes(txt));
    expectGolden("export.csv", readBytes(csv));
}
