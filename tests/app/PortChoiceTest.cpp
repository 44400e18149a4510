#include "app/PortChoice.h"
#include "model/SysExCodec.h"
#include "pages/info/ToviClass.h"
#include "support/LinkFixture.h"

using namespace tovi;
using tovi::test::LinkFixture;

// A Tovi whose ports the user renamed in the system's settings carries none of the keyboard's
// names, so the scan never finds it by name: the user picks its ports by hand.
class PortChoiceTest : public LinkFixture
{
protected:
    static constexpr const char* renamed = "Stage keys (USB)";

    void SetUp() override
    {
        LinkFixture::SetUp();
        otherPorts = { "Midi Through Port-0", "Synth In" };
        keyboard().showPortsAs (renamed);
    }

    PortChoiceView& openChoice()
    {
        content->getInfoPage()->choosePortsButton.triggerClick();
        pumpUntil ([this] { return content->getPortChoice().getView() != nullptr; });
        return *content->getPortChoice().getView();
    }

    static void select (juce::ComboBox& box, const juce::String& name)
    {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == name)
                box.setSelectedItemIndex (i);
        ASSERT_EQ (box.getText(), name);
    }

    // The messages the link sent, oldest first.
    std::vector<int> sentCommands() const
    {
        std::vector<int> commands;
        for (auto& entry : link().getTraffic().since (0))
            if (entry.direction == MidiTraffic::Direction::toKeyboard && entry.bytes.size() > (size_t) sysex::commandOffset)
                commands.push_back (entry.bytes[(size_t) sysex::commandOffset]);
        return commands;
    }

    juce::String remembered() const
    {
        auto* settings = content->getSettings();
        return settings->getValue (PortChoice::inputKey) + " / " + settings->getValue (PortChoice::outputKey);
    }
};

// The renamed ports are chosen through the window, answer, are remembered, and are found
// again at the next start without asking.
TEST_F (PortChoiceTest, ChosenPortsThatAnswerAreRememberedAndFoundAgainAtTheNextStart)
{
    start();
    pumpFor (2500);
    ASSERT_FALSE (link().isConnectedNormal()) << "no port carries the keyboard's name";
    EXPECT_TRUE (sentCommands().empty()) << "nothing goes to ports not known to be a Tovi's";

    auto& view = openChoice();
    EXPECT_EQ (view.inputBox.getNumItems(), 3);
    select (view.inputBox, renamed);
    select (view.outputBox, renamed);
    view.tryButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle(); }, 10000));
    EXPECT_EQ (sentCommands().front(), sysex::cmdIdentity);
    EXPECT_TRUE (pumpUntil ([&] { return view.status.getText() == appTexts::portsAnswered(); }));
    EXPECT_EQ (remembered(), juce::String (renamed) + " / " + renamed);

    stopContent();
    start();
    EXPECT_TRUE (pumpUntil ([this] { return link().isConnectedNormal(); }, 10000));
}

// A pair that does not answer gets one identity request and nothing more, the window says
// so, and a remembered pair that stops answering is forgotten.
TEST_F (PortChoiceTest, APairThatDoesNotAnswerGetsOneIdentityRequestAndIsForgotten)
{
    start();
    pumpFor (1500);
    auto& view = openChoice();
    select (view.inputBox, "Synth In");
    select (view.outputBox, "Synth In");
    view.tryButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return view.status.getText() == appTexts::portsUnanswered(); }, 10000));
    pumpFor (2500);
    EXPECT_EQ (sentCommands(), std::vector<int> { sysex::cmdIdentity });
    EXPECT_TRUE (link().getChosenPorts().isEmpty());
    EXPECT_EQ (remembered(), " / ");

    // Remembered from a run when it answered; now the keyboard there stays silent.
    content->getSettings()->setValue (PortChoice::inputKey, renamed);
    content->getSettings()->setValue (PortChoice::outputKey, renamed);
    stopContent();
    keyboard().setAnswering (false);
    start();
    ASSERT_TRUE (pumpUntil ([this] { return remembered() == " / "; }, 10000));
    EXPECT_TRUE (link().getChosenPorts().isEmpty());
}
