#include "platform/PortsLock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using tovi::platform::PortsLock;

namespace
{
    juce::String uniqueName()
    {
        return "ToviRivi.test." + juce::String (juce::Random::getSystemRandom().nextInt64());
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
