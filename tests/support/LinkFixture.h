#pragma once

#include "app/MainContent.h"
#include "device/MidiController.h"
#include "platform/MessageBoxes.h"
#include "sim/SimulatedMidiPortBackend.h"
#include "support/SimulatedWorld.h"

#include <gtest/gtest.h>

namespace tovi::test
{
    // A parameter write the keyboard received, with its first word.
    struct Write
    {
        int param;
        juce::uint32 value;
        bool operator== (const Write& other) const { return param == other.param && value == other.value; }
    };

    std::ostream& operator<< (std::ostream& os, const Write& w);

    // A main content with a device link of its own on the simulated keyboard of a world of
    // its own (settings folder, recorded boxes, no update server).
    class LinkFixture : public ::testing::Test,
                        protected SimulatedWorld
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // Builds the main content; its first scan runs on the next pass of the message loop.
        void start (const juce::String& portsLockName = {});
        void stopContent();

        // Builds the content and waits until the keyboard is identified and read.
        void startConnected();

        // Starts reading these parameters as one list.
        void startReadList (std::initializer_list<int> indexes);

        // Pumps the message loop until the condition holds; false after timeoutMs. On a manual
        // clock the link's time moves on with the time pumped.
        bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 6000);
        void pumpFor (int milliseconds);

        // The next link start() makes runs on a clock of the test's own, which stands still
        // but for the time pumped and the time skipped: a wait of seconds for a time-out, a
        // scan tick or a quiet period takes none.
        void useManualClock()                           { manualClock = std::make_unique<ManualClock>(); }

        // Moves the link's clock on by this much, tick by tick, handing each reply that
        // comes meanwhile to the link before the next tick.
        void skipTime (int milliseconds);

        MidiController& link() const;
        sim::SimulatedKeyboard& keyboard() const        { return *simulated; }

        // What the keyboard received, as command codes or as parameter indexes of reads.
        std::vector<int> receivedCommands() const;
        std::vector<int> receivedReads() const;
        std::vector<int> receivedWrites() const;
        std::vector<Write> receivedWriteValues() const;
        int countReceived (int command) const;

        bool hasBox (const juce::String& title, const juce::String& text) const;

        // A mouse event of the main mouse source on a component, in its own coordinates.
        static juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<int> position,
                                            juce::Point<int> pressedAt, int clicks = 1);
        bool pagesEnabled() const;
        bool listIdle() const;

        std::vector<juce::String> otherPorts;
        sim::SimulatedMidiPortBackend::NameDecoration keyboardPortsShownAs;
        // The system's simulated ports of the link running now (owned by it).
        sim::SimulatedMidiPortBackend* systemPorts = nullptr;
        // The ports of the next link start() makes: the simulated keyboard's, shown with the
        // other ports and decoration above. A test may make them otherwise before start().
        std::function<std::unique_ptr<MidiPortBackend>()> makePorts;
        std::unique_ptr<ManualClock> manualClock;
        std::unique_ptr<MainContent> content;
        // The link of the content running now (owned by it), or none.
        MidiController* linkInUse = nullptr;
    };
}
