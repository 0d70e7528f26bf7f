#pragma once
// Makes the permission bits of files bind the calling thread for as long as
// the object lives, as they bind every user: root (as CI runs the tests)
// opens and creates files regardless of them, so a test of an unreadable
// file or an unwritable directory would prove nothing there. The thread
// gives up the capabilities that override file permissions from its
// effective set and takes them back at the end; the code under test runs on
// this thread and checks permissions by opening files, as the kernel checks
// them against the effective set (access(2) as root would still say yes).

#include <initializer_list>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vtltest
{

class FilePermissionsBind
{
public:
    FilePermissionsBind()
    {
        Header.version = _LINUX_CAPABILITY_VERSION_3;
        Header.pid = 0; // this thread
        if (syscall(SYS_capget, &Header, Saved) != 0) return;
        __user_cap_data_struct lowered[2] = {Saved[0], Saved[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        Lowered = syscall(SYS_capset, &Header, lowered) == 0;
    }
    ~FilePermissionsBind()
    {
        if (Lowered) syscall(SYS_capset, &Header, Saved);
    }
    FilePermissionsBind(const FilePermissionsBind&) = delete;
    FilePermissionsBind& operator=(const FilePermissionsBind&) = delete;

    // Whether the permission bits bind now; a test without it proves nothing.
    bool Holds() const { return Lowered; }

private:
    __user_cap_header_struct Header = {};
    __user_cap_data_struct Saved[2] = {};
    bool Lowered = false;
};

} // namespace vtltest
