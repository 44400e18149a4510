#include "cli/HeadlessHost.h"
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
