// A list file stores the tab's view settings and pinned phrases beside its
// records: opening one and closing it untouched asks nothing and writes
// nothing, whatever the file stores and however it spells its colours; a
// change of a stored view setting is a change of the document.
#include "ComActionId.h"
#include "OpenDocsFixture.h"
#include "PrefData.h"
#include "TabPins.h"
#include "TabQuickSearch.h"
#include "inifile.h"
#include "qt_files.h"

#include <QAction>

#include <ostream>
#include <string>
#include <vector>

namespace
{
struct StoredPin
{
    const char* Phrase;
    const char* Colour; // as the file spells it
    int Mode;
    bool MatchCase;
};

struct StoredViewCase
{
    const char* Name;
    // keys of the section TabTable, "key=value"
    std::vector<const char*> View;
    std::vector<StoredPin> Pins;
    // the highlight colour after opening
    uint32_t Highlight;
};

void PrintTo(const StoredViewCase& c, std::ostream* os)
{
    *os << "{Name: " << c.Name << ", View: " << c.View.size() << " keys, Pins: " << c.Pins.size()
        << ", Highlight: " << std::hex << c.Highlight << std::dec << "}";
}

const StoredViewCase StoredViewCases[] = {
    {"a pin and the highlight as RGB",
     {"ColorHighlight=0x0000B4B4"},
     {{"row", "0x0000B4B4", 0, false}},
     0x00B4B4},
    {"pins stored with an alpha byte",
     {"ColorHighlight=0x0000B4B4"},
     {{"row", "0xFF00B4B4", 0, false}, {"LEVEL >= 0", "0xFFFF0000", 1, true}},
     0xFF0000},
    {"a pin whose colour differs from the highlight's",
     {"ColorHighlight=0x00123456", "HighlightOn=1"},
     {{"row", "0x00B4B400", 0, true}},
     0xB4B400},
    {"highlight on, match case and colours, no pin",
     {"HighlightOn=1", "SearchMatchCase=1", "ColorHighlight=0x00ABCDEF", "ColorSelect=0xFF102030",
      "ColorBookmark=0x00FFFF00", "Grid=1", "PanelTree=1"},
     {},
     0xABCDEF},
    {"a pin that no longer compiles is left out",
     {"ColorHighlight=0x0000B4B4"},
     {{"TEXT ~~ '(((", "0x00FF0000", 1, false}, {"row", "0x000000FF", 0, false}},
     0x0000FF},
};

class ListView : public OpenDocsFixture
{
protected:
    // A list file of 20 records whose INI section holds the program's
    // default view, then the case's keys and pins as a writer stores them.
    QString Write(const StoredViewCase& c)
    {
        const QString raw = Raw("view.tq");
        std::unique_ptr<DocLoader> loader(LoadDocument(raw, DocLoader::TYPE_RAW, -1));
        EXPECT_NE(nullptr, loader);
        if (!loader) return QString();
        const QString path = Docs + "/view.tql";
        FileTql writer(QFile::encodeName(path).constData());
        const auto ini = [&c, &loader](Halvo::IniBase& model)
        {
            PrefGlobal::SaveTableOnly(false, model, PrefGlobal::ParamsTabTable, loader->Table()->Prefs,
                                      nullptr);
            for (const char* line : c.View)
            {
                const QByteArray keyValue(line);
                const int at = keyValue.indexOf('=');
                model.SetValue("TabTable", keyValue.left(at).constData(), keyValue.mid(at + 1).constData());
            }
            for (size_t i = 0; i < c.Pins.size(); ++i)
            {
                const QByteArray section = "Pinned" + QByteArray::number(static_cast<int>(i));
                model.SetStr(section.constData(), "phrase", c.Pins[i].Phrase);
                model.SetValue(section.constData(), "color", c.Pins[i].Colour);
                model.SetValue(section.constData(), "mode", QByteArray::number(c.Pins[i].Mode).constData());
                model.SetValue(section.constData(), "case", c.Pins[i].MatchCase ? "1" : "0");
            }
        };
        EXPECT_TRUE(writer.Create(*loader->Table(), ini));
        return path;
    }

    TabTable* Open(const QString& path)
    {
        const int before = Documents().size();
        Shell.Answers << ScriptedAnswer::File(path);
        Window->LoadFile();
        QApplication::processEvents();
        if (Documents().size() != before + 1) return nullptr;
        // the idle steps that follow a load (the outline of the pins, the
        // title) have run
        TabTable* tab = Documents().last();
        tab->idleProcess();
        QApplication::processEvents();
        tab->idleProcess();
        return tab;
    }

    static QByteArray Stored(const QString& path, const char* section, const char* key)
    {
        FileTql reader(QFile::encodeName(path).constData());
        if (reader.Open() != 0) return QByteArray("(not read)");
        const char* value = reader.Ini().GetStr(section, key);
        return value ? QByteArray(value) : QByteArray("(none)");
    }
};
} // namespace

// Open, look, close: no question, and the file is as it was.
TEST_F(ListView, AListFileOpenedAndClosedUntouchedAsksNothing)
{
    Start();
    for (const StoredViewCase& c : StoredViewCases)
    {
        SCOPED_TRACE(::testing::PrintToString(c));
        const QString path = Write(c);
        const QByteArray bytes = vtltest::readBytes(path);
        TabTable* tab = Open(path);
        ASSERT_NE(nullptr, tab) << SystemLog().join('\n').toStdString();
        EXPECT_EQ(-1, tab->SourceKind());
        const int compiled = c.Name == std::string("a pin that no longer compiles is left out") ? 1 : 0;
        EXPECT_EQ(static_cast<int>(c.Pins.size()) - compiled, tab->Pins().Phrases().size());
        EXPECT_EQ(c.Highlight, tab->ViewPrefs().ColorHighlight);
        EXPECT_EQ(QStringLiteral("view"), tab->windowTitle());
        EXPECT_FALSE(tab->IsDocumentChanged());
        EXPECT_TRUE(tab->ComparePrefs());
        // the quick search moved about and the row changed: no change of the
        // document
        tab->SetCurrentPosition(7);
        QApplication::processEvents();
        EXPECT_FALSE(tab->IsDocumentChanged());
        Shell.Boxes.clear();
        tab->Close();
        QApplication::processEvents();
        EXPECT_TRUE(Shell.Boxes.isEmpty()) << Shell.Boxes.join('|').toStdString();
        EXPECT_TRUE(Documents().isEmpty());
        EXPECT_EQ(bytes, vtltest::readBytes(path)) << "the file was written";
    }
}

// What the user changes in the stored view is a change: the close asks, a
// save stores it (the highlight colour as RGB) and the document is clean
// again.
TEST_F(ListView, AChangedViewSettingAsksAndASaveStoresIt)
{
    Start();
    const StoredViewCase& c = StoredViewCases[1];
    const QString path = Write(c);
    TabTable* tab = Open(path);
    ASSERT_NE(nullptr, tab);
    ASSERT_FALSE(tab->IsDocumentChanged());
    tab->UseMarkColour(true, QColor(0x11, 0x22, 0x33));
    EXPECT_TRUE(tab->IsDocumentChanged());
    tab->UseMarkColour(true, QColor(0xFF, 0x00, 0x00));
    EXPECT_FALSE(tab->IsDocumentChanged()) << "back to the colour the file holds";

    tab->Pins().ClearPinned();
    EXPECT_TRUE(tab->IsDocumentChanged());
    // No to the close question: not asked about again
    tab->NotSaveData();
    EXPECT_FALSE(tab->IsDocumentChanged());

    tab->UseMarkColour(true, QColor(0x11, 0x22, 0x33));
    ASSERT_TRUE(tab->Saving().SaveDocument());
    EXPECT_FALSE(tab->IsDocumentChanged());
    EXPECT_EQ(QByteArray("0x00112233"), Stored(path, "TabTable", "ColorHighlight"));
    EXPECT_EQ(QByteArray("(none)"), Stored(path, "Pinned0", "phrase"));
    Shell.Answers.clear();
    Shell.Boxes.clear();
    tab->Close();
    QApplication::processEvents();
    EXPECT_TRUE(Shell.Boxes.isEmpty()) << Shell.Boxes.join('|').toStdString();
}

// Quitting the program with such documents open asks nothing either.
TEST_F(ListView, QuittingWithUntouchedListFilesAsksNothing)
{
    Start();
    const QString first = Write(StoredViewCases[1]);
    const QByteArray bytes = vtltest::readBytes(first);
    ASSERT_NE(nullptr, Open(first));
    Shell.Boxes.clear();
    Window->close();
    QApplication::processEvents();
    EXPECT_TRUE(Shell.Boxes.isEmpty()) << Shell.Boxes.join('|').toStdString();
    EXPECT_TRUE(Documents().isEmpty());
    EXPECT_EQ(bytes, vtltest::readBytes(first)) << "the file was written";
}
