#pragma once
// A private temporary directory per test and whole-file reads and writes,
// for the tests that work on real files.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace vtltest
{

// A fresh directory (mode 0700, from mkdtemp) below the system's temporary
// directory, or below the folder given; removed with everything in it when
// the object goes.
class TempDir
{
public:
    std::string Path;

    TempDir() : TempDir(systemTemp()) {}
    explicit TempDir(std::string base)
    {
        base += "/vtl_test_XXXXXX";
        const char* made = mkdtemp(base.data());
        Path = made ? made : "";
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return Path + "/" + name; }
    size_t Entries() const
    {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Path))
            ++count;
        return count;
    }

private:
    static std::string systemTemp()
    {
        std::error_code error;
        const std::string temp = std::filesystem::temp_directory_path(error).string();
        return error || temp.empty() ? "/tmp" : temp;
    }
};

inline void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// The whole content; empty for a file that cannot be read.
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace vtltest
