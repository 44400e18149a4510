#include "cli/HeadlessHost.h"
#include "device/KeyboardSurvey.h"
#include "device/MidiController.h"
#include "platform/MessageBoxes.h"
#include "sim/SimulatedMidiPortBackend.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tovi;
using namespace tovi::sim;

// Several simulated Tovis on one system: listed as a system lists identical devices, each
// with its own serial, connection and log, plugged and unplugged by number.
TEST (SeveralKeyboards, FromTheEnvironmentEachHasItsSerialItsLogAndItsNumberedPort)
{
    const auto folder = juce::File::createTempFile ("several");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto log = folder.getChildFile ("simulator.log");
    setenv (SimulatedMidiPortBackend::keyboardVariable, "1.6, 1.5", 1);
    setenv (SimulatedKeyboard::logVariable, log.getFullPathName().toRawUTF8(), 1);
    auto backend = SimulatedMidiPortBackend::createFromEnvironment();
    unsetenv (SimulatedMidiPortBackend::keyboardVariable);
    unsetenv (SimulatedKeyboard::logVariable);

    ASSERT_NE (backend, nullptr);
    ASSERT_EQ (backend->getNumKeyboards(), 2);
    EXPECT_EQ (backend->getInputNames(), juce::StringArray ({ "Tovi  ", "2- Tovi  " }));
    EXPECT_EQ (backend->getKeyboardNumber (1)->getFirmwareVersion(), 1.5f);

    // Each port reaches its own keyboard, which logs to a file of its own.
    const juce::uint8 identity[] { 0xF0, 0x00, 0x20, 0x63, 0x0F, 0x00, 0x00, 0xF7 };
    ASSERT_TRUE (backend->openOutput (1));
    EXPECT_TRUE (backend->send (juce::MidiMessage (identity, (int) sizeof (identity))));
    EXPECT_TRUE (backend->getKeyboardNumber (0)->getReceivedMessages().empty());
    EXPECT_EQ (backend->getKeyboardNumber (1)->getReceivedMessages().size(), 1u);
    backend->closeOutput();
    EXPECT_TRUE (folder.getChildFile ("simulator-2.log").existsAsFile());
    EXPECT_FALSE (log.existsAsFile()) << "the first heard nothing";

    // Unplugged by number, the second leaves the lists and its open port counts as lost.
    ASSERT_TRUE (backend->openOutput (1));
    EXPECT_TRUE (SimulatorControl::apply ({ backend->getKeyboardNumber (0), backend->getKeyboardNumber (1) }, "unplug 2"));
    EXPECT_EQ (backend->getInputNames(), juce::StringArray ({ "Tovi  " }));
    EXPECT_TRUE (backend->hasLostDevice());
    EXPECT_TRUE (backend->getKeyboardNumber (0)->isPluggedIn());
    backend->closeOutput();
    folder.deleteRecursively();
}

TEST (SeveralKeyboards, ControlLinesNameTheKeyboardByNumber)
{
    std::vector<std::shared_ptr<SimulatedKeyboard>> keyboards { std::make_shared<SimulatedKeyboard> ("1.6"),
                                                                std::make_shared<SimulatedKeyboard> ("1.6") };
    struct Case { const char* line; bool understood; bool firstPlugged; bool secondPlugged; SimulatedKeyboard::Mode secondMode; };
    using Mode = SimulatedKeyboard::Mode;
    const Case cases[] {
        { "unplug 2", true, true, false, Mode::normal },
        { "plug bootloader 2", true, true, true, Mode::bootLoader },
        { "unplug 3", false, true, true, Mode::bootLoader },
        { "unplug 0", false, true, true, Mode::bootLoader },
        { "unplug", true, false, true, Mode::bootLoader },
        { "plug 1", true, true, true, Mode::bootLoader },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        EXPECT_EQ (SimulatorControl::apply (keyboards, c.line), c.understood);
        EXPECT_EQ (keyboards[0]->isPluggedIn(), c.firstPlugged);
        EXPECT_EQ (keyboards[1]->isPluggedIn(), c.secondPlugged);
        EXPECT_EQ (keyboards[1]->getMode(), c.secondMode);
    }
}

// The link takes the keyboard under the name as the keyboard gives it; when that one goes,
// it finds the other under its numbered name and reads its serial.
TEST (SeveralKeyboards, TheLinkFindsTheOtherWhenTheFirstGoes)
{
    boxes::Recorder recorder;
    auto first = std::make_shared<SimulatedKeyboard> ("1.6");
    auto second = std::make_shared<SimulatedKeyboard> ("1.6");
    second->setSerial (0x00350041u, 0x32385107u, 0x22222222u);
    auto ports = std::make_unique<SimulatedMidiPortBackend> (first);
    ports->addKeyboard (second);

    cli::HeadlessHost host;
    MidiController link (std::move (ports));
    host.link = &link;
    link.setHost (&host);
    link.initialise();
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return link.isConnectedNormal(); }, 10000));
    EXPECT_FALSE (link.getIdentity().serial.endsWithIgnoreCase ("22222222"));
    EXPECT_TRUE (second->getReceivedMessages().empty()) << "the second was never asked";

    first->unplug();
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return link.isConnectedNormal() && link.getIdentity().serial.endsWithIgnoreCase ("22222222"); }, 10000));
    link.stop();
}

namespace
{
    // Three Tovis on one system, the second in its boot loader, beside a port of another
    // device; the link's ports and a survey's reach the same keyboards.
    struct ThreeKeyboards
    {
        ThreeKeyboards()
        {
            second->setSerial (0x00350041u, 0x32385107u, 0x22222222u);
            second->unplug();
            second->plugIn (true);
            third->setSerial (0x00350041u, 0x32385107u, 0x33333333u);
            ports = std::make_unique<SimulatedMidiPortBackend> (first);
            ports->addOtherPort ("Stage keys");
            ports->addKeyboard (second);
            ports->addKeyboard (third);
        }

        std::shared_ptr<SimulatedKeyboard> first = std::make_shared<SimulatedKeyboard> ("1.6"),
                                           second = std::make_shared<SimulatedKeyboard> ("1.5"),
                                           third = std::make_shared<SimulatedKeyboard> ("1.6");
        std::unique_ptr<SimulatedMidiPortBackend> ports;
    };

    std::vector<FoundKeyboard> surveyed (KeyboardSurvey& survey, KeyboardSurvey::Skip skip = {})
    {
        std::vector<FoundKeyboard> found;
        bool done = false;
        survey.start ([&] (std::vector<FoundKeyboard> result) { found = std::move (result); done = true; }, skip);
        EXPECT_TRUE (test::pumpMessagesUntil ([&] { return done; }, 10000));
        return found;
    }

    juce::StringArray serialEnds (const std::vector<FoundKeyboard>& found)
    {
        juce::StringArray ends;
        for (auto& keyboard : found)
            ends.add (keyboard.identity.serial.getLastCharacters (8) + (keyboard.isBootLoader() ? " boot loader" : ""));
        return ends;
    }
}

// A survey finds every Tovi by the serial it gives, in either mode, asks the other device
// nothing, and leaves alone the ports a link holds.
TEST (SeveralKeyboards, ASurveyFindsEachTovibyItsSerialAndSkipsTheLinksPorts)
{
    ThreeKeyboards world;
    KeyboardSurvey survey (world.ports->createSibling());
    EXPECT_EQ (KeyboardSurvey::countCandidatePairs (*world.ports), 3);

    const auto found = surveyed (survey);
    EXPECT_EQ (serialEnds (found), juce::StringArray ({ "20363934", "22222222 boot loader", "33333333" }));
    ASSERT_EQ (found.size(), 3u);
    EXPECT_EQ (found[2].input, "3- Tovi  ");
    EXPECT_EQ (found[1].identity.firmwareVersion, 1.5f);

    const auto others = surveyed (survey, { "Tovi  ", "Tovi  ", 1, 1 });
    EXPECT_EQ (serialEnds (others), juce::StringArray ({ "22222222 boot loader", "33333333" }));
    EXPECT_EQ (world.first->getReceivedMessages().size(), 1u) << "the skipped keyboard was asked again";

    world.third->unplug();
    EXPECT_EQ (serialEnds (surveyed (survey)), juce::StringArray ({ "20363934", "22222222 boot loader" }));
}

// The link takes the keyboard wanted wherever it is listed, passing the others over (and
// saying so); with no other allowed it waits for it, otherwise it takes the first found.
TEST (SeveralKeyboards, TheLinkTakesTheKeyboardWantedOrTheFirstWhenAnyWillDo)
{
    boxes::Recorder recorder;
    ThreeKeyboards world;
    cli::HeadlessHost host;
    MidiController link (std::move (world.ports));
    host.link = &link;
    link.setHost (&host);
    juce::StringArray passedOver;
    link.onOtherKeyboard = [&] (const FoundKeyboard& other) { passedOver.addIfNotAlreadyThere (other.identity.serial.getLastCharacters (8)); };

    link.wantKeyboard ("0035004132385107" "33333333", true);
    link.initialise();
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return link.isConnectedNormal(); }, 15000));
    EXPECT_TRUE (link.getIdentity().serial.endsWith ("33333333"));
    EXPECT_TRUE (passedOver.contains ("20363934"));
    EXPECT_EQ (link.getOpenPorts().input, "3- Tovi  ");

    // No other: the wanted one unplugged, the link connects to nothing.
    world.third->unplug();
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return ! link.isConnectedNormal(); }, 5000));
    test::pumpMessagesUntil ([] { return false; }, 4000);
    EXPECT_EQ (link.getConnection(), PageLink::Connection::none);

    // A wanted keyboard that is not there, when another will do: the first found.
    link.wantKeyboard ("0035004132385107" "33333333", false);
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return link.getConnection() != PageLink::Connection::none; }, 15000));
    EXPECT_FALSE (link.getIdentity().serial.endsWith ("33333333"));
    link.stop();
}
