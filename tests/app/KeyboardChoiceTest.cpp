#include "support/LinkFixture.h"
#include "app/KeyboardChoice.h"
#include "model/ParamTable.h"
#include "model/SysExCodec.h"
#include "pages/info/ToviClass.h"
#include "pages/timings/TimingClass.h"

using namespace tovi;
using namespace tovi::test;

namespace
{
    // Two Tovis on one system: the fixture's, listed first, and a second beside it.
    class KeyboardChoiceTest : public LinkFixture
    {
    protected:
        void SetUp() override
        {
            LinkFixture::SetUp();
            second->setSerial (0x00350041u, 0x32385107u, 0x22222222u);
            makePorts = [this]
            {
                auto backend = std::make_unique<sim::SimulatedMidiPortBackend> (simulated);
                backend->addKeyboard (second);
                systemPorts = backend.get();
                return backend;
            };
        }

        KeyboardChoice& choice() const      { return content->getKeyboardChoice(); }
        juce::TextButton& button() const    { return content->keyboardChoiceButton; }

        // The list's lines, as the button opens it.
        juce::StringArray menuLines() const
        {
            juce::StringArray lines;
            const auto menu = choice().makeMenu();
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                lines.add (it.getItem().text + (it.getItem().isTicked ? " *" : ""));
            return lines;
        }

        static std::vector<int> writesTo (const sim::SimulatedKeyboard& keyboard)
        {
            std::vector<int> writes;
            for (auto& message : keyboard.getReceivedMessages())
            {
                const auto* bytes = static_cast<const juce::uint8*> (message.getData());
                if (message.getSize() > 8 && bytes[6] == sysex::cmdWriteParam)
                    writes.push_back (bytes[7]);
            }
            return writes;
        }

        bool editing (const juce::String& serialEnd) const
        {
            return link().isConnectedNormal() && link().getIdentity().serial.endsWith (serialEnd) && listIdle();
        }

        std::shared_ptr<sim::SimulatedKeyboard> second = std::make_shared<sim::SimulatedKeyboard> ("1.6");
    };
}

// The header lists both once the other is found; choosing the second reads it, and a timing
// edited then goes to the second alone. The choice is remembered for the next start.
TEST_F (KeyboardChoiceTest, TheSecondChosenInTheHeaderAloneReceivesTheNextWrite)
{
    startConnected();
    ASSERT_FALSE (link().getIdentity().serial.endsWith ("22222222"));
    ASSERT_TRUE (pumpUntil ([this] { return button().isVisible() && menuLines().size() == 2; }, 8000));
    EXPECT_EQ (menuLines(), juce::StringArray ({ "363934, firmware 1.6 *", "222222, firmware 1.6" }));
    EXPECT_TRUE (button().getButtonText().startsWith ("363934"));
    EXPECT_FALSE (content->websiteLink.isVisible()) << "the list takes the link's place";
    EXPECT_FALSE (button().getBounds().intersects (content->redoButton.getBounds()));
    EXPECT_FALSE (button().getBounds().intersects (content->helpLink.getBounds()));

    // Chosen from the list as the button opens it.
    const auto menu = choice().makeMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text.startsWith ("222222"))
            it.getItem().action();
    ASSERT_TRUE (pumpUntil ([this] { return editing ("22222222"); }, 10000));
    EXPECT_EQ (menuLines(), juce::StringArray ({ "222222, firmware 1.6 *", "363934, firmware 1.6" }));
    EXPECT_TRUE (button().getButtonText().startsWith ("222222"));

    // Named, the keyboard is listed by its name.
    auto names = KeyboardNames::readFrom (*content->settings);
    names.setNickname (link().getIdentity().serial, "Stage");
    names.writeTo (*content->settings);
    content->getInfoPage()->naming.sendSynchronousChangeMessage();
    EXPECT_EQ (menuLines()[0], "Stage (222222), firmware 1.6 *");
    EXPECT_TRUE (button().getButtonText().startsWith ("Stage"));

    simulated->clearReceivedMessages();
    content->getTimingPage()->getSliderFor (34)->setValue (90, juce::sendNotificationSync);
    ASSERT_TRUE (pumpUntil ([this] { return ! writesTo (*second).empty() && listIdle(); }, 6000));
    EXPECT_EQ (writesTo (*second), std::vector<int> { 34 });
    EXPECT_TRUE (writesTo (*simulated).empty());

    // The next start takes the keyboard edited last, though the first is listed first.
    stopContent();
    start();
    ASSERT_TRUE (pumpUntil ([this] { return editing ("22222222"); }, 10000));
}

// A timing still waiting is written to the keyboard being left before the other is read; an
// edit waiting for "Save" is asked about, and Cancel stays.
TEST_F (KeyboardChoiceTest, WhatWaitsForTheKeyboardLeftIsWrittenOrAskedAbout)
{
    startConnected();
    ASSERT_TRUE (pumpUntil ([this] { return menuLines().size() == 2; }, 8000));
    const auto secondSerial = DeviceIdentity::formatSerial (0x00350041u, 0x32385107u, 0x22222222u);

    content->getTimingPage()->getSliderFor (34)->setValue (90, juce::sendNotificationSync);
    ASSERT_TRUE (content->getTimingPage()->isWritePending());
    choice().choose (secondSerial);
    ASSERT_TRUE (pumpUntil ([this] { return editing ("22222222"); }, 10000));
    EXPECT_EQ (writesTo (*simulated), std::vector<int> { 34 }) << "the delayed write went to the first";
    EXPECT_TRUE (writesTo (*second).empty());

    // Back to the first with an unsaved edit: Cancel keeps the second.
    auto& state = link().getDeviceState();
    const auto index = 71;
    auto words = std::vector<juce::uint32> (state.getConfirmed (index), state.getConfirmed (index) + params::paramLengthTable[index]);
    words[0] ^= 1;
    state.edit (index, words.data(), (int) words.size());
    ASSERT_TRUE (state.isModified (index));

    recorder->answerCancel (true);
    choice().choose (DeviceIdentity::formatSerial (0x00350041u, 0x32385107u, 0x20363934u));
    ASSERT_TRUE (pumpUntil ([this] { return ! recorder->getBoxes().empty(); }, 3000));
    pumpFor (1500);
    EXPECT_TRUE (editing ("22222222"));
    EXPECT_TRUE (choice().getPendingChoice().isEmpty());
    EXPECT_TRUE (recorder->getBoxes().back().text.contains ("1 changes")) << recorder->getBoxes().back().text;

    // OK: the edit is written to the second, then the first is read.
    recorder->answerCancel (false);
    choice().choose (DeviceIdentity::formatSerial (0x00350041u, 0x32385107u, 0x20363934u));
    ASSERT_TRUE (pumpUntil ([this] { return editing ("20363934"); }, 10000));
    EXPECT_EQ (writesTo (*second), std::vector<int> { index });
}
