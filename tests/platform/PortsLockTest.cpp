#include "platform/PortsLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/fsuid.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <iterator>

using tovi::platform::PortsLock;

namespace
{
    juce::String uniqueName()
    {
        return "ToviRivi.test." + juce::String (juce::Random::getSystemRandom().nextInt64());
    }

    constexpr uid_t nobody = 65534;

    // Runs `body` in a child process: its exit code, or -1 when it did not exit.
    int inChild (const std::function<int()>& body)
    {
        const auto child = ::fork();
        if (child == 0)
            ::_exit (body());
        int status = 0;
        if (child < 0 || ::waitpid (child, &status, 0) != child || ! WIFEXITED (status))
            return -1;
        return WEXITSTATUS (status);
    }

    // From here on every open that may create its file (O_CREAT) fails with EACCES. That is
    // what the kernel answers, with fs.protected_regular set (systemd's default), to such an
    // open of an existing file another user owns in a sticky folder anyone may write to; here
    // it holds whatever this machine's setting is.
    bool refuseCreatingOpens()
    {
       #if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        constexpr auto flags = offsetof (seccomp_data, args[2]);
       #else
        constexpr auto flags = offsetof (seccomp_data, args[2]) + 4;
       #endif
        sock_filter filter[] {
            BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
            BPF_STMT (BPF_LD | BPF_W | BPF_ABS, flags),
            BPF_JUMP (BPF_JMP | BPF_JSET | BPF_K, O_CREAT, 0, 1),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program { (unsigned short) std::size (filter), filter };
        return ::prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
    }
}

TEST (PortsLock, OneHolderAtATimeUntilItLetsGo)
{
    const auto name = uniqueName();
    PortsLock first (name), second (name);

    EXPECT_TRUE (first.tryEnter());
    EXPECT_TRUE (first.tryEnter()) << "a holder keeps what it has";
    EXPECT_FALSE (second.tryEnter());

    first.exit();
    EXPECT_TRUE (second.tryEnter());

    {
        PortsLock third (name);
        EXPECT_FALSE (third.tryEnter());
    }
    second.exit();
    PortsLock fourth (name);
    EXPECT_TRUE (fourth.tryEnter());
    fourth.exit();
    juce::File ("/tmp/" + name + ".lock").deleteFile();
}

TEST (PortsLock, EveryUserCanTakeTheSharedFileAndNoneCanWriteIt)
{
    const auto name = uniqueName();
    const auto path = "/tmp/" + name + ".lock";

    // A strict umask would leave the file to its creator alone.
    const auto previous = ::umask (077);
    {
        PortsLock lock (name);
        EXPECT_TRUE (lock.tryEnter());
    }
    ::umask (previous);

    struct stat info {};
    ASSERT_EQ (::stat (path.toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0444u);

    // A link planted under the name is not followed, and cannot keep the editor or a command
    // away from the ports for ever: with no lock to be had there is nothing to wait for.
    juce::File (path).deleteFile();
    const auto target = juce::File::createTempFile ("target");
    ASSERT_TRUE (target.create());
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), path.toRawUTF8()), 0);
    PortsLock planted (name);
    EXPECT_TRUE (planted.tryEnter());
    EXPECT_FALSE (planted.isHeld());
    EXPECT_TRUE (planted.getUnavailableReason().contains (path)) << planted.getUnavailableReason();
    EXPECT_EQ (target.getSize(), 0) << "the link's target is left alone";
    juce::File (path).deleteFile();
    target.deleteFile();
}

// Two users on one machine: the lock file another user's editor made locks just the same.
// This user's editor holds the ports through it, and this user's command, opening it where
// the kernel refuses an O_CREAT open of another user's file, still finds the ports held.
TEST (PortsLock, AFileAnotherUserMadeStillKeepsTwoHoldersApart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a file as another user needs root";

    // A folder of this test's own, like /tmp: sticky, and anyone may write in it.
    const auto folder = juce::File ("/tmp").getNonexistentChildFile ("tovi-sticky", "", false);
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 01777), 0);
    const auto name = uniqueName();
    const auto path = folder.getChildFile (name + ".lock").getFullPathName();

    const auto made = inChild ([&path]
    {
        ::setfsgid (nobody);
        ::setfsuid (nobody);
        return ::open (path.toRawUTF8(), O_RDONLY | O_CREAT | O_EXCL, 0444) >= 0 ? 0 : 1;
    });
    ASSERT_EQ (made, 0);
    struct stat info {};
    ASSERT_EQ (::stat (path.toRawUTF8(), &info), 0);
    ASSERT_EQ (info.st_uid, nobody);

    PortsLock editor (name, folder);
    EXPECT_TRUE (editor.tryEnter());
    EXPECT_TRUE (editor.isHeld()) << editor.getUnavailableReason();

    const auto command = inChild ([&]
    {
        if (! refuseCreatingOpens())
            return 2;
        PortsLock lock (name, folder);
        return lock.tryEnter() ? 1 : 0;
    });
    EXPECT_EQ (command, 0) << "1: the command took the ports while the editor held them; 2: no filter";

    editor.exit();
    folder.deleteRecursively();
}
