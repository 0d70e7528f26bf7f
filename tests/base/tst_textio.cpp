/*
 * Checks line-wise reading and writing over a memory buffer and over a file, and the replacement
 * of a file by way of a temporary one. Both readers are drained by the same helper through their
 * common TextIo interface. A replacement runs from Create, through writing to the returned stream,
 * to Commit or Discard, and the target keeps its old content until the commit. The cases that
 * touch the disk work in temporary directories and often count the entries there, so a leftover
 * temporary file shows up.
 */
#include "textio.h"

#include "temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using vtltest::readFile;
using vtltest::TempDir;
using vtltest::writeFile;

namespace
{
// Stores each line as a std::string before asking for the next, so the result does not depend on
// how long a returned pointer stays valid.
std::vector<std::string> readAll(Halvo::TextIo& io)
{
    std::vector<std::string> lines;
    while (const char* line = io.ReadLine())
        lines.push_back(line);
    return lines;
}
} // namespace

// A line counts only once its feed is there: "a\nb" yields "a" and the unfinished "b" is not
// returned. The feed is stripped, but a carriage return before it stays.
TEST(TextBuf, ReadsLinesEndedByLineFeedsOnly)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb", {"a"}},    {"a\nb\n", {"a", "b"}}, {"", {}},
        {"\n\n", {"", ""}}, {"no feed", {}},        {"x\r\ny\n", {"x\r", "y"}},
    };
    for (const Case& c : cases)
    {
        Halvo::TextBuf buf;
        // One byte more than the text, because a block write must end strictly below the capacity
        // or it is dropped whole.
        ASSERT_TRUE(buf.Construct(static_cast<uint32_t>(c.text.size() + 1)));
        buf.Write(c.text.data(), c.text.size());
        EXPECT_EQ(readAll(buf), c.lines) << c.text;
        // Reading on after the end must keep giving null.
        EXPECT_EQ(buf.ReadLine(), nullptr);
    }
}

TEST(TextBuf, ReadsTheCallersBufferWithoutTakingIt)
{
    char storage[32];
    Halvo::StrBase text(storage, sizeof storage - 1);
    text.Copy("k=v\n[s]\n");
    {
        Halvo::TextBuf buf(&text);
        EXPECT_EQ(readAll(buf), (std::vector<std::string>{"k=v", "[s]"}));
    }
    EXPECT_EQ(text.Str, storage);
}

TEST(TextBuf, WritesKeepOneByteOfRoomAndDropWhatDoesNotFit)
{
    Halvo::TextBuf buf;
    ASSERT_TRUE(buf.Construct(8));
    Halvo::StrBase& s = *buf.GetBuffer();
    buf.Write("abcd", 4);
    buf.Write("wxyz", 4); // 4 + 4 is not below 8
    EXPECT_STREQ(s.Str, "abcd");
    buf.WriteFormat("%s%d", "n", 123); // nor is 4 + 4 formatted
    EXPECT_STREQ(s.Str, "abcd");
    buf.WriteFormat("%d", 42);
    EXPECT_STREQ(s.Str, "abcd42");
    // Single bytes may use the last byte that block writes leave free: from length 6 two of them
    // reach MaxLen 8, and the third is dropped.
    buf.Write('!');
    buf.Write('?');
    buf.Write('-'); // full at MaxLen
    EXPECT_STREQ(s.Str, "abcd42!?");
    EXPECT_EQ(s.Len, 8u);
}

// The line is 4 + 5000 + 1 = 5005 bytes and fits below 6000. In the small buffer such text is
// dropped as a whole, where StrBase::Printa would store the part that fits.
TEST(TextBuf, FormattedTextLongerThanAScratchBufferIsWrittenWhole)
{
    const std::string value(5000, 'v');
    Halvo::TextBuf buf;
    ASSERT_TRUE(buf.Construct(6000));
    buf.WriteFormat("%s=%s\n", "key", value.c_str());
    EXPECT_EQ(std::string(buf.GetBuffer()->Str), "key=" + value + "\n");

    Halvo::TextBuf small;
    ASSERT_TRUE(small.Construct(100));
    small.Write("ok", 2);
    small.WriteFormat("%s", value.c_str());
    EXPECT_STREQ(small.GetBuffer()->Str, "ok");
}

TEST(TextBufDeathTest, SecondBufferIsAnInternalError)
{
    Halvo::TextBuf buf;
    ASSERT_TRUE(buf.Construct(8));
    // The second call runs in a child process, and "!Buffer" must appear in what that process
    // writes to stderr as it dies.
    EXPECT_DEATH(buf.Construct(8), "!Buffer");
}

// Unlike TextBuf, a file's lines keep their feed, and a last line without one is still returned.
TEST(TextFile, ReadsLinesOfAnyLengthWhole)
{
    TempDir dir;
    const std::string longLine(100000, 'x');
    writeFile(dir.File("t.txt"), "short\n" + longLine + "\n\nlast");
    Halvo::TextFile file;
    ASSERT_TRUE(file.Construct(dir.File("t.txt").c_str()));
    ASSERT_TRUE(file.Open("rb"));
    EXPECT_EQ(readAll(file), (std::vector<std::string>{"short\n", longLine + "\n", "\n", "last"}));
}

TEST(TextFile, ConstructMergesDirectoryNameAndExtension)
{
    Halvo::TextFile file;
    ASSERT_TRUE(file.Construct("/tmp/", "Vantrel", "ini"));
    EXPECT_STREQ(file.c_str(), "/tmp/Vantrel.ini");
    // Constructing again replaces the earlier path, and Name follows to the last component of the
    // new one.
    ASSERT_TRUE(file.Construct("/etc/x.conf"));
    EXPECT_STREQ(file.c_str(), "/etc/x.conf");
    EXPECT_STREQ(file.Name, "x.conf");
}

TEST(TextFile, WritesBytesFormatsAndNotesFailures)
{
    TempDir dir;
    const std::string big(3000, 'b');
    Halvo::TextFile file;
    file.Construct(dir.File("w.txt").c_str());
    ASSERT_TRUE(file.Open("wb"));
    file.Write('[');
    // The length is passed explicitly, so the zero byte is data and the 'c' behind it must reach
    // the file.
    file.Write("ab\0c", 4);
    file.WriteFormat("%s|%d", big.c_str(), -7);
    // Closed before the check so that buffered output is on disk when the file is read back.
    file.Close();
    EXPECT_FALSE(file.WriteFailed());
    EXPECT_EQ(readFile(dir.File("w.txt")), std::string("[ab\0c", 5) + big + "|-7");

    file.Write("x", 1); // no stream
    EXPECT_TRUE(file.WriteFailed());
}

TEST(FileReplacement, CommitReplacesTheTargetAndKeepsItsMode)
{
    TempDir dir;
    const std::string target = dir.File("a.ini");
    writeFile(target, "old");
    // Set explicitly because the mode from writeFile depends on the umask. The new content arrives
    // in another file, which has to take over this mode.
    chmod(target.c_str(), 0640);
    Halvo::FileReplacement replacement;
    FILE* stream = replacement.Create(target.c_str());
    ASSERT_NE(stream, nullptr);
    fputs("new", stream);
    EXPECT_EQ(readFile(target), "old"); // untouched until the commit
    // The target and the temporary file beside it.
    EXPECT_EQ(dir.Entries(), 2u);
    // The argument says whether the caller's writing went well. The stream is not closed here by
    // the test; the commit has to get the buffered text out itself.
    ASSERT_TRUE(replacement.Commit(true));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(dir.Entries(), 1u);
    struct stat status;
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST(FileReplacement, LargeTargetIsReplacedAndItsBlocksFreedLater)
{
    TempDir dir;
    const std::string target = dir.File("big.tql");
    writeFile(target, "old");
    // Grows the file to 64 * 2^20 = 67108864 bytes. The cast does the shift in off_t rather than
    // in int.
    ASSERT_EQ(truncate(target.c_str(), off_t(64) << 20), 0); // sparse: no blocks to write
    struct stat old;
    ASSERT_EQ(stat(target.c_str(), &old), 0);
    Halvo::FileReplacement replacement;
    fputs("new", replacement.Create(target.c_str()));
    ASSERT_TRUE(replacement.Commit(true));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(dir.Entries(), 1u);
    Halvo::FileReplacement::AwaitReleases();
    struct stat now;
    ASSERT_EQ(stat(target.c_str(), &now), 0);
    // A different inode shows that a new file took the name, rather than the old one being
    // overwritten in place.
    EXPECT_NE(now.st_ino, old.st_ino);
    Halvo::FileReplacement::AwaitReleases(); // nothing pending: returns at once
}

TEST(FileReplacement, FailedOrDiscardedWriteLeavesThePreviousFile)
{
    TempDir dir;
    const std::string target = dir.File("a.ini");
    writeFile(target, "old");
    {
        Halvo::FileReplacement replacement;
        fputs("new", replacement.Create(target.c_str()));
        // Reporting a failed write makes Commit return false and drop the temporary file, so the
        // old content survives.
        EXPECT_FALSE(replacement.Commit(false));
    }
    {
        Halvo::FileReplacement replacement;
        fputs("new", replacement.Create(target.c_str()));
        // dropped by the destructor
    }
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(dir.Entries(), 1u);

    Halvo::FileReplacement replacement;
    EXPECT_EQ(replacement.Create(dir.File("missing/a.ini").c_str()), nullptr);
    // After a failed Create there is nothing to commit, so even a reported success must return
    // false.
    EXPECT_FALSE(replacement.Commit(true));
}

TEST(FileReplacement, ReplacesTheFileBehindASymbolicLink)
{
    TempDir dir;
    const std::string real = dir.File("real.ini");
    const std::string link = dir.File("link.ini");
    writeFile(real, "old");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    Halvo::FileReplacement replacement;
    fputs("new", replacement.Create(link.c_str()));
    ASSERT_TRUE(replacement.Commit(true));
    // Renaming onto the link's own path would turn it into a plain file, so the replacement has to
    // happen at the file it points to.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(real), "new");
}

// A link that names nothing has no file to write: the save is refused with
// the system's reason, and the link stays where it is.
TEST(FileReplacement, ADanglingLinkIsRefusedAndKept)
{
    TempDir dir;
    struct Case
    {
        const char* Link;
        // What the link points to, relative to the directory it lies in. "loop.ini" names itself,
        // so resolving it ends in ELOOP instead of ENOENT.
        const char* Names;
        int Error;
    };
    const Case cases[] = {
        {"to-nothing.ini", "missing.ini", ENOENT},
        {"into-nothing.ini", "no-dir/missing.ini", ENOENT},
        {"loop.ini", "loop.ini", ELOOP},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Link);
        const std::string link = dir.File(c.Link);
        ASSERT_EQ(symlink(c.Names, link.c_str()), 0);
        Halvo::FileReplacement replacement;
        EXPECT_EQ(replacement.Create(link.c_str()), nullptr);
        EXPECT_EQ(replacement.Error(), Halvo::FileError::System(c.Error));
        EXPECT_FALSE(replacement.Commit(true));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
    }
    // The cases share one directory and leave their links there, so further entries would be
    // leftover temporary files.
    EXPECT_EQ(dir.Entries(), 3u) << "only the three links";
}

TEST(FileReplacement, NamesTakenInAdvanceNeverBlockASave)
{
    TempDir dir;
    const std::string target = dir.File("a.tql");
    writeFile(target, "old");
    // a temporary name as a save makes it, while it is open
    std::string seen;
    {
        // Lives only in this scope: its destructor removes the temporary file, which frees the
        // name seen so that it can be occupied below.
        Halvo::FileReplacement probe;
        ASSERT_NE(probe.Create(target.c_str()), nullptr);
        for (const auto& e : std::filesystem::directory_iterator(dir.Path))
            if (e.path().string() != target) seen = e.path().string();
    }
    ASSERT_EQ(seen.rfind(target + ".tmp", 0), 0u) << seen;
    // Skips the target's path and the four characters of ".tmp".
    const std::string suffix = seen.substr(target.size() + 4);
    // 200 names of the same shape: counted on from the one seen (process id
    // and sequence number), and with the seen suffix's characters shifted
    std::vector<std::string> theirs;
    const std::string pid = std::to_string(getpid());
    for (int n = 0; n < 100; ++n)
        theirs.push_back(target + ".tmp" + pid + "_" + std::to_string(n));
    for (int n = 0; n < 100; ++n)
    {
        std::string shifted = suffix;
        // The first two characters count through 100 pairs: n = 37 gives 'd' and 'h'.
        shifted[0] = static_cast<char>('a' + n / 10);
        shifted[1] = static_cast<char>('a' + n % 10);
        theirs.push_back(target + ".tmp" + shifted);
    }
    theirs.push_back(seen); // the very name seen before
    // a shifted suffix may spell the seen one again
    std::sort(theirs.begin(), theirs.end());
    // Duplicates must go because the list's size is compared with the number of directory entries
    // later.
    theirs.erase(std::unique(theirs.begin(), theirs.end()), theirs.end());
    for (const std::string& name : theirs)
        writeFile(name, "theirs");

    for (int save = 0; save < 3; ++save)
    {
        Halvo::FileReplacement replacement;
        FILE* stream = replacement.Create(target.c_str());
        ASSERT_NE(stream, nullptr) << "save " << save;
        fputs("new", stream);
        ASSERT_TRUE(replacement.Commit(true));
    }
    EXPECT_EQ(readFile(target), "new");
    // All the occupied names plus the target; the three saves leave nothing of their own.
    EXPECT_EQ(dir.Entries(), theirs.size() + 1);
    for (const std::string& name : theirs)
        EXPECT_EQ(readFile(name), "theirs") << name;

    // two saves of one file at once each get a name of their own
    Halvo::FileReplacement one, two;
    ASSERT_NE(one.Create(target.c_str()), nullptr);
    // Created while the first temporary file is still open, so both exist at the same time.
    ASSERT_NE(two.Create(target.c_str()), nullptr);
    one.Discard();
    two.Discard();
    EXPECT_EQ(dir.Entries(), theirs.size() + 1);
}

TEST(FileReplacement, FailureKeepsTheSystemsReason)
{
    TempDir dir;
    Halvo::FileReplacement replacement;
    EXPECT_EQ(replacement.Create(dir.File("missing/a.ini").c_str()), nullptr);
    EXPECT_EQ(replacement.Error(), Halvo::FileError::System(ENOENT));
    // A plain file used as a directory gives ENOTDIR. The same object is reused, so its error must
    // be that of the latest attempt and not the earlier ENOENT.
    writeFile(dir.File("file"), "x");
    EXPECT_EQ(replacement.Create(dir.File("file/a.ini").c_str()), nullptr);
    EXPECT_EQ(replacement.Error(), Halvo::FileError::System(ENOTDIR));
}

// A legal name too long to take the temporary suffix is still saved: its
// temporary file gets a short name of its own beside it, and nothing else in
// the directory is touched.
TEST(FileReplacement, EveryLegalNameIsSaved)
{
    struct Case
    {
        size_t Length;  // of the target's name
        bool OwnSuffix; // the temporary name is the target's with ".tmp"
    };
    // With names limited to 255 bytes, a target of 239 leaves 16 for the suffix; at 240 it no
    // longer fits.
    const Case cases[] = {{239, true}, {240, false}, {255, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Length);
        TempDir dir;
        const std::string target = dir.File(std::string(c.Length - 4, 'n') + ".tql");
        writeFile(target, "old");
        writeFile(dir.File("other"), "theirs");
        // The discarded round runs first, while the target still holds "old"; the committed one
        // then changes it.
        for (const bool keep : {false, true})
        {
            Halvo::FileReplacement replacement;
            FILE* stream = replacement.Create(target.c_str());
            ASSERT_NE(stream, nullptr);
            std::vector<std::string> temporary;
            for (const auto& e : std::filesystem::directory_iterator(dir.Path))
                if (e.path().string() != target && e.path().filename() != "other")
                    temporary.push_back(e.path().string());
            ASSERT_EQ(temporary.size(), 1u);
            // The temporary file must lie in the target's directory, since a rename cannot cross
            // file systems.
            EXPECT_EQ(std::filesystem::path(temporary[0]).parent_path(), std::filesystem::path(dir.Path));
            if (c.OwnSuffix)
                EXPECT_EQ(temporary[0].rfind(target + ".tmp", 0), 0u) << temporary[0];
            else
                EXPECT_LE(std::filesystem::path(temporary[0]).filename().string().size(), 16u);
            fputs("new", stream);
            if (keep)
                ASSERT_TRUE(replacement.Commit(true));
            else
                replacement.Discard();
            EXPECT_EQ(readFile(target), keep ? "new" : "old");
            EXPECT_EQ(dir.Entries(), 2u);
            EXPECT_EQ(readFile(dir.File("other")), "theirs");
        }
    }
}
