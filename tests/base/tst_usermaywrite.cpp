// Whether this user may write a path, asked without opening it: the file
// itself when it is there, else the folder it would be made in. The
// permission bits bind the test's thread as they bind any user.
#include "file.h"

#include "file_permissions.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

namespace
{

// A step that fails while a case is being made is reported by an empty path, which the test
// asserts against before it asks anything.
struct WriteCase
{
    const char* Name;
    // makes the case below the folder; returns the path asked of
    std::function<std::string(const std::string& folder)> Make;
    bool MayWrite;
    int Error; // errno when refused
};

// The mode is set after the content is written, since a file of mode 0444 could not be opened for
// writing by an ordinary user.
std::string file(const std::string& folder, const char* name, mode_t mode)
{
    const std::string path = folder + "/" + name;
    vtltest::writeFile(path, "x");
    return chmod(path.c_str(), mode) == 0 ? path : std::string();
}

std::string subfolder(const std::string& folder, mode_t mode)
{
    const std::string path = folder + "/sub";
    // mkdir masks its mode with the umask, so chmod follows to set the exact bits: under umask 077
    // a mode of 0755 would otherwise become 0700.
    return mkdir(path.c_str(), mode) == 0 && chmod(path.c_str(), mode) == 0 ? path : std::string();
}

} // namespace

TEST(UserMayWrite, TheFileOrItsFolderDecides)
{
    const WriteCase cases[] = {
        {"a file of mode 0644", [](const std::string& d) { return file(d, "f", 0644); }, true, 0},
        {"a file of mode 0444", [](const std::string& d) { return file(d, "f", 0444); }, false, EACCES},
        {"a writable file in a folder of mode 0555",
         [](const std::string& d)
         {
             // The folder has to be writable while f is created in it, and loses its write bits
             // only afterwards.
             const std::string path = file(subfolder(d, 0755), "f", 0644);
             return chmod((d + "/sub").c_str(), 0555) == 0 ? path : std::string();
         },
         true, 0},
        {"no file, in a folder of mode 0755",
         [](const std::string& d) { return subfolder(d, 0755) + "/new"; }, true, 0},
        {"no file, in a folder of mode 0555",
         [](const std::string& d) { return subfolder(d, 0555) + "/new"; }, false, EACCES},
        {"no file, in no folder", [](const std::string& d) { return d + "/none/new"; }, false, ENOENT},
        {"a link to nothing",
         [](const std::string& d)
         {
             // The folder is writable here, yet ENOENT is expected: a link whose target is missing
             // doesn't count as a new file to be made.
             const std::string link = d + "/link";
             return symlink((d + "/nothing").c_str(), link.c_str()) == 0 ? link : std::string();
         },
         false, ENOENT},
        {"a link to a file of mode 0444",
         [](const std::string& d)
         {
             const std::string link = d + "/link";
             return symlink(file(d, "f", 0444).c_str(), link.c_str()) == 0 ? link : std::string();
         },
         false, EACCES},
    };
    for (const WriteCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each case gets its own folder, because the cases reuse the names f, sub and link.
        vtltest::TempDir temp;
        ASSERT_FALSE(temp.Path.empty());
        const std::string path = c.Make(temp.Path);
        ASSERT_FALSE(path.empty());
        bool may = false;
        int error = 0;
        {
            // The block limits this object to the question itself, so making the case and clearing
            // up run outside it.
            vtltest::FilePermissionsBind asAnyUser;
            ASSERT_TRUE(asAnyUser.Holds());
            errno = 0;
            may = Halvo::UserMayWrite(path.c_str());
            // errno is copied at once, before the end of the block or a test macro can change it.
            error = errno;
        }
        EXPECT_EQ(may, c.MayWrite);
        if (!c.MayWrite)
        {
            EXPECT_EQ(error, c.Error) << strerror(error);
        }
        // An ordinary user can't remove entries from a folder of mode 0555, so the write bit
        // returns before temp goes out of scope. Cases without a sub folder make this fail
        // harmlessly.
        chmod((temp.Path + "/sub").c_str(), 0755);
    }
    errno = 0;
    EXPECT_FALSE(Halvo::UserMayWrite(""));
    EXPECT_NE(errno, 0);
}

// Asking opens nothing: a watcher of the file sees no write.
TEST(UserMayWrite, AskingOpensNothing)
{
    vtltest::TempDir temp;
    const std::string path = temp.File("watched");
    vtltest::writeFile(path, "x");
    // Without IN_NONBLOCK the read below would wait forever when no event has come, which is the
    // outcome the test expects.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch is added after writeFile, so the test's own write isn't among the events.
    ASSERT_GE(inotify_add_watch(watch, path.c_str(), IN_OPEN | IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB), 0);
    EXPECT_TRUE(Halvo::UserMayWrite(path.c_str()));
    alignas(inotify_event) char buffer[1024];
    EXPECT_LE(read(watch, buffer, sizeof buffer), 0) << "the file was opened";
    close(watch);
}
