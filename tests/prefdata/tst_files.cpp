// The import-format file beside the settings file, and writes that fail.
#include "PrefFixture.h"

namespace
{

QString formatsPath(const QString& dir)
{
    return dir + "/TqFormats.ini";
}

QStringList namesAndNumbers()
{
    QStringList list;
    for (const ImportFormatData& format : PrefGlobal::ImportModesList)
        list << QString("%1=%2").arg(QString::fromStdString(format.Name)).arg(format.Visual);
    return list;
}

} // namespace

TEST_F(PrefTest, FormatsFileIsLoadedAndRepairedAtStart)
{
    ASSERT_TRUE(writeFile(formatsPath(App), "[Format0]\nExtension=log\nEnabled=1\nVisual=1\n"
                                            "[Format1]\nName=\"Zeta\"\nExtension=z\nVisual=1\n"
                                            "[Format2]\nName=\"Alpha\"\nExtension=a\nVisual=1\n"
                                            "[Format3]\nName=\"Mid\"\nExtension=m\nVisual=3\n"));
    PrefGlobal::ImportWasEdited = true;
    PrefGlobal::Load();
    EXPECT_EQ(namesAndNumbers(), (QStringList{"SysLog=1", "Alpha=2", "Mid=3", "Zeta=4"}));
    EXPECT_FALSE(PrefGlobal::ImportWasEdited);
    // The repaired numbers were written back at once.
    const QByteArray written = readFile(formatsPath(App));
    EXPECT_TRUE(written.contains("[Format1]\nName=\"Alpha\"")) << written.toStdString();
    EXPECT_TRUE(written.contains("Visual=4")) << written.toStdString();
}

TEST_F(PrefTest, FormatsAreSavedAfterChangesWithoutStaleSections)
{
    PrefGlobal::Load();
    ASSERT_EQ(namesAndNumbers(), QStringList{"SysLog=1"});
    for (const char* name : {"First", "Second"})
    {
        ImportFormatData format;
        format.Name = name;
        format.Extension = "*.txt,*.log";
        format.Visual = static_cast<int>(PrefGlobal::ImportModesList.size()) + 1;
        format.Fields.push_back({"TEXT", 0, "(.*)"});
        PrefGlobal::ImportModesList.push_back(format);
    }
    PrefGlobal::ImportWasEdited = true;
    PrefGlobal::SaveImportFile();
    EXPECT_FALSE(PrefGlobal::ImportWasEdited);
    EXPECT_TRUE(readFile(formatsPath(App)).contains("[Format2]\nName=\"Second\""));

    PrefGlobal::ImportModesList.pop_back();
    PrefGlobal::SaveImportFile();
    EXPECT_FALSE(readFile(formatsPath(App)).contains("[Format2]"));
    PrefGlobal::Reset();
    PrefGlobal::Load();
    EXPECT_EQ(namesAndNumbers(), (QStringList{"SysLog=1", "First=2"}));
}

TEST_F(PrefTest, UnwritableFilesAreReportedAndWrittenLater)
{
    PrefGlobal::Load();
    // A directory in the file's place cannot be replaced by a file.
    ASSERT_TRUE(QFile::remove(AppIni()));
    ASSERT_TRUE(QDir().mkpath(AppIni()));
    ASSERT_TRUE(QDir().mkpath(formatsPath(App)));
    PrefGlobal::LargeIcons = true;
    PrefGlobal::Save();
    PrefGlobal::ImportModesList.push_back(PrefGlobal::ImportModesList.front());
    PrefGlobal::ImportModesList.back().Name = "Mine";
    PrefGlobal::SaveImportFile();
    const QString settingsMessage = QString("Cannot write '%1', please check it is writable!").arg(AppIni());
    const QString formatsMessage =
        QString("Cannot write '%1', please check it is writable!").arg(formatsPath(App));
    EXPECT_EQ(Messages.SystemLog, (QStringList{settingsMessage, formatsMessage}));
    EXPECT_EQ(Messages.Boxes, (QStringList{"W:" + settingsMessage, "W:" + formatsMessage}));

    // Once the way is clear, the next write succeeds with what is in memory.
    ASSERT_TRUE(QDir(AppIni()).removeRecursively());
    ASSERT_TRUE(QDir(formatsPath(App)).removeRecursively());
    PrefGlobal::Save();
    PrefGlobal::SaveImportFile();
    EXPECT_TRUE(readFile(AppIni()).contains("LargeIcons=1\n"));
    EXPECT_TRUE(readFile(formatsPath(App)).contains("Name=\"Mine\""));
    EXPECT_EQ(Messages.Boxes.size(), 2);
}
