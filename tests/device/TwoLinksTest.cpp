/*
 * Runs two MidiControllers in one process, each on its own simulated keyboard whose serial ends
 * differently. Each link must report its own serial, and a write through one link must change only
 * that link's keyboard.
 */
#include "cli/HeadlessHost.h"
#include "device/MidiController.h"
#include "model/ParamTable.h"
#include "platform/MessageBoxes.h"
#include "sim/SimulatedMidiPortBackend.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

using namespace tovi;

// Two links in one process, each on a keyboard of its own: each finds its own keyboard, and
// what one reads and writes reaches that keyboard alone.
TEST (TwoLinks, EachDrivesItsOwnKeyboard)
{
    boxes::Recorder recorder;
    struct Keyboard
    {
        std::shared_ptr<sim::SimulatedKeyboard> simulated;
        cli::HeadlessHost host;
        std::unique_ptr<MidiController> link;
    };

    Keyboard keyboards[2];
    const juce::uint32 serialEnds[] { 0x11111111u, 0x22222222u };
    for (int i = 0; i < 2; ++i)
    {
        auto& k = keyboards[i];
        k.simulated = std::make_shared<sim::SimulatedKeyboard> ("1.6");
        // Only the last serial word differs, so the identity each link reads tells which keyboard
        // it reached.
        k.simulated->setSerial (0x00350041u, 0x32385107u, serialEnds[i]);
        k.link = std::make_unique<MidiController> (std::make_unique<sim::SimulatedMidiPortBackend> (k.simulated));
        k.host.link = k.link.get();
        // The host is pointed at the link and set on it before initialise starts the link.
        k.link->setHost (&k.host);
        k.link->initialise();
    }

    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return keyboards[0].link->isConnectedNormal() && keyboards[1].link->isConnectedNormal(); }, 10000));
    EXPECT_TRUE (keyboards[0].link->getIdentity().serial.endsWithIgnoreCase ("11111111")) << keyboards[0].link->getIdentity().serial;
    EXPECT_TRUE (keyboards[1].link->getIdentity().serial.endsWithIgnoreCase ("22222222")) << keyboards[1].link->getIdentity().serial;

    // One timing written through the second link only, then read back through the first.
    const int timing = params::noteToNoteLockTime;
    auto words = keyboards[1].simulated->getParam (timing);
    ASSERT_FALSE (words.empty());
    // Flipping the lowest bit makes the written words differ from what the second keyboard held.
    words[0] ^= 1u;
    keyboards[1].link->getDeviceState().edit (timing, words.data(), (int) words.size());

    bool written = false, read = false;
    // Both lists start before any pumping, so the write and the read run side by side.
    keyboards[1].link->startWriteList ({ timing }, [&written] (int code) { EXPECT_EQ (code, 0); written = true; });
    keyboards[0].link->startReadList ({ timing }, [&read] (int code) { EXPECT_EQ (code, 0); read = true; });
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return written && read; }, 10000));

    EXPECT_EQ (keyboards[1].simulated->getParam (timing), words) << "the second keyboard took the write";
    EXPECT_NE (keyboards[0].simulated->getParam (timing), words) << "the first keyboard was not written";
    // Compares only the first word: the first link's confirmed value must match its own keyboard.
    EXPECT_EQ (keyboards[0].link->getDeviceState().getConfirmed (timing)[0], keyboards[0].simulated->getParam (timing)[0])
        << "the first link read its own keyboard";

    for (auto& k : keyboards)
        k.link->stop();
}
