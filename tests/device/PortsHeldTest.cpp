/*
 * Runs once per Held row. In each row the keyboard is plugged in or not, and after the link starts
 * another program holds the keyboard's input, output, both or neither. The link and the info page
 * must report the ports as held only when the row says so. Where they do, releasing the ports and
 * clicking try again must bring a normal connection.
 */
#include "support/LinkFixture.h"
#include "device/LinkTexts.h"
#include "device/PortSwitch.h"
#include "pages/info/ToviClass.h"

using namespace tovi;
using namespace tovi::test;

namespace
{
    // What another program holds of the keyboard's ports when the editor starts.
    struct Held
    {
        const char* name;
        // input and output say which ports the other program holds; saysHeld is the outcome the
        // row expects.
        bool pluggedIn, input, output;
        bool saysHeld;
    };

    // Lets gtest print a row by its name in failure messages.
    void PrintTo (const Held& held, std::ostream* os)       { *os << held.name; }

    class PortsHeld : public LinkFixture,
                      public ::testing::WithParamInterface<Held> {};
}

TEST_P (PortsHeld, AreToldOnceClosedAgainAndTakenWhenFree)
{
    const auto& held = GetParam();
    if (! held.pluggedIn)
        keyboard().unplug();

    useManualClock();
    start();
    systemPorts->holdByAnotherProgram (held.input, held.output);
    skipTime (2500);

    auto* info = content->getInfoPage();
    EXPECT_EQ (link().arePortsHeldElsewhere(), held.saysHeld);
    EXPECT_EQ (info->tryAgainButton.isVisible(), held.saysHeld);
    EXPECT_EQ (info->connectHint.isVisible() && info->connectHint.getText().startsWith (linkTexts::portsHeldText()), held.saysHeld);
    EXPECT_EQ (link().isConnectedNormal(), ! held.saysHeld && held.pluggedIn);
    EXPECT_EQ (recorder->size(), 0);

    if (held.saysHeld)
    {
        // Neither port stays open while the other is held, and nothing reached the keyboard.
        EXPECT_FALSE (link().getPortSwitch().isInputOpen());
        EXPECT_FALSE (link().getPortSwitch().isOutputOpen());
        EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);

        systemPorts->holdByAnotherProgram (false, false);
        info->tryAgainButton.triggerClick();
        // Pumps for up to 5000 ms until the link is connected normally and the list is idle.
        ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle(); }, 5000));
        EXPECT_FALSE (link().arePortsHeldElsewhere());
        EXPECT_FALSE (info->tryAgainButton.isVisible());
        EXPECT_FALSE (info->connectHint.isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P (Programs, PortsHeld, ::testing::Values (
    Held { "bothFree",     true,  false, false, false },
    Held { "inputHeld",    true,  true,  false, true },
    Held { "outputHeld",   true,  false, true,  true },
    Held { "bothHeld",     true,  true,  true,  true },
    Held { "keyboardGone", false, true,  true,  false }),
    [] (const auto& info) { return std::string (info.param.name); });
