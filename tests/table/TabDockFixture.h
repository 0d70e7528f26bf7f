#pragma once
// Tabs over small tables, a temporary directory, and a host window with its
// two system panels, for the tests that save, close, move and compare tabs.

#include "DockHost.h"
#include "PrefData.h"
#include "ScriptLogicalExpParser.h"
#include "ScriptedShell.h"
#include "SmallTables.h"
#include "TabPins.h"
#include "TabTable.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "qt_files.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

#include <memory>

namespace tabsave
{
// An editable table of n rows at times 10, 20, ..., clean as after a load.
inline TqTable* loadedTable(int n, const QString& path = QString())
{
    auto* table =
        new TqTable(path.isEmpty() ? nullptr : QFile::encodeName(path).constData(), "doc", prefTqTable);
    for (int i = 0; i < n; ++i)
    {
        TqdRecord* r = table->NewRecord();
        r->ProcessLine4Client(false);
        r->Time = static_cast<uint64_t>(10 * (i + 1));
    }
    table->ClearChanged();
    return table;
}

// Pins a phrase, matched as plain text, in colour.
inline void pinPhrase(TabBase& tab, const char* phrase, const QColor& colour)
{
    auto* expr = new ScriptLogicalExpParser;
    expr->Construct(phrase, false, true);
    const int i = tab.Pins().Phrases().Append(QString::fromUtf8(phrase), colour, 0, false);
    tab.Pins().Phrases().SetExpr(i, expr);
    expr->Release();
}

using vtltest::readBytes;

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Where the record images of a list file lie: the data of its TABLE section.
inline std::pair<int, int> tableSection(const QByteArray& bytes)
{
    const QByteArray header("\nSECTION:     TABLE:");
    const int at = bytes.indexOf(header);
    if (at < 0) return {-1, 0};
    const int size = bytes.mid(at + header.size(), 16).trimmed().toInt();
    return {at + header.size() + 17, size};
}

struct SaveFixture
{
    ScriptedShell Shell;
    vtltest::TempDir Dir;
    QString Path(const char* name) const { return QString::fromStdString(Dir.Path) + "/" + name; }
};

class SaveHost : public DockHost
{
public:
    void AfterCloseAll() override { ++ClosedAll; }
    int ClosedAll = 0;
};

// A host window with its two system panels first and tabs placed as the
// program places them.
struct DockFixture : SaveFixture
{
    std::unique_ptr<SaveHost> Host = std::make_unique<SaveHost>();
    DockFixture()
    {
        Host->setGeometry(10, 10, 900, 600);
        Host->show();
        auto* system = new TearOffTabDock(nullptr);
        auto* debug = new TearOffTabDock(nullptr);
        Host->AddTearOffDock(Qt::BottomDockWidgetArea, system, 1);
        Host->TabifyTearOffDock(system, debug);
        debug->Kind = 1;
        flushEvents();
    }
    ~DockFixture()
    {
        for (TearOffTabDock* dock : Host->TabDockList)
            if (auto* tab = qobject_cast<TabBase*>(dock)) tab->ClearChandges();
        Host.reset();
        flushEvents();
    }
    TabTable* Place(const char* file, TabTable* beside = nullptr)
    {
        TqTable* table = loadedTable(3, Path(file));
        table->SetTitle(file);
        auto* tab = new TabTable(table, nullptr, nullptr);
        tab->SetSourceKind(-2);
        tab->PostConstruct();
        if (beside)
            Host->TabifyTearOffDock(beside, tab);
        else
            Host->AddTearOffDock(Qt::LeftDockWidgetArea, tab, 0);
        flushEvents();
        return tab;
    }
};
} // namespace tabsave
