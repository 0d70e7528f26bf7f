// A reader knows the file it opened by its descriptor: a file put at the same
// name afterwards (a rotated log) is another file, whatever the name says.
#include "FileTq.h"
#include "FileTql.h"
#include "TqGenerator.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

TEST(OpenedFile, AReaderKeepsTheFileItOpenedWhenAnotherTakesItsName)
{
    TempDir dir;
    TqGenOptions o;
    o.Records = 10;
    std::string error;
    const std::string raw = dir.File("trace.tq"), list = dir.File("trace.tql"), next = dir.File("next");
    ASSERT_TRUE(TqGenerate(raw.c_str(), o, &error)) << error;
    {
        TablePtr table(TqLoadTqFileSilent(raw.c_str(), false, prefTqTable, nullptr, nullptr));
        ASSERT_TRUE(table);
        ASSERT_TRUE(FileTql(list.c_str()).Create(*table));
    }
    const struct
    {
        const char* Path;
        std::function<TqReader*(const char*)> Make;
    } readers[] = {
        {raw.c_str(), [](const char* path) { return new FileTq(path); }},
        {list.c_str(), [](const char* path) { return new FileTql(path); }},
    };
    for (const auto& r : readers)
    {
        SCOPED_TRACE(r.Path);
        std::unique_ptr<TqReader> reader(r.Make(r.Path));
        EXPECT_FALSE(reader->OpenedFile().Known) << "known before the open";
        ASSERT_EQ(reader->Open(), 0);
        const Halvo::FileIdentity read = Halvo::FileIdentity::OfPath(r.Path);
        ASSERT_TRUE(read.Known);
        // the old file keeps a name, so that its inode is not given to the new one
        const std::string kept = std::string(r.Path) + ".kept";
        ASSERT_EQ(link(r.Path, kept.c_str()), 0);
        vtltest::writeFile(next, "another file\n");
        ASSERT_EQ(rename(next.c_str(), r.Path), 0);
        ASSERT_NE(Halvo::FileIdentity::OfPath(r.Path), read);

        EXPECT_EQ(reader->OpenedFile(), read);
        const TqTable::SourceFile source(reader->OpenedFile());
        EXPECT_TRUE(TqIsSourceFile(source, kept.c_str()));
        EXPECT_FALSE(TqIsSourceFile(source, r.Path));
    }
}
