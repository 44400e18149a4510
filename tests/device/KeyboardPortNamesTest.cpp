#include "support/LinkFixture.h"

using namespace tovi;
using namespace tovi::test;

namespace
{
    // How a system may show the keyboard's ports, beside other devices whose names contain
    // the keyboard's and are listed first.
    struct Shown
    {
        const char* name;
        std::function<juce::String (const juce::String&)> decorate;
    };

    void PrintTo (const Shown& shown, std::ostream* os)     { *os << shown.name; }

    class KeyboardPortNames : public LinkFixture,
                              public ::testing::WithParamInterface<Shown>
    {
    protected:
        void SetUp() override
        {
            LinkFixture::SetUp();
            otherPorts = { "Tovington Synth", "Tovi MIDI Bridge", "My MOX BL Clone" };
            keyboardPortsShownAs = GetParam().decorate;
        }
    };
}

TEST_P (KeyboardPortNames, FindTheKeyboardInEitherModeAndOpenNoOtherDevice)
{
    startConnected();
    EXPECT_EQ (link().getIdentity().firmwareVersion, 1.6f);

    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([this] { return ! link().isConnectedNormal(); }, 4000));
    keyboard().plugIn (true);
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedBootLoader(); }, 4000));
}

INSTANTIATE_TEST_SUITE_P (Systems, KeyboardPortNames, ::testing::Values (
    Shown { "asTheKeyboardNamesThem", nullptr },
    Shown { "trimmed", [] (const juce::String& name) { return name.trim(); } },
    Shown { "numberedInFront", [] (const juce::String& name) { return "2- " + name.trim(); } },
    Shown { "withPortNumberBehind", [] (const juce::String& name) { return name + " MIDI 1"; } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (LinkFixture, AnotherPortNamedLikeTheKeyboardThatNeverAnswersIsPassedOver)
{
    // A silent port with the keyboard's name trimmed is likelier than a decorated one, so it
    // is probed first; its missing identity moves the scan on to the keyboard's.
    otherPorts = { "Tovi" };
    keyboardPortsShownAs = [] (const juce::String& name) { return "2- " + name; };
    useManualClock();
    start();
    pumpFor (50);
    EXPECT_FALSE (link().isConnectedNormal());
    skipTime (MidiController::identityTimeoutMs + MidiController::scanPeriodMs);
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal(); }));
    EXPECT_EQ (link().getIdentity().firmwareVersion, 1.6f);
}
