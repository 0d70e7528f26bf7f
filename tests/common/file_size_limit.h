#pragma once
// Makes writes past a file size fail for as long as the object lives, as a
// full disk would: a write that crosses the limit is cut short, one past it
// fails with EFBIG (the signal the system would send is ignored meanwhile).

#include <csignal>
#include <cstdint>
#include <sys/resource.h>

namespace vtltest
{

class FileSizeLimit
{
public:
    explicit FileSizeLimit(uint64_t bytes)
    {
        Set = getrlimit(RLIMIT_FSIZE, &Saved) == 0;
        if (!Set) return;
        OldHandler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = Saved;
        limited.rlim_cur = bytes;
        Set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        if (Set) setrlimit(RLIMIT_FSIZE, &Saved);
        signal(SIGXFSZ, OldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit holds; a test without it proves nothing.
    bool Holds() const { return Set; }

private:
    struct rlimit Saved = {};
    sighandler_t OldHandler = SIG_DFL;
    bool Set = false;
};

} // namespace vtltest
