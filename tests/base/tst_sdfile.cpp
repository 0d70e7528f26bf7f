/*
 * Checks how SdFileBase writes, scans and rewrites files made of named sections, mostly by
 * comparing whole files. A section is a 37-byte header followed by its data, and an end marker
 * closes the file. A new file takes FlushStart4Create, then AddSection, Data and DataSize, and
 * FlushSection for each section, then FlushStop. An update scans, closes, and calls
 * FlushStart4Update with the number of leading sections to keep before the same steps. Its new
 * trailing sections pass through a journal at the end of the file, which a later scan prefers if
 * it is whole.
 */
#include "sdfile.h"
#include "tailjournal.h"
#include "capture_stderr.h"
#include "file_size_limit.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

using Halvo::SdFileBase;
using Halvo::SdSection;

using vtltest::readFile;
using vtltest::TempDir;
using vtltest::writeFile;

namespace
{
// Builds the header independently of the code under test: line feed at 0, tag at 1 to 8, name
// right-aligned at 9 to 18, colon at 19, size left-aligned at 20 to 35, line feed at 36. The
// damage cases rely on these places.
std::string header(const char* name, long long size)
{
    char text[64];
    snprintf(text, sizeof text, "\nSECTION:%10s:%-16lld\n", name, size);
    return text;
}

const std::string EndMarker = "\n<<<END OF FILE>>>\n";

struct Part
{
    const char* name;
    std::string data;
};

// Writes a new file of the given sections; returns the FlushStop result.
int create(const std::string& path, const std::vector<Part>& parts)
{
    SdSection table[8];
    SdFileBase file(table, 8, path.c_str());
    if (!file.FlushStart4Create()) return 0;
    for (const Part& part : parts)
    {
        SdSection* section = file.AddSection(part.name);
        section->Data = part.data.data();
        section->DataSize = static_cast<int64_t>(part.data.size());
        if (!file.FlushSection(*section)) return 0;
    }
    return file.FlushStop();
}
} // namespace

TEST(SdFile, HeaderIsThirtySevenBytesAtFixedPlaces)
{
    TempDir dir;
    ASSERT_EQ(create(dir.File("a.tql"), {{"INI", "12345"}}), 1);
    const std::string expected = "\nSECTION:       INI:5               \n12345" + EndMarker;
    EXPECT_EQ(header("INI", 5).size(), 37u);
    EXPECT_EQ(readFile(dir.File("a.tql")), expected);
}

TEST(SdFile, SectionsFollowEachOtherAndScanBack)
{
    TempDir dir;
    const std::string path = dir.File("b.tql");
    const std::vector<Part> parts = {{"TQLVER", std::string(10, 'a')},
                                     {"EMPTY", ""},
                                     {"TABLE", std::string(20, 'b')},
                                     {"INI", std::string(30, 'c')}};
    ASSERT_EQ(create(path, parts), 1);
    std::string expected;
    for (const Part& part : parts)
        expected += header(part.name, static_cast<long long>(part.data.size())) + part.data;
    expected += EndMarker;
    EXPECT_EQ(readFile(path), expected);

    SdSection table[4];
    SdFileBase file(table, 4, path.c_str());
    ASSERT_EQ(file.ScanSections(), 4);
    // Each offset is the previous one plus 37 and the previous data size: 0 + 37 + 10 = 47, 47 +
    // 37 + 0 = 84, 84 + 37 + 20 = 141. Adding 37 + 30 for the last section gives 208, where
    // NextHeaderPos ends up.
    const int64_t offsets[] = {0, 47, 84, 141};
    for (int i = 0; i < 4; ++i)
    {
        SdSection& section = file.GetSection(i);
        EXPECT_STREQ(section.Name.c_str(), parts[i].name);
        EXPECT_EQ(section.DataSize, static_cast<int64_t>(parts[i].data.size()));
        EXPECT_EQ(section.Offset, offsets[i]);
        char storage[64];
        // After the read, Data points at the section's bytes followed by a zero, which is why the
        // buffer needs one byte more than DataSize.
        Halvo::StrBase buffer(storage, sizeof storage - 1);
        ASSERT_EQ(section.ReadAllData(file, buffer), 1);
        EXPECT_EQ(std::string(section.Data, buffer.Len), parts[i].data);
        EXPECT_EQ(section.Data[section.DataSize], 0);
    }
    EXPECT_EQ(file.NextHeaderPos, 208); // where the end marker starts

    // INI has 30 bytes and the length given here is 30, so the check for strictly more than
    // DataSize fails and ReadAllData returns 0.
    char small[31];
    Halvo::StrBase tooSmall(small, 30);
    const std::string trace =
        vtltest::captureStderr([&] { EXPECT_EQ(file.GetSection(3).ReadAllData(file, tooSmall), 0); });
    EXPECT_NE(trace.find("buffer.GetMaxLen() > DataSize"), std::string::npos) << trace;
}

TEST(SdFile, ScanStopsAtTheTableSizeOrWarnsAtTheEnd)
{
    TempDir dir;
    const std::string path = dir.File("c.tql");
    ASSERT_EQ(create(path, {{"A", "1"}, {"B", "22"}}), 1);

    // With both slots filled the scan stops without looking at the end marker, so it prints
    // nothing.
    SdSection two[2];
    SdFileBase exact(two, 2, path.c_str());
    std::string trace = vtltest::captureStderr([&] { EXPECT_EQ(exact.ScanSections(), 2); });
    EXPECT_EQ(trace, "");

    // The third slot makes the scan try a header at the end marker, whose 19 bytes are too few for
    // one: a warning is expected, yet both sections still count.
    SdSection three[3];
    SdFileBase more(three, 3, path.c_str());
    trace = vtltest::captureStderr([&] { EXPECT_EQ(more.ScanSections(), 2); });
    EXPECT_NE(trace.find("File '" + path + "': section #2 read header error"), std::string::npos) << trace;
}

TEST(SdFile, NameOfOnlySpacesIsEmpty)
{
    TempDir dir;
    const std::string path = dir.File("d.tql");
    // The ten name bytes are all padding; the scan strips them down to an empty name and still
    // accepts the section.
    writeFile(path, header("", 2) + "xy" + EndMarker);
    SdSection table[1];
    SdFileBase file(table, 1, path.c_str());
    ASSERT_EQ(file.ScanSections(), 1);
    EXPECT_STREQ(table[0].Name.c_str(), "");
    EXPECT_EQ(table[0].DataSize, 2);
}

// The leading sections are copied byte for byte, the trailing ones written
// anew, and the file ends with them.
TEST(SdFile, UpdatingTrailingSectionsKeepsTheLeadingBytes)
{
    TempDir dir;
    const std::string path = dir.File("e.tql");
    ASSERT_EQ(create(path, {{"TABLE", "records"}, {"FILTER", std::string(40, 'f')}, {"INI", "[S]\nk=v\n"}}),
              1);
    const auto oldSize = std::filesystem::file_size(path);

    SdSection table[3];
    SdFileBase file(table, 3, path.c_str());
    ASSERT_EQ(file.ScanSections(), 3);
    file.Close();
    // Keeps the first section and drops the other two from the count, so that AddSection can hand
    // out their slots again.
    ASSERT_EQ(file.FlushStart4Update(1), 1);
    EXPECT_EQ(file.NumSections, 1);
    const std::string filter = "ff";
    const std::string ini = "[S]\n";
    SdSection* section = file.AddSection("FILTER");
    // The kept TABLE section takes 37 + 7 bytes, so the new one starts at 44.
    EXPECT_EQ(section->Offset, 44);
    section->Data = filter.data();
    section->DataSize = 2;
    ASSERT_EQ(file.FlushSection(*section), 1);
    section = file.AddSection("INI");
    section->Data = ini.data();
    section->DataSize = 4;
    ASSERT_EQ(file.FlushSection(*section), 1);
    ASSERT_EQ(file.FlushStop(), 1);

    const std::string rewritten =
        header("TABLE", 7) + "records" + header("FILTER", 2) + "ff" + header("INI", 4) + "[S]\n" + EndMarker;
    EXPECT_EQ(readFile(path), rewritten);
    // The new file has 143 bytes against 185 before, so what remains of the old tail must be cut
    // off.
    EXPECT_LT(std::filesystem::file_size(path), oldSize);

    SdSection again[3];
    SdFileBase reread(again, 3, path.c_str());
    ASSERT_EQ(reread.ScanSections(), 3);
    EXPECT_STREQ(again[2].Name.c_str(), "INI");
    EXPECT_EQ(again[2].DataSize, 4);
}

TEST(SdFile, NewFileReplacesTheOldOnlyWhenComplete)
{
    TempDir dir;
    const std::string path = dir.File("f.tql");
    writeFile(path, "previous");
    {
        // An explicit abort and plain destruction must have the same effect: the old file keeps
        // its content and no temporary file stays behind.
        SdSection table[2];
        SdFileBase file(table, 2, path.c_str());
        ASSERT_TRUE(file.FlushStart4Create());
        SdSection* section = file.AddSection("A");
        section->Data = "x";
        section->DataSize = 1;
        ASSERT_EQ(file.FlushSection(*section), 1);
        file.FlushAbort();
    }
    {
        SdSection table[2];
        SdFileBase file(table, 2, path.c_str());
        ASSERT_TRUE(file.FlushStart4Create());
        // destroyed before FlushStop
    }
    EXPECT_EQ(readFile(path), "previous");
    size_t entries = 0;
    for (auto it = std::filesystem::directory_iterator(dir.Path); it != std::filesystem::directory_iterator();
         ++it)
        ++entries;
    EXPECT_EQ(entries, 1u);

    SdSection table[1];
    SdFileBase missing(table, 1, dir.File("no/such.tql").c_str());
    EXPECT_FALSE(missing.FlushStart4Create());
}

TEST(SdFile, DamagedHeadersEndTheScanWithAWarning)
{
    // A sound section comes first in every case, so the scan must return 1 and keep that section
    // whatever follows it.
    const std::string good = header("A", 3) + "abc";
    std::string noFeedAtEnd = header("B", 1);
    noFeedAtEnd[36] = ' ';
    // The colon at 19 becomes a space and the one put at 18 replaces the B, so the header is as
    // long as before with its separator one place early.
    std::string movedColon = header("B", 1);
    movedColon[19] = ' ';
    movedColon[18] = ':';
    // Fewer than 37 remaining bytes give a read error; a full 37 that do not match give a
    // corrupted header. The 40 bytes after the end marker make that case reach the second message.
    // Data with no line feed ends the scan without a section warning, which the empty warning text
    // stands for.
    struct Case
    {
        const char* what;
        std::string tail; // after one good section
        const char* warning;
    } cases[] = {
        {"truncated header", header("B", 1).substr(0, 20), "section #1 read header error"},
        {"negative size", header("B", -5) + "x", "section #1 header corrupted"},
        {"size beyond the file", header("B", 1000) + "xyz", "section #1 header corrupted"},
        {"huge size", header("B", 999999999999999LL) + "x", "section #1 header corrupted"},
        {"size running over the field", "\nSECTION:         B:99999999999999999999\n",
         "section #1 header corrupted"},
        {"wrong tag", "\nSECTIOX:         B:1               \nx", "section #1 header corrupted"},
        {"colon moved", movedColon + "x", "section #1 header corrupted"},
        {"no line feed at 36", noFeedAtEnd + "x", "section #1 header corrupted"},
        {"line feed not first", " " + header("B", 1).substr(0, 36) + "x", "section #1 header corrupted"},
        {"tag found later only", std::string(20, ' ') + header("B", 1), "section #1 header corrupted"},
        {"end marker", EndMarker + std::string(40, 's'), "section #1 header corrupted"},
        {"no line feed at all", std::string(50, 'g'), ""},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        const std::string path = dir.File("damaged.tql");
        writeFile(path, good + c.tail);
        SdSection table[4];
        SdFileBase file(table, 4, path.c_str());
        int found = -1;
        const std::string trace = vtltest::captureStderr([&] { found = file.ScanSections(); });
        EXPECT_EQ(found, 1) << c.what;
        EXPECT_EQ(table[0].DataSize, 3) << c.what;
        if (*c.warning)
            EXPECT_NE(trace.find(c.warning), std::string::npos) << c.what << ": " << trace;
        else
            EXPECT_EQ(trace.find("section #"), std::string::npos) << c.what << ": " << trace;
    }
}

TEST(SdFile, SizeUpToTheEndOfTheFileIsAccepted)
{
    TempDir dir;
    const std::string path = dir.File("g.tql");
    // The data ends exactly at the file's size, 37 + 5 = 42. A size field of 6 would reach beyond
    // the end.
    writeFile(path, header("A", 5) + "12345"); // no end marker
    SdSection table[2];
    SdFileBase file(table, 2, path.c_str());
    EXPECT_EQ(file.ScanSections(), 1);
    EXPECT_EQ(table[0].DataSize, 5);

    SdFileBase missing(table, 2, dir.File("none.tql").c_str());
    EXPECT_EQ(missing.ScanSections(), 0);
}

TEST(SdFileDeathTest, MoreSectionsThanTheTableIsAnInternalError)
{
    SdSection table[1];
    SdFileBase file(table, 1, "/nonexistent/x.tql");
    file.AddSection("A");
    // EXPECT_DEATH runs its statement in a child process, so NumSections is still 1 here for the
    // next check, and index 1 is the first one out of range.
    EXPECT_DEATH(file.AddSection("B"), "NumSections < MaxSections");
    EXPECT_DEATH(file.GetSection(1), "index < NumSections");
}

// An update that is abandoned, or whose copy of the leading sections fails
// (here at a file size limit, as on a full disk), leaves the previous file as
// it was and no temporary file beside it.
TEST(SdFile, FailedUpdateLeavesThePreviousFile)
{
    TempDir dir;
    const std::string path = dir.File("g.tql");
    ASSERT_EQ(create(path, {{"TABLE", std::string(5000, 'r')}, {"INI", "[S]\nk=v\n"}}), 1);
    const std::string before = readFile(path);
    auto startUpdate = [&](SdFileBase& file)
    {
        EXPECT_EQ(file.ScanSections(), 2);
        file.Close();
        return file.FlushStart4Update(1);
    };
    {
        SdSection table[2];
        SdFileBase file(table, 2, path.c_str());
        ASSERT_EQ(startUpdate(file), 1);
        SdSection* section = file.AddSection("INI");
        section->Data = "[T]\n";
        section->DataSize = 4;
        // FlushSection has already succeeded when the update is abandoned, so its success does not
        // mean that the old section has been given up.
        ASSERT_EQ(file.FlushSection(*section), 1);
        file.FlushAbort();
    }
    {
        SdSection table[2];
        SdFileBase file(table, 2, path.c_str());
        ASSERT_EQ(startUpdate(file), 1);
        // destroyed before FlushStop
    }
    {
        SdSection table[2];
        SdFileBase file(table, 2, path.c_str());
        // no room for the journal beyond the old end
        vtltest::FileSizeLimit limit(before.size() + 40);
        // Forty bytes past the old end are too few, as the new tail alone takes 37 + 4 + 19 = 60.
        ASSERT_TRUE(limit.Holds());
        ASSERT_EQ(startUpdate(file), 1);
        SdSection* section = file.AddSection("INI");
        section->Data = "[T]\n";
        section->DataSize = 4;
        // Still returns 1 under the limit; the failure surfaces only in FlushStop, so a caller
        // must check that result too.
        ASSERT_EQ(file.FlushSection(*section), 1);
        // the failed rewrite is reported on the console
        EXPECT_NE(vtltest::captureStderr([&] { EXPECT_EQ(file.FlushStop(), 0); }), "");
    }
    EXPECT_TRUE(readFile(path) == before);
    EXPECT_EQ(dir.Entries(), 1u);
}

namespace
{
// The state a crash right after the journal of new trailing sections was
// written leaves: the journal whole at the end, the old sections in place.
void journalOnly(const std::string& path, int64_t at, const std::string& tail)
{
    const int fd = open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // The journal is appended at this size, the old end, while at tells where its tail belongs in
    // the file.
    const auto size = static_cast<int64_t>(std::filesystem::file_size(path));
    ASSERT_TRUE(Halvo::AppendTailJournal(fd, size, at, tail.data(), tail.size()));
    close(fd);
}

// Returns the section names in file order and, if asked, their data, with "?" for a section that
// could not be read. The files scanned here have at most three sections, so the fourth slot would
// reveal one wrongly found.
std::vector<std::string> scanned(const std::string& path, std::vector<std::string>* data = nullptr)
{
    SdSection table[4];
    SdFileBase file(table, 4, path.c_str());
    std::vector<std::string> names;
    const int n = file.ScanSections();
    for (int i = 0; i < n; ++i)
    {
        names.push_back(table[i].Name.c_str());
        if (!data) continue;
        // One byte more than the data, as ReadAllData demands; this also keeps the buffer from
        // being empty for an empty section.
        std::vector<char> buffer(static_cast<size_t>(table[i].DataSize) + 1);
        Halvo::StrBase text(buffer.data(), static_cast<uint32_t>(buffer.size()));
        data->push_back(table[i].ReadAllData(file, text) == 1 ? std::string(text.Str, text.Len) : "?");
    }
    return names;
}
} // namespace

// Rewriting the trailing sections never copies the leading ones: the file
// keeps its identity and the leading bytes, and after the rewrite nothing
// of the journal is left.
TEST(SdFile, UpdateWritesInPlaceAndLeavesNoJournal)
{
    TempDir dir;
    const std::string path = dir.File("h.tql");
    ASSERT_EQ(create(path, {{"TABLE", std::string(3000, 'r')}, {"INI", "[S]\n"}}), 1);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    for (const std::string& ini : {std::string(10000, 'i'), std::string("[U]\n")}) // longer, then shorter
    {
        SdSection table[2];
        SdFileBase file(table, 2, path.c_str());
        ASSERT_EQ(file.ScanSections(), 2);
        file.Close();
        ASSERT_EQ(file.FlushStart4Update(1), 1);
        SdSection* section = file.AddSection("INI");
        section->Data = ini.data();
        section->DataSize = static_cast<int64_t>(ini.size());
        ASSERT_EQ(file.FlushSection(*section), 1);
        ASSERT_EQ(file.FlushStop(), 1);
        EXPECT_EQ(readFile(path), header("TABLE", 3000) + std::string(3000, 'r') +
                                      header("INI", static_cast<long long>(ini.size())) + ini + EndMarker);
    }
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // An unchanged inode shows that the file was rewritten in place and not replaced by a renamed
    // temporary one.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(dir.Entries(), 1u);
}

// What a crash part way through a rewrite leaves reads back as the old
// sections or the new ones, never a mixture: a whole journal wins over
// whatever the place in the file holds; a damaged one is ignored.
TEST(SdFile, CrashDuringUpdateReadsTheOldOrTheNewSections)
{
    TempDir dir;
    const std::string path = dir.File("j.tql");
    const std::string records(500, 'r');
    ASSERT_EQ(create(path, {{"TABLE", records}, {"FILTER", "old"}, {"INI", "[Old]\n"}}), 1);
    const std::string old = readFile(path);
    // The FILTER header starts here, after the TABLE header of 37 bytes and its 500 bytes of data.
    const int64_t at = 37 + 500;
    const std::string tail = header("FILTER", 5) + "newer" + header("INI", 6) + "[New]\n" + EndMarker;

    struct Case
    {
        const char* state;
        bool damageJournal;
        std::string inPlace; // what the place of the trailing sections holds
        const char* filter;
    };
    // The old tail has 102 bytes and the new one 104. The half-written case takes 50 new bytes,
    // the 42 of the whole FILTER section and 8 of the INI header, followed by the old bytes from
    // the same place on.
    const Case cases[] = {
        {"journal written, nothing in place yet", false, old.substr(at), "newer"},
        {"in place half written", false, tail.substr(0, 50) + old.substr(at + 50), "newer"},
        {"in place torn to garbage", false, std::string(old.size() - at, 'x'), "newer"},
        {"in place written, journal not yet cut off", false, tail, "newer"},
        {"journal damaged before the write in place", true, old.substr(at), "old"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        writeFile(path, old.substr(0, at) + c.inPlace);
        journalOnly(path, at, tail);
        if (c.damageJournal)
        {
            std::string bytes = readFile(path);
            // One flipped bit must be enough for the journal to be refused, which leaves the old
            // sections in force.
            bytes[bytes.size() - 100] ^= 1;
            writeFile(path, bytes);
        }
        std::vector<std::string> data;
        const std::vector<std::string> names = scanned(path, &data);
        ASSERT_EQ(names, (std::vector<std::string>{"TABLE", "FILTER", "INI"}));
        EXPECT_EQ(data[0], records);
        // Both trailing sections must come from the same side: new FILTER with new INI, or old
        // with old.
        EXPECT_EQ(data[1], c.filter);
        EXPECT_EQ(data[2], std::string(c.filter) == "newer" ? "[New]\n" : "[Old]\n");
    }
}

// A footer at the end of a file whose numbers do not fit the sections before
// it is not taken for a journal.
TEST(SdFile, JournalThatDoesNotFitTheSectionsIsIgnored)
{
    TempDir dir;
    const std::string path = dir.File("k.tql");
    ASSERT_EQ(create(path, {{"TABLE", "records"}, {"INI", "[S]\n"}}), 1);
    // a place in the middle of the records' data
    journalOnly(path, 40, header("INI", 4) + "[X]\n" + EndMarker);
    // The data of TABLE runs from 37 to 43, so 40 lies on no section boundary. The journal itself
    // is whole; only its place rules it out.
    std::vector<std::string> data;
    EXPECT_EQ(scanned(path, &data), (std::vector<std::string>{"TABLE", "INI"}));
    EXPECT_EQ(data[1], "[S]\n");
}
