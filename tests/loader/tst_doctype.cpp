// The document type of a path for each ImportNeed, and ImportFile.

#include "LoaderFixture.h"

#include "DocumentType.h"

TEST_F(LoaderTest, DocumentTypeByNeed)
{
    // The index AddFormat returns is the type expected below. The mask list is matched whatever
    // the case: "TXT" takes a.txt, and "*dat" takes a.xdat.
    ImportFormatData upper = logFormat("Upper", {{"TEXT", 0, "(.*)"}}, 2);
    upper.Extension = "TXT, *dat";
    const int upperIndex = AddFormat(upper);
    ImportFormatData off = logFormat("Off", {{"TEXT", 0, "(.*)"}}, 3);
    off.Extension = "off";
    // With the format disabled its extension must count as unknown, so a.off ends in asking the
    // user and not in this format's index.
    off.Enabled = false;
    AddFormat(off);
    // This format is in the list with an extension of its own, yet a.sub under ImportMaskOnly must
    // find no type.
    ImportFormatData sub = logFormat("Upper #1", {{"TEXT", 0, "(.*)"}}, 0);
    sub.Extension = "sub";
    AddFormat(sub);
    struct Case
    {
        const char* Path;
        ImportNeed Need;
        int Chosen;
        int Type;
        bool Ask;
    };
    // List, raw and data extensions give their fixed types whatever their case, and a list file
    // does so even under ImportAlwaysAsk, where a.log asks although format 0 matches it.
    // ImportChosenFormat returns the chosen index without regard to the extension: a.xyz gets
    // upperIndex, and a.log with DOC_TYPE_NONE stays without a type and without a question.
    const Case cases[] = {
        {"a.TQL", ImportAlwaysAsk, DOC_TYPE_NONE, DocLoader::TYPE_LIST, false},
        {"a.tql", ImportAlwaysAsk, DOC_TYPE_NONE, DocLoader::TYPE_LIST, false},
        {"a.TqTcp", ImportMaskOnly, DOC_TYPE_NONE, DocLoader::TYPE_RAW, false},
        {"a.Tqd", ImportMaskOrAsk, DOC_TYPE_NONE, DocLoader::TYPE_DATA, false},
        {"a.LOG", ImportMaskOnly, DOC_TYPE_NONE, 0, false},
        {"a.txt", ImportMaskOrAsk, DOC_TYPE_NONE, upperIndex, false},
        {"a.xdat", ImportMaskOnly, DOC_TYPE_NONE, upperIndex, false},
        {"a.log", ImportAlwaysAsk, DOC_TYPE_NONE, DOC_TYPE_NONE, true},
        {"a.off", ImportMaskOrAsk, DOC_TYPE_NONE, DOC_TYPE_NONE, true},
        {"a.sub", ImportMaskOnly, DOC_TYPE_NONE, DOC_TYPE_NONE, false},
        {"a.xyz", ImportMaskOnly, DOC_TYPE_NONE, DOC_TYPE_NONE, false},
        {"a.xyz", ImportChosenFormat, upperIndex, upperIndex, false},
        {"a.log", ImportChosenFormat, DOC_TYPE_NONE, DOC_TYPE_NONE, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.Path) + " need " + std::to_string(c.Need));
        // Each case compares the whole log, so a message left by the case before would fail it.
        Messages.SystemLog.clear();
        const DocumentTypeChoice choice = ChooseDocumentType(c.Path, c.Need, c.Chosen);
        EXPECT_EQ(choice.Type, c.Type);
        EXPECT_EQ(choice.AskUser, c.Ask);
        // Only a mask search that may not ask reports a miss; the needs that ask, and a chosen
        // format of none, must leave the log empty.
        const bool notFound = c.Need == ImportMaskOnly && c.Type == DOC_TYPE_NONE;
        EXPECT_EQ(Messages.SystemLog,
                  notFound ? QStringList({QString("Import format for file '%1' not found").arg(c.Path)})
                           : QStringList());
    }
}

TEST_F(LoaderTest, DuplicateVisualNumbersStillVisitEveryFormat)
{
    ImportFormatData a = logFormat("A", {{"TEXT", 0, "(.*)"}}, 1);
    a.Extension = "aa";
    ImportFormatData b = logFormat("B", {{"TEXT", 0, "(.*)"}}, 1);
    b.Extension = "bb";
    // Visual numbers are now 0, 1 and 1. A search that takes one format per number would stop at A
    // and never reach B, so x.bb has to give B's index, while x.log still gives 0.
    PrefGlobal::ImportModesList[0].Visual = 0;
    AddFormat(a);
    const int bIndex = AddFormat(b);
    EXPECT_EQ(ChooseDocumentType("x.bb", ImportMaskOnly, DOC_TYPE_NONE).Type, bIndex);
    EXPECT_EQ(ChooseDocumentType("x.log", ImportMaskOnly, DOC_TYPE_NONE).Type, 0);
}

TEST_F(LoaderTest, ImportFileLoadsOrTellsToAsk)
{
    writeText(File("app.log"), "Jan  5 09:26:46 host kern.info app: one\n");
    writeText(File("app.xyz"), "Jan  5 09:26:46 host kern.info app: one\n");
    // Starts as true so that the false expected after the first import proves ImportFile wrote it;
    // the second import must then turn it back to true.
    bool ask = true;
    std::unique_ptr<DocLoader> loader(
        ImportFile(QString::fromStdString(File("app.log")), -1, ImportMaskOnly, DOC_TYPE_NONE, &ask));
    ASSERT_TRUE(loader);
    EXPECT_FALSE(ask);
    EXPECT_EQ(loader->Type(), 0);
    EXPECT_EQ(loader->Table()->RecordCount, 1);
    std::unique_ptr<DocLoader> none(
        ImportFile(QString::fromStdString(File("app.xyz")), -1, ImportMaskOrAsk, DOC_TYPE_NONE, &ask));
    EXPECT_FALSE(none);
    EXPECT_TRUE(ask);
    // Format 0 is forced on the file that no mask matched a moment ago; the limit of 10 rows is
    // above its single line, so one record is expected.
    std::unique_ptr<DocLoader> chosen(
        ImportFile(QString::fromStdString(File("app.xyz")), 10, ImportChosenFormat, 0, &ask));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Table()->RecordCount, 1);
    // the caller may take the table and drop the loader
    TqTable* table = chosen->TakeTable();
    // Destroying the loader first shows that the taken table does not depend on it; from here the
    // test owns the table and has to release it itself.
    chosen.reset();
    EXPECT_EQ(table->RecordCount, 1);
    table->Release();
}
