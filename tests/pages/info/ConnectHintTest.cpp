#include "support/LinkFixture.h"
#include "pages/info/InfoTexts.h"
#include "device/LinkTexts.h"
#include "support/MidiControllerTestAccess.h"
#include "pages/info/ToviClass.h"

#include <mutex>

using namespace tovi;
using tovi::test::LinkFixture;

namespace
{
    constexpr const char* throughPort = "Midi Through Port-0";

    // The simulated ports behind a switch that makes the system's MIDI service unusable.
    // Counts the port listings: on a real system each one would print an ALSA error while
    // the sequencer cannot be opened. Steered and read on the message thread.
    struct MidiService
    {
        juce::String unavailableReason;
        int listings = 0;
    };

    class SwitchableBackend final : public MidiPortBackend
    {
    public:
        SwitchableBackend (std::unique_ptr<MidiPortBackend> ports, std::shared_ptr<MidiService> state)
            : inner (std::move (ports)), service (std::move (state)) {}

        juce::StringArray getInputNames() override     { ++service->listings; return inner->getInputNames(); }
        juce::StringArray getOutputNames() override    { ++service->listings; return inner->getOutputNames(); }
        bool openInput (int index, juce::MidiInputCallback* callback) override { return inner->openInput (index, callback); }
        bool openOutput (int index) override            { return inner->openOutput (index); }
        void closeInput() override                      { inner->closeInput(); }
        void closeOutput() override                     { inner->closeOutput(); }
        bool isInputOpen() const override               { return inner->isInputOpen(); }
        bool isOutputOpen() const override              { return inner->isOutputOpen(); }
        bool send (const juce::MidiMessage& message) override { return inner->send (message); }
        juce::String getUnavailableReason() override    { return service->unavailableReason; }

    private:
        std::unique_ptr<MidiPortBackend> inner;
        std::shared_ptr<MidiService> service;
    };

    // What the editor writes to its log (the terminal, in the app).
    class LogLines final : public juce::Logger
    {
    public:
        std::vector<juce::String> get() const
        {
            const std::lock_guard<std::mutex> guard (lock);
            return lines;
        }

    private:
        void logMessage (const juce::String& message) override
        {
            const std::lock_guard<std::mutex> guard (lock);
            lines.push_back (message);
        }

        mutable std::mutex lock;
        std::vector<juce::String> lines;
    };
}

class ConnectHintTest : public LinkFixture
{
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        otherPorts = { throughPort };
        juce::Logger::setCurrentLogger (&log);
    }

    void TearDown() override
    {
        LinkFixture::TearDown();
        juce::Logger::setCurrentLogger (nullptr);
    }

    void useSwitchableMidiService()
    {
        makePorts = [this]
        {
            auto ports = std::make_unique<sim::SimulatedMidiPortBackend> (simulated);
            ports->addOtherPort (throughPort);
            return std::make_unique<SwitchableBackend> (std::move (ports), service);
        };
    }

    ToviClass& info() const             { return *content->getInfoPage(); }
    bool hintShown() const              { return info().connectHint.isVisible(); }

    bool showsNotConnected() const
    {
        for (auto* value : { &info().serialValue, &info().firmwareValue, &info().bootLoaderValue, &info().usbModeValue })
            if (value->getText() != "-")
                return false;
        return info().group.getText() == "Tovi not connected";
    }

    std::shared_ptr<MidiService> service = std::make_shared<MidiService>();
    LogLines log;
};

//==============================================================================
TEST_F (ConnectHintTest, WithoutAKeyboardThePageSaysSoAtOnceAndHelpsToConnectAfterFiveSeconds)
{
    keyboard().unplug();
    useManualClock();
    start();

    // Before any event is handled: the page's state, not its construction text.
    EXPECT_TRUE (showsNotConnected());
    EXPECT_FALSE (hintShown());
    EXPECT_FALSE (info().showMidiPortsLink.isVisible());

    skipTime (ToviClass::connectHintDelayMs - 100);
    EXPECT_FALSE (hintShown());
    skipTime (200);
    ASSERT_TRUE (pumpUntil ([this] { return hintShown(); }, 1000)) << "no connect hint";
    EXPECT_EQ (info().connectHint.getText(), infoTexts::connectHintText());
    EXPECT_TRUE (info().showMidiPortsLink.isVisible());
    EXPECT_TRUE (info().choosePortsButton.isVisible());
    EXPECT_FALSE (info().midiPortList.isVisible());
    EXPECT_FALSE (info().statusLine.isVisible());
    EXPECT_TRUE (showsNotConnected());

    // The ports the editor sees, quoted, so a missing or misnamed keyboard port shows, that
    // none answered, and where to go from there.
    info().showMidiPortsLink.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return info().midiPortList.isVisible(); }, 1000));
    EXPECT_EQ (info().midiPortList.getText(),
               "MIDI inputs: \"Midi Through Port-0\"\nMIDI outputs: \"Midi Through Port-0\"\n" + infoTexts::noneAnswered());
    EXPECT_EQ (info().showMidiPortsLink.getButtonText(), "Hide MIDI ports");

    info().showMidiPortsLink.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return ! info().midiPortList.isVisible(); }, 1000));
    EXPECT_EQ (info().showMidiPortsLink.getButtonText(), "Show MIDI ports");

    // Listed again on the next click: now with the keyboard's ports.
    keyboard().plugIn();
    info().showMidiPortsLink.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return info().midiPortList.isVisible() || link().isConnectedNormal(); }, 1000));
    if (! link().isConnectedNormal())
    {
        EXPECT_EQ (info().midiPortList.getText(),
                   "MIDI inputs: \"Midi Through Port-0\", \"Tovi  \"\nMIDI outputs: \"Midi Through Port-0\", \"Tovi  \"\n"
                   + infoTexts::noneAnswered());
    }

    // Identification takes the hint away in the same step that shows the keyboard.
    ASSERT_TRUE (pumpUntil ([this] { return info().group.getText() == "Tovi connected"; }, 4000));
    EXPECT_FALSE (hintShown());
    EXPECT_FALSE (info().showMidiPortsLink.isVisible());
    EXPECT_FALSE (info().midiPortList.isVisible());

    ASSERT_TRUE (pumpUntil ([this] { return listIdle() && pagesEnabled(); }, 10000));
    EXPECT_TRUE (recorder->getBoxes().empty());
}

TEST_F (ConnectHintTest, ConnectedKeyboardGetsNoHintAndAnUnplugStartsTheWaitAgain)
{
    useManualClock();
    startConnected();
    skipTime (ToviClass::connectHintDelayMs + 500);
    EXPECT_FALSE (hintShown());
    EXPECT_FALSE (info().showMidiPortsLink.isVisible());

    // The wait starts once the link notices the unplug, never sooner.
    keyboard().unplug();
    skipTime (MidiController::scanPeriodMs);
    ASSERT_TRUE (pumpUntil ([this] { return showsNotConnected(); }, 4000));
    EXPECT_FALSE (hintShown());

    // Counted from the unplug: the link notices it at a tick within the scan's period.
    skipTime (ToviClass::connectHintDelayMs - MidiController::scanPeriodMs - 100);
    EXPECT_FALSE (hintShown());
    skipTime (MidiController::scanPeriodMs + 200);
    ASSERT_TRUE (pumpUntil ([this] { return hintShown(); }, 1000)) << "no connect hint after the unplug";
    EXPECT_TRUE (recorder->getBoxes().empty());
}

// A firmware step owns the status area, even while the keyboard restarts and is gone.
TEST_F (ConnectHintTest, HintWaitsWhileTheStatusAreaOrAnUpgradeIsBusy)
{
    keyboard().unplug();
    useManualClock();
    start();
    info().showStatusArea();
    test::MidiControllerTestAccess::setUpgradeInProgress (link(), true);

    skipTime (ToviClass::connectHintDelayMs + 500);
    EXPECT_FALSE (hintShown());
    EXPECT_TRUE (info().statusLine.isVisible());

    info().hideStatusArea();
    skipTime (1500);
    EXPECT_FALSE (hintShown());

    test::MidiControllerTestAccess::setUpgradeInProgress (link(), false);
    skipTime (1000);
    ASSERT_TRUE (pumpUntil ([this] { return hintShown(); }, 2000));

    // A new step hides the hint at once.
    info().showStatusArea();
    EXPECT_FALSE (hintShown());
    EXPECT_FALSE (info().showMidiPortsLink.isVisible());
}

//==============================================================================
TEST_F (ConnectHintTest, UnavailableMidiIsToldOnceAndTheKeyboardIsFoundWhenItReturns)
{
    const juce::String noSequencer = "the ALSA sequencer cannot be opened (No such file or directory)";
    const juce::String expected = linkTexts::midiUnavailable (noSequencer);
    service->unavailableReason = noSequencer;
    useSwitchableMidiService();
    useManualClock();
    start();

    // Said at the first tick, without waiting for the connect hint.
    ASSERT_TRUE (pumpUntil ([this] { return hintShown(); }, 2500));
    EXPECT_TRUE (info().connectHint.getText().startsWith (expected + "\n"));
    EXPECT_FALSE (info().showMidiPortsLink.isVisible());

    skipTime (3 * MidiController::scanPeriodMs + 200);
    EXPECT_EQ (log.get(), std::vector<juce::String> { expected });
    EXPECT_EQ (service->listings, 0);
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
    EXPECT_TRUE (showsNotConnected());
    EXPECT_TRUE (recorder->getBoxes().empty());

    // The scan kept running: the keyboard is found as soon as MIDI works.
    service->unavailableReason = {};
    skipTime (MidiController::scanPeriodMs);
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle() && pagesEnabled(); }, 6000));
    EXPECT_FALSE (hintShown());
    EXPECT_EQ (log.get().size(), 2u);
    EXPECT_EQ (log.get().back(), "MIDI is available again");

    // Losing MIDI loses the keyboard, and is told once more.
    const juce::String noPermission = "the ALSA sequencer cannot be opened (Permission denied)";
    service->unavailableReason = noPermission;
    skipTime (MidiController::scanPeriodMs);
    ASSERT_TRUE (pumpUntil ([this] { return showsNotConnected() && hintShown(); }, 2500));
    EXPECT_FALSE (link().isConnectedNormal());
    EXPECT_FALSE (pagesEnabled());
    EXPECT_TRUE (info().connectHint.getText().startsWith (linkTexts::midiUnavailable (noPermission)));
    skipTime (2 * MidiController::scanPeriodMs + 200);
    EXPECT_EQ (log.get().size(), 3u);
    EXPECT_TRUE (recorder->getBoxes().empty());
}
