#include "device/GuardedOutput.h"
#include "model/ModelTexts.h"
#include "model/ParamTable.h"
#include "model/SysExCodec.h"
#include "sim/SimulatedMidiPortBackend.h"
#include "support/LinkFixture.h"

#include <thread>

using namespace tovi;
using tovi::test::LinkFixture;

namespace
{
    bool waitFor (const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition() && juce::Time::getMillisecondCounter() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        return condition();
    }

    juce::MidiMessage identityRequest()
    {
        const juce::uint8 body[] { 0x00, 0x21, 0x0e, 0x00, 0x00, 0x01, 0x00 };
        return juce::MidiMessage::createSysExMessage (body, (int) sizeof (body));
    }

    // The simulated keyboard's ports, the keyboard's at index 0, behind the guard.
    struct GuardedKeyboard
    {
        std::shared_ptr<sim::SimulatedKeyboard> keyboard = std::make_shared<sim::SimulatedKeyboard> ("1.6");
        GuardedOutput output { std::make_unique<sim::SimulatedMidiPortBackend> (keyboard), 200 };
        size_t received() const     { return keyboard->getReceivedMessages().size(); }
    };
}

// A driver that hangs in a send holds the output's own thread: the send returns at once, the
// output says it is stuck and refuses what would go out late, and works again once the
// driver returns, the message it held delivered and the refused one never.
TEST (GuardedOutput, ADriverThatHangsHoldsItsOwnThreadAndTheOutputRecovers)
{
    GuardedKeyboard k;
    ASSERT_TRUE (k.output.openOutput (0));
    ASSERT_TRUE (k.output.send (identityRequest()));
    ASSERT_TRUE (waitFor ([&] { return k.received() == 1; }));

    k.keyboard->blockNextSend (1500);
    EXPECT_TRUE (k.output.send (identityRequest()));
    EXPECT_EQ (k.received(), 1u) << "the caller did not wait for the driver";

    ASSERT_TRUE (waitFor ([&] { return k.output.isOutputStuck(); }));
    EXPECT_FALSE (k.output.send (identityRequest()));
    EXPECT_TRUE (k.output.isOutputOpen());

    ASSERT_TRUE (waitFor ([&] { return ! k.output.isOutputStuck(); }));
    EXPECT_TRUE (waitFor ([&] { return k.received() == 2; }));
    EXPECT_TRUE (k.output.send (identityRequest()));
    EXPECT_TRUE (waitFor ([&] { return k.received() == 3; }));
}

// Closing while the driver is held returns at once; the close is done once the driver lets
// go, and an open meanwhile is refused, not left waiting.
TEST (GuardedOutput, ACloseWhileTheDriverIsHeldWaitsForItOnTheOutputsThread)
{
    GuardedKeyboard k;
    ASSERT_TRUE (k.output.openOutput (0));
    k.keyboard->blockNextSend (1500);
    ASSERT_TRUE (k.output.send (identityRequest()));
    ASSERT_TRUE (waitFor ([&] { return k.output.isOutputStuck(); }));

    k.output.closeOutput();
    EXPECT_FALSE (k.output.isOutputOpen());
    EXPECT_FALSE (k.output.openOutput (0));
    EXPECT_FALSE (k.output.send (identityRequest()));

    ASSERT_TRUE (waitFor ([&] { return ! k.output.isOutputStuck(); }));
    EXPECT_TRUE (k.output.openOutput (0));
    EXPECT_TRUE (k.output.send (identityRequest()));
    EXPECT_TRUE (waitFor ([&] { return k.received() == 2; }));
}

// Through the link: a read whose message the driver holds ends, at its time-out, with the
// message that says what happened; the window was never held meanwhile, and once the
// driver returns the keyboard is read again.
TEST_F (LinkFixture, AReadTheDriverNeverSentEndsWithTheDriversMessageAndTheLinkRecovers)
{
    startConnected();
    std::vector<int> ended;
    keyboard().blockNextSend (4000);

    const auto before = juce::Time::getMillisecondCounter();
    link().startReadList ({ params::noiseFloor }, [&ended] (int code) { ended.push_back (code); });
    EXPECT_LT (juce::Time::getMillisecondCounter() - before, 1000u) << "the request did not wait for the driver";

    ASSERT_TRUE (pumpUntil ([&] { return ! ended.empty() && listIdle(); }, 6000));
    EXPECT_EQ (ended, std::vector<int> { sysex::driverNotAnswering });
    ASSERT_EQ (recorder->size(), 1);
    EXPECT_EQ (recorder->getBoxes()[0].text, modelTexts::errorText (sysex::driverNotAnswering));

    // The driver lets the held message go, and the next read goes out and is answered.
    const auto reads = [this] { const auto r = receivedReads(); return std::count (r.begin(), r.end(), params::noiseFloor); };
    const auto readsBefore = reads();
    ASSERT_TRUE (pumpUntil ([&] { return reads() > readsBefore; }, 6000));
    ended.clear();
    link().startReadList ({ params::noiseFloor }, [&ended] (int code) { ended.push_back (code); });
    ASSERT_TRUE (pumpUntil ([&] { return ! ended.empty() && listIdle(); }, 6000));
    EXPECT_EQ (ended, std::vector<int> { 0 });
}

// Ports that appear a while after the keyboard is plugged in, and an open that fails right
// after they do: the scan finds them on a later tick and tries the open again, without a word
// to the user before the keyboard is there.
TEST_F (LinkFixture, PortsThatAppearLateAndAnOpenThatFailsOnceAreFoundWithoutAWord)
{
    keyboard().unplug();
    start();
    pumpFor (1200);
    ASSERT_FALSE (link().isConnectedNormal());

    keyboard().listPortsLate (1500);
    keyboard().failNextOpen();
    keyboard().plugIn();
    EXPECT_TRUE (keyboard().getPortName().isEmpty());
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle(); }, 10000));
    EXPECT_FALSE (keyboard().takeOpenFailure()) << "the failing open was tried";
    EXPECT_EQ (recorder->size(), 0);
}
