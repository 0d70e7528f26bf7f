#include "PrefFixture.h"

TEST_F(PrefTest, FirstStartWritesEveryDefault)
{
    PrefGlobal::Load();
    EXPECT_EQ(PrefGlobal::IniFileLocation, 1);
    EXPECT_EQ(PrefGlobal::IniFilePath, QFile::encodeName(App + "/"));
    EXPECT_EQ(Masked(readFile(AppIni())).toStdString(),
              QString::fromUtf8(readData("first_start.ini")).toStdString());
    // The formats file appears only once there is something to keep.
    EXPECT_FALSE(QFile::exists(App + "/TqFormats.ini"));
    EXPECT_TRUE(Messages.Boxes.isEmpty());
}
