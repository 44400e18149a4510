#include "platform/SettingsFile.h"
#include "support/LinkFixture.h"
#include "app/SetupFlow.h"
#include "device/SupportReport.h"
#include "pages/info/InfoTexts.h"
#include "pages/info/ToviClass.h"

using namespace tovi;
using tovi::test::LinkFixture;

class NameToviTest : public LinkFixture
{
protected:
    ToviClass& info() const                 { return *content->getInfoPage(); }
    juce::String serial() const             { return link().getIdentity().serial; }
    KeyboardNames stored() const            { return KeyboardNames::readFrom (*content->settings); }

    // Names the connected Tovi through its box, as the user does: the button, the field, a key.
    void nameThroughTheBox (const juce::String& name, const juce::KeyPress& key)
    {
        info().nameButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([this] { return info().naming.getView() != nullptr; }));
        auto& field = info().naming.getView()->nameField;
        field.setText (name, false);
        ASSERT_TRUE (field.keyPressed (key));
        pumpFor (50);
    }
};

// The box stores the name at once, the page and the window's title show it, and a name taken
// away leaves the last digits of the serial in the title.
TEST_F (NameToviTest, TheBoxStoresTheNameAndThePageAndTheTitleShowIt)
{
    startConnected();
    juce::DocumentWindow window ("", juce::Colours::black, 0, false);
    window.setContentNonOwned (content.get(), false);
    const auto plainTitle = content->getSetupFlow().getTitle().upToLastOccurrenceOf (" - ", false, false);

    EXPECT_TRUE (info().nameButton.isVisible());
    EXPECT_EQ (info().nameValue.getText(), infoTexts::noName());
    EXPECT_EQ (content->getSetupFlow().getTitle(), plainTitle + " - " + KeyboardNames::shortSerial (serial()));

    nameThroughTheBox ("Stage", juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (info().naming.getView(), nullptr);
    EXPECT_EQ (stored().getNickname (serial()), "Stage");
    // Saved already, not only held: the command line reads the file.
    juce::PropertiesFile onDisk (content->settings->getFile(), platform::settingsOptions());
    EXPECT_EQ (KeyboardNames::readFrom (onDisk).getNickname (serial()), "Stage");
    EXPECT_EQ (info().nameValue.getText(), "Stage");
    EXPECT_EQ (window.getName(), plainTitle + " - Stage");

    // Escape keeps the name it had; the box opens with it.
    info().nameButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return info().naming.getView() != nullptr; }));
    EXPECT_EQ (info().naming.getView()->nameField.getText(), "Stage");
    info().naming.getView()->nameField.setText ("Other", false);
    ASSERT_TRUE (info().naming.getView()->nameField.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    pumpFor (50);
    EXPECT_EQ (stored().getNickname (serial()), "Stage");

    nameThroughTheBox ("   ", juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (stored().getSerials(), juce::StringArray());
    EXPECT_EQ (window.getName(), plainTitle + " - " + KeyboardNames::shortSerial (serial()));

    // Without a keyboard: nothing to name, and the title as it always was.
    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([this] { return ! link().isConnected(); }));
    EXPECT_FALSE (info().nameButton.isVisible());
    EXPECT_EQ (info().nameValue.getText(), "-");
    EXPECT_EQ (window.getName(), plainTitle);
    window.clearContentComponent();
}

// With a Tovi connected the name's button and row lie within the identity's frame and cover
// no other control.
TEST_F (NameToviTest, TheNameAndItsButtonFitBesideTheIdentity)
{
    startConnected();
    for (auto* own : std::initializer_list<juce::Component*> { &info().nameButton, &info().nameValue, &info().nameCaption })
    {
        EXPECT_TRUE (info().group.getBounds().contains (own->getBounds())) << own->getComponentID();
        for (auto* other : info().getChildren())
            // A caption reaches under its value, as the other rows' do.
            if (other != own && other != &info().group && other->isVisible()
                && ! (dynamic_cast<juce::Label*> (own) != nullptr && dynamic_cast<juce::Label*> (other) != nullptr))
                EXPECT_FALSE (own->getBounds().intersects (other->getBounds())) << own->getComponentID() << " / " << other->getName();
    }
    // The versions beside the button are short; their labels end before it.
    EXPECT_LE (info().firmwareValue.getRight(), info().nameButton.getX());
}

// A question about the connected Tovi names it once the user has named it or knows another;
// with one Tovi and no names it reads as it always did.
TEST_F (NameToviTest, TheResetsQuestionNamesTheTovi)
{
    startConnected();
    // A backup that cannot be made asks whether to go on with the reset.
    info().setups.backupRoot = home.getChildFile ("a file");
    ASSERT_TRUE (info().setups.backupRoot.create());
    const auto plain = infoTexts::backupFailedGoOn (backups::Reason::reset, {});
    const auto shortSerial = KeyboardNames::shortSerial (serial());

    struct Case { const char* what; const char* ownName; const char* otherName; juce::String heading; };
    const Case cases[] = {
        { "one Tovi, no names", nullptr, nullptr, {} },
        { "named", "Stage", nullptr, infoTexts::namedTovi ("Stage", shortSerial) + ":\n\n" },
        { "another named", nullptr, "Room 4", infoTexts::unnamedTovi (shortSerial) + ":\n\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KeyboardNames names;
        if (c.ownName != nullptr)
            names.setNickname (serial(), c.ownName);
        if (c.otherName != nullptr)
            names.setNickname ("00000000000000000000BEEF", c.otherName);
        names.writeTo (*content->settings);

        recorder->clear();
        recorder->answerCancel (true);
        info().resetButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([this] { return recorder->size() > 0 && info().resetButton.isEnabled() && ! info().isBackupRunning(); }));
        const auto shown = recorder->getBoxes();
        const auto question = std::find_if (shown.begin(), shown.end(), [] (const boxes::Box& b) { return b.okCancel; });
        ASSERT_NE (question, shown.end());
        const auto text = question->text;
        EXPECT_TRUE (text.startsWith (c.heading + plain.upToFirstOccurrenceOf ("\n", false, false))) << text;
        EXPECT_TRUE (text.endsWith (plain.fromLastOccurrenceOf ("\n", true, false))) << text;
    }
    EXPECT_EQ (countReceived (sysex::cmdFactoryReset), 0);
}

// The report for support names the Tovi as the settings it carries do.
TEST_F (NameToviTest, TheReportNamesTheToviBesideItsSerial)
{
    startConnected();
    KeyboardNames names;
    names.setNickname (serial(), "Stage");
    names.writeTo (*content->settings);

    support::Sources sources;
    sources.link = &link();
    sources.settings = content->settings->createXml ("PROPERTIES")->toString();
    const auto parts = support::gather (sources);
    ASSERT_FALSE (parts.empty());
    EXPECT_TRUE (parts.front().data.toString().contains ("\n  name \"Stage\"\n  serial " + serial() + "\n")) << parts.front().data.toString();
}
