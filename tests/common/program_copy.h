#pragma once
// A copy of a built program that the user nobody can run. The build tree
// lies wherever the clone does, often inside a folder only its owner may
// enter (a home folder, a folder mktemp -d made): a test that runs a tool as
// nobody runs this copy, alone in a folder below /tmp that every user may
// enter. The project's libraries are linked statically and Qt comes from the
// system, so the copy needs nothing else of the build tree.

#include "run_as_nobody.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace vtltest
{

class ProgramCopy
{
public:
    explicit ProgramCopy(const std::string& program)
    {
        if (!Dir.Ready)
        {
            Ready = Dir.Ready;
            return;
        }
        Path = Dir.File(std::filesystem::path(program).filename().string());
        std::error_code error;
        if (!std::filesystem::copy_file(program, Path, error))
            Ready = ::testing::AssertionFailure() << "cannot copy " << program << ": " << error.message();
        else if (chmod(Path.c_str(), 0755) != 0)
            Ready = ::testing::AssertionFailure() << "cannot open " << Path << " to all: " << strerror(errno);
        else
            Ready = nobodyReaches(Path, R_OK | X_OK);
    }

    // Where the copy is, and whether nobody can run it (and why not).
    std::string Path;
    ::testing::AssertionResult Ready = ::testing::AssertionSuccess();

private:
    SharedDir Dir;
};

} // namespace vtltest
