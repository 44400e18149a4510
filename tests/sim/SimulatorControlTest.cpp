/*
 * Tests SimulatorControl in two ways. A parameterised table feeds single lines to the static apply
 * and checks only whether each line is understood. A file test builds a SimulatorControl that
 * watches a temporary file, appends lines, and polls the shared keyboard until each line takes
 * effect. It shows that only lines appended after construction run, in order, and only once a
 * whole line ending in a newline is there.
 */
#include "sim/SimulatorControl.h"

#include <gtest/gtest.h>

using namespace tovi::sim;

namespace
{
    struct ControlCase { const char* name; const char* line; bool understood; };
    // GoogleTest finds this by argument lookup, so a failure prints the case name instead of the
    // raw struct.
    void PrintTo (const ControlCase& c, std::ostream* os)     { *os << c.name; }
}

class SimulatorControlLine : public ::testing::TestWithParam<ControlCase> {};

TEST_P (SimulatorControlLine, IsUnderstoodOrIgnored)
{
    // A fresh keyboard for each case, so no earlier line changes how this one is taken.
    SimulatedKeyboard keyboard ("1.6");
    EXPECT_EQ (SimulatorControl::apply (keyboard, GetParam().line), GetParam().understood);
}

// Test names may not hold spaces, so each case carries its own name, which the lambda returns.
// Note the near misses that must fail: a comma in place of a decimal point, a missing strength or
// time, a word where a number goes, and fail with send.
INSTANTIATE_TEST_SUITE_P (SimulatorControl, SimulatorControlLine, ::testing::Values (
    ControlCase { "unplug", "unplug", true },
    ControlCase { "plug", "plug", true },
    ControlCase { "plugBootLoader", "plug bootloader", true },
    ControlCase { "faultForCommand", "fault noReply 5", true },
    ControlCase { "faultAnyCommand", "fault oversized", true },
    ControlCase { "unknownFault", "fault sometimes", false },
    ControlCase { "statusForCommand", "status 7 5", true },
    ControlCase { "statusNotANumber", "status seven", false },
    ControlCase { "delay", "delay 20", true },
    ControlCase { "answerOff", "answer off", true },
    ControlCase { "answerMaybe", "answer maybe", false },
    ControlCase { "play", "play 12 0.7", true },
    ControlCase { "playWithoutStrength", "play 12", false },
    ControlCase { "playCommaStrength", "play 12 0,7", false },
    ControlCase { "sensitivity", "sensitivity 3 0.8", true },
    ControlCase { "sensitivitySpread", "sensitivity spread 0.6 1.0", true },
    ControlCase { "sensitivityNotANumber", "sensitivity 3 high", false },
    ControlCase { "holdBoth", "hold both", true },
    ControlCase { "holdNone", "hold none", true },
    ControlCase { "holdSometimes", "hold sometimes", false },
    ControlCase { "blockSend", "block send 5000", true },
    ControlCase { "blockSendNoTime", "block send", false },
    ControlCase { "rename", "rename Tovi Keys (USB)", true },
    ControlCase { "renameOff", "rename off", true },
    ControlCase { "renameNothing", "rename", false },
    ControlCase { "late", "late 3000", true },
    ControlCase { "lateNotANumber", "late soon", false },
    ControlCase { "failOpen", "fail open", true },
    ControlCase { "failSend", "fail send", false },
    ControlCase { "empty", "   ", false },
    ControlCase { "unknownVerb", "reboot", false }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

namespace
{
    // Polls up to 500 times with 10 ms waits on an event that is never signalled, so about five
    // seconds. The last check after the loop counts a condition that turned true during the final
    // wait.
    bool waitFor (const std::function<bool()>& condition)
    {
        juce::WaitableEvent never;
        for (int i = 0; i < 500 && ! condition(); ++i)
            never.wait (10);
        return condition();
    }
}

TEST (SimulatorControl, LinesAppendedToTheFileSteerTheKeyboard)
{
    auto keyboard = std::make_shared<SimulatedKeyboard> ("1.6");
    keyboard->unplug();
    // The block below ends the control before the file is deleted, so the watcher is gone before
    // the file is.
    const auto file = juce::File::createTempFile ("control");
    file.replaceWithText ("plug bootloader\n");     // already there at start: never carried out

    {
        // Built after the first line was written, so that line counts as already read.
        SimulatorControl control (keyboard, file);

        // Lines run in order, so had the old line run, this plug-in would find the
        // keyboard plugged in already, in its boot loader.
        file.appendText ("plug\n");
        ASSERT_TRUE (waitFor ([&] { return keyboard->isPluggedIn(); }));
        EXPECT_EQ (keyboard->getMode(), SimulatedKeyboard::Mode::normal);

        // A line written in two pieces runs once, whole.
        file.appendText ("unp");
        file.appendText ("lug\n");
        EXPECT_TRUE (waitFor ([&] { return ! keyboard->isPluggedIn(); }));

        // Another program takes the output port, then lets it go.
        file.appendText ("hold output\n");
        // Holding only the output: the false argument reports it held, the true one does not.
        ASSERT_TRUE (waitFor ([&] { return keyboard->isPortHeldElsewhere (false); }));
        EXPECT_FALSE (keyboard->isPortHeldElsewhere (true));
        file.appendText ("hold none\n");
        EXPECT_TRUE (waitFor ([&] { return ! keyboard->isPortHeldElsewhere (false); }));

        // Ports listed late: plugged in, but nothing to see for a while.
        file.appendText ("late 800\nplug\n");
        ASSERT_TRUE (waitFor ([&] { return keyboard->isPluggedIn(); }));
        EXPECT_EQ (keyboard->getPortName(), "");
        EXPECT_TRUE (waitFor ([&] { return keyboard->getPortName() == SimulatedKeyboard::normalPortName; }));

        // A name the user gave the ports, kept with its spaces; then its own again.
        file.appendText ("rename  My Tovi 2\n");
        EXPECT_TRUE (waitFor ([&] { return keyboard->getPortName() == "My Tovi 2"; }));
        file.appendText ("rename off\n");
        EXPECT_TRUE (waitFor ([&] { return keyboard->getPortName() == SimulatedKeyboard::normalPortName; }));
    }

    file.deleteFile();
}
