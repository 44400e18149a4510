#include "device/PortSwitch.h"

#include <gtest/gtest.h>

using namespace tovi;

namespace
{
    // Ports that only remember what was asked of them.
    struct FakePorts final : public MidiPortBackend
    {
        // The optional counter goes up here and down in the destructor, so a test can tell how
        // many fakes PortSwitch still holds.
        explicit FakePorts (juce::StringArray portNames, int* alive = nullptr) : names (std::move (portNames)), liveCount (alive)
        {
            if (liveCount != nullptr)
                ++*liveCount;
        }
        ~FakePorts() override
        {
            if (liveCount != nullptr)
                --*liveCount;
        }

        juce::StringArray getInputNames() override              { return names; }
        juce::StringArray getOutputNames() override             { return names; }
        // Stores the index even when it is out of range, but reports success only for 0 up to
        // names.size() - 1.
        bool openInput (int index, juce::MidiInputCallback*) override   { openedInput = index; return juce::isPositiveAndBelow (index, names.size()); }
        bool openOutput (int index) override                    { openedOutput = index; return juce::isPositiveAndBelow (index, names.size()); }
        void closeInput() override                              { openedInput = -1; }
        void closeOutput() override                             { openedOutput = -1; }
        bool isInputOpen() const override                       { return openedInput >= 0; }
        bool isOutputOpen() const override                      { return openedOutput >= 0; }
        bool send (const juce::MidiMessage&) override           { ++sent; return openedOutput >= 0; }
        juce::String getUnavailableReason() override            { return unavailable; }

        juce::StringArray names;
        int openedInput = -1, openedOutput = -1, sent = 0;
        juce::String unavailable;
        int* liveCount = nullptr;
    };

    const juce::MidiMessage someMessage { 0x90, 60, 100 };
}

TEST (PortSwitch, TheStandInIsListedOnlyWhileNoToviIsPluggedInAndIsLostWhenOneComes)
{
    auto systemPorts = std::make_unique<FakePorts> (juce::StringArray { "Synth" });
    auto* system = systemPorts.get();
    PortSwitch ports (std::move (systemPorts));
    EXPECT_EQ (ports.getInputNames(), juce::StringArray { "Synth" });

    auto standInPorts = std::make_unique<FakePorts> (juce::StringArray { "Tovi  " });
    auto* standIn = standInPorts.get();
    ports.setStandIn (std::move (standInPorts));
    ASSERT_EQ (ports.getInputNames(), (juce::StringArray { "Synth", "Tovi  " }));

    // Index 1 is the stand-in's first port; what is sent goes to it.
    ASSERT_TRUE (ports.openInput (1, nullptr));
    ASSERT_TRUE (ports.openOutput (1));
    EXPECT_EQ (standIn->openedInput, 0);
    EXPECT_EQ (system->openedInput, -1);
    EXPECT_TRUE (ports.send (someMessage));
    EXPECT_EQ (standIn->sent, 1);
    EXPECT_FALSE (ports.hasLostDevice());

    // A real Tovi appears: the stand-in leaves the lists and its open ports count as lost.
    system->names.add ("Tovi  ");
    EXPECT_EQ (ports.getInputNames(), (juce::StringArray { "Synth", "Tovi  " }));
    EXPECT_TRUE (ports.hasLostDevice());

    ports.closeInput();
    ports.closeOutput();
    // Once both ports are closed and reopened, index 1 reaches the system's second port and the
    // lost flag clears.
    ASSERT_TRUE (ports.openInput (1, nullptr));
    EXPECT_EQ (system->openedInput, 1) << "the real keyboard's port";
    EXPECT_FALSE (ports.hasLostDevice());
}

TEST (PortSwitch, AStandInTakenAwayWhileOpenLivesUntilItsPortsAreClosed)
{
    int alive = 0;
    PortSwitch ports (std::make_unique<FakePorts> (juce::StringArray {}));
    ports.setStandIn (std::make_unique<FakePorts> (juce::StringArray { "Tovi  " }, &alive));
    ports.getInputNames();
    ASSERT_TRUE (ports.openInput (0, nullptr));
    ASSERT_TRUE (ports.openOutput (0));

    ports.setStandIn (nullptr);
    EXPECT_EQ (alive, 1);
    EXPECT_TRUE (ports.isInputOpen());
    EXPECT_TRUE (ports.hasLostDevice());
    EXPECT_TRUE (ports.getInputNames().isEmpty());

    // A second stand-in while the first is still open: the first stays the open one.
    ports.setStandIn (std::make_unique<FakePorts> (juce::StringArray { "Tovi  " }, &alive));
    ports.setStandIn (std::make_unique<FakePorts> (juce::StringArray { "Tovi  " }, &alive));
    // The count was 2 after the first call; the second call creates a third fake and destroys the
    // unopened one it replaces, which brings the count back to 2.
    EXPECT_EQ (alive, 2);
    EXPECT_TRUE (ports.isInputOpen());

    ports.closeInput();
    EXPECT_EQ (alive, 2) << "its output is still open";
    ports.closeOutput();
    // Closing the output, the first fake's last open port, destroys it, so 2 drops to 1.
    EXPECT_EQ (alive, 1) << "only the newest stand-in is left";
}

TEST (PortSwitch, AFileIsEditedEvenWhenTheSystemsMidiCannotBeUsed)
{
    auto systemPorts = std::make_unique<FakePorts> (juce::StringArray {});
    systemPorts->unavailable = "no sequencer";
    PortSwitch ports (std::move (systemPorts));
    EXPECT_EQ (ports.getUnavailableReason(), "no sequencer");

    ports.setStandIn (std::make_unique<FakePorts> (juce::StringArray { "Tovi  " }));
    EXPECT_EQ (ports.getUnavailableReason(), "");
}
