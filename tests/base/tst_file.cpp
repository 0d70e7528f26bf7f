// File queries and whole-file reads, in a fresh temporary directory per test.
#include "file.h"

#include "file_permissions.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using Halvo::FILEB;

namespace
{
class FileTest : public ::testing::Test
{
protected:
    // Must stay ahead of dir, which is a reference into it: members are initialized in the order
    // of their declaration.
    vtltest::TempDir temp;
    const std::string& dir = temp.Path;

    std::string path(const char* name) const { return temp.File(name); }

    std::string write(const char* name, const std::string& content) const
    {
        const std::string p = path(name);
        vtltest::writeFile(p, content);
        return p;
    }

    static std::string read(const std::string& p)
    {
        if (access(p.c_str(), F_OK) != 0) return "(missing)";
        return vtltest::readFile(p);
    }
};

// A stream that claims more bytes at its end than it delivers, as a file cut
// short between the size query and the read.
struct ShortStream
{
    // Moved by reads and seeks alike, as a real file position is.
    off64_t position = 0;
    // The size query seeks to the end and is told 100, but reading from the start yields 10 bytes
    // and then the end.
    static constexpr off64_t claimed = 100;
    static constexpr off64_t delivered = 10;
};

// Read function of the stream. Returning 0 means end of file to the C library: a request for 4096
// bytes gets 10 the first time and 0 the next.
ssize_t shortRead(void* cookie, char* buf, size_t size)
{
    auto* s = static_cast<ShortStream*>(cookie);
    // After a seek to the end the position is 100, and the plain difference would be -90. Cast to
    // size_t that would be a huge count, so it is held at 0.
    const off64_t left = s->position < ShortStream::delivered ? ShortStream::delivered - s->position : 0;
    const size_t n = size < static_cast<size_t>(left) ? size : static_cast<size_t>(left);
    memset(buf, 'r', n);
    s->position += static_cast<off64_t>(n);
    return static_cast<ssize_t>(n);
}

// Seek function of the stream. Its contract is to store the resulting position in *offset and
// return 0 for success; the size query depends on that stored position.
int shortSeek(void* cookie, off64_t* offset, int whence)
{
    auto* s = static_cast<ShortStream*>(cookie);
    s->position = whence == SEEK_END   ? ShortStream::claimed + *offset
                  : whence == SEEK_CUR ? s->position + *offset
                                       : *offset;
    *offset = s->position;
    return 0;
}
} // namespace

TEST_F(FileTest, ExistSizeAndTimestamp)
{
    const std::string p = write("data.bin", std::string(1234, 'z'));
    // The first field is the access time, the second the modification time. They differ so that
    // the check below shows which one is reported.
    struct utimbuf times = {1700000000, 1600000000};
    ASSERT_EQ(utime(p.c_str(), &times), 0);

    EXPECT_TRUE(FILEB::Exist_(p.c_str()));
    EXPECT_EQ(FILEB::GetSize64_(p.c_str()), 1234u);
    EXPECT_EQ(FILEB::GetTimestamp_(p.c_str()), 1600000000);

    const std::string missing = path("missing");
    EXPECT_FALSE(FILEB::Exist_(missing.c_str()));
    // A missing file has size 0 just like an empty one, so the size alone does not tell whether a
    // file exists.
    EXPECT_EQ(FILEB::GetSize64_(missing.c_str()), 0u);
    EXPECT_EQ(FILEB::GetTimestamp_(missing.c_str()), 0);
    EXPECT_FALSE(FILEB::Exist_(nullptr));
    EXPECT_FALSE(FILEB::Exist_(""));
    EXPECT_EQ(FILEB::GetSize64_(nullptr), 0u);
}

TEST_F(FileTest, ExistIsFalseForAnUnreadableFile)
{
    const std::string p = write("secret", "x");
    ASSERT_EQ(chmod(p.c_str(), 0), 0);
    // Mode 0 does not keep a privileged process from reading, so the checks below mean something
    // only while permissions are enforced for this one.
    vtltest::FilePermissionsBind asAnyUser;
    ASSERT_TRUE(asAnyUser.Holds());
    EXPECT_FALSE(FILEB::Exist_(p.c_str()));
    EXPECT_EQ(FILEB::GetSize64_(p.c_str()), 1u); // the status is still readable
}

TEST_F(FileTest, ReadToMemoryReadsTheWholeFileTerminated)
{
    // Longer than 65535 bytes, so a length kept in 16 bits would show.
    std::string content(70000, 'a');
    content[5] = 0; // binary content survives
    content.back() = 'Z';
    const std::string p = write("big", content);
    FILEB f(p.c_str());
    ASSERT_TRUE(f.Open("rb"));
    EXPECT_EQ(f.ReadToMemory(), content.size());
    ASSERT_NE(f.Membuf, nullptr);
    EXPECT_EQ(f.MembufSize, content.size());
    // Built with an explicit length, since the zero byte at index 5 would otherwise end the string
    // there.
    EXPECT_EQ(std::string(f.Membuf, f.MembufSize), content);
    // The terminator sits behind the content and is not part of MembufSize.
    EXPECT_EQ(f.Membuf[f.MembufSize], 0);

    // A second read replaces the image without leaking the first.
    EXPECT_EQ(f.ReadToMemory(), content.size());
    f.FreeMemory();
    EXPECT_EQ(f.Membuf, nullptr);
    EXPECT_EQ(f.MembufSize, 0u);
    f.FreeMemory(); // reported, otherwise harmless
    EXPECT_EQ(f.Membuf, nullptr);
}

TEST_F(FileTest, ReadToMemoryOfAnEmptyFileGivesATerminatorOnly)
{
    const std::string p = write("empty", "");
    FILEB f(p.c_str());
    ASSERT_TRUE(f.Open("rb"));
    EXPECT_EQ(f.ReadToMemory(), 0u);
    // A failed read returns 0 as well. The buffer makes the difference: it is there for an empty
    // file and null after a failure.
    ASSERT_NE(f.Membuf, nullptr);
    EXPECT_EQ(f.Membuf[0], 0);
}

TEST_F(FileTest, ReadToMemoryFailures)
{
    FILEB closed(write("c", "abc").c_str());
    EXPECT_EQ(closed.ReadToMemory(), 0u);
    EXPECT_EQ(closed.Membuf, nullptr);

    FILEB directory(dir.c_str());
    // Opening a directory for reading may succeed, with the error coming only from the read, so
    // the check depends on the outcome.
    if (directory.Open("rb"))
    {
        EXPECT_EQ(directory.ReadToMemory(), 0u);
        EXPECT_EQ(directory.Membuf, nullptr);
    }

    // Declared before cut, so it outlives the stream that works on it.
    ShortStream state;
    FILEB cut(path("cut").c_str());
    // The functions are given in the order read, write, seek, close. No close function is needed
    // because the state lives on the stack.
    cut.Handle = fopencookie(&state, "rb", {shortRead, nullptr, shortSeek, nullptr});
    ASSERT_NE(cut.Handle, nullptr);
    // Ten of the claimed hundred bytes arrive. That counts as a failure as a whole: no partial
    // image is left behind.
    EXPECT_EQ(cut.ReadToMemory(), 0u);
    EXPECT_EQ(cut.Membuf, nullptr);
    EXPECT_EQ(cut.MembufSize, 0u);
}

TEST_F(FileTest, OpenRefusesAnOverlongPath)
{
    // The file name alone has the length of the limit, so the path is too long whatever the
    // temporary directory is called.
    const std::string longPath = dir + "/" + std::string(Halvo::SPATH_MAXLEN, 'n');
    FILEB f(longPath.c_str());
    EXPECT_FALSE(f.Valid());
    EXPECT_FALSE(f.Open("wb"));
    EXPECT_FALSE(f.IsOpen());
}
