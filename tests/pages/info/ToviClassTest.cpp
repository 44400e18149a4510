/*
 * Tests the info page built by LinkFixture: where its controls sit for each operating system, how
 * it shows the connected keyboard's identity and USB mode, when its action buttons are enabled,
 * which parameters its read-all requests for each firmware version, and how the XP-only port
 * selectors and rescan button change the connection. platform::ScopedFacts and test::ScopedLocale
 * set the system name and number format for one test, and MidiControllerTestAccess sets the link's
 * firmware version and upgrade flag directly. Most tests wait until the link's list is idle and
 * the pages are enabled, so what follows starts from a settled page.
 */
#include "support/LinkFixture.h"
#include "model/ModelTexts.h"
#include "support/MidiControllerTestAccess.h"
#include "pages/info/ToviClass.h"
#include "pages/PageStyle.h"
#include "platform/PlatformFacts.h"
#include "support/ScopedLocale.h"

using namespace tovi;
using tovi::test::LinkFixture;

namespace
{
    // The steps the link still has to run; after a read that fails at once, this is the whole list
    // as built.
    std::vector<int> listedParams (const MidiController& link)
    {
        return link.getListStepsLeft();
    }

    // Every integer from first to last inclusive; range (4, 31) has 28.
    std::vector<int> range (int first, int last)
    {
        std::vector<int> r;
        for (int i = first; i <= last; ++i)
            r.push_back (i);
        return r;
    }

    std::vector<int> concat (std::initializer_list<std::vector<int>> parts)
    {
        std::vector<int> all;
        for (auto& part : parts)
            all.insert (all.end(), part.begin(), part.end());
        return all;
    }

    // Letters and digits only, as test names need them.
    std::string testName (const juce::String& text)
    {
        // Spaces and dots become underscores, other characters are dropped and an underscore ends
        // the name: "Windows XP" gives Windows_XP_ and "Windows XP " gives Windows_XP__, so the
        // two stay distinct.
        return text.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .")
                   .replaceCharacter (' ', '_').replaceCharacter ('.', '_').toStdString() + "_";
    }

    // Read-all lists as parameter indices in request order. commonHead holds 2 + 28 + 7 = 37;
    // above 1.15 adds 43 to 73, then 0 to 3 and 42, 73 in all; below 1.15 adds 33 and 0 to 3, 42
    // in all; at exactly 1.15 only 0 to 3 are added, 41 in all.
    const std::vector<int> commonHead = concat ({ { 40, 41 }, range (4, 31), { 34, 39, 35, 36, 37, 38, 32 } });
    const std::vector<int> readAllAbove115 = concat ({ commonHead, range (43, 73), { 0, 1, 2, 3, 42 } });
    const std::vector<int> readAllBelow115 = concat ({ commonHead, { 33, 0, 1, 2, 3 } });
    const std::vector<int> readAllAt115 = concat ({ commonHead, { 0, 1, 2, 3 } });
}

class InfoPageTest : public LinkFixture
{
protected:
    ToviClass& info() const     { return *content->getInfoPage(); }

    // All three must be enabled; with actionsDisabled below, a mixed state fails both checks.
    bool actionsEnabled() const
    {
        return info().checkButton.isEnabled() && info().resetButton.isEnabled() && info().upgradeFileButton.isEnabled();
    }

    bool actionsDisabled() const
    {
        return ! info().checkButton.isEnabled() && ! info().resetButton.isEnabled() && ! info().upgradeFileButton.isEnabled();
    }

    // The pages come back when the link has told every page about the reply.
    bool writeEnded() const
    {
        return ! link().isWriteInProgress() && pagesEnabled();
    }

    // The tests that check it set an XP system name, where the button is shown.
    bool rescanEnabled() const
    {
        return info().rescanMidiDevicesButtonXp.isEnabled();
    }
};

//==============================================================================
// The port selectors exist only on Windows XP; everywhere else the actions move up.
struct LayoutCase { const char* systemName; bool xp; };

// Quotes the name so a trailing space shows in the output.
void PrintTo (const LayoutCase& c, std::ostream* os)     { *os << '"' << c.systemName << '"'; }

class InfoPageLayout : public InfoPageTest, public ::testing::WithParamInterface<LayoutCase> {};

// Unplugged, so the page stays in its not-connected state.
TEST_P (InfoPageLayout, PlacesTheActionsForTheSystem)
{
    platform::ScopedFacts facts ({ GetParam().systemName, "en", {}, false });
    keyboard().unplug();
    start();

    // Only the exact names "Windows XP" and "WinXP" count: the lower-case and trailing-space cases
    // get the ordinary layout.
    EXPECT_EQ (info().getIsWindowsXp(), GetParam().xp);
    for (auto* xpOnly : std::initializer_list<juce::Component*> { &info().midiInComboBoxXp, &info().midiInLabelXp,
                                                                  &info().midiOutComboBoxXp, &info().midiOutLabelXp,
                                                                  &info().rescanMidiDevicesButtonXp })
        EXPECT_EQ (xpOnly->isVisible(), GetParam().xp) << xpOnly->getComponentID();

    using R = juce::Rectangle<int>;
    // Pixel bounds for both layouts; without the XP selectors, check moves up to y 60 and reset to
    // y 146.
    EXPECT_EQ (info().checkButton.getBounds(), GetParam().xp ? R (784, 161, 136, 24) : R (617, 60, 136, 24));
    EXPECT_EQ (info().resetButton.getBounds(), GetParam().xp ? R (616, 161, 136, 24) : R (617, 146, 136, 24));
    EXPECT_EQ (info().changeListLink.getBounds(), GetParam().xp ? R (782, 192, 145, 20) : R (769, 62, 184, 20));

    // Every control shown lies whole on the page and covers no other.
    std::vector<juce::Component*> shown;
    // Labels are left out because captions reach under their values, and group because it frames
    // the others.
    for (auto* child : info().getChildren())
        if (child->isVisible() && child != &info().group && dynamic_cast<juce::Label*> (child) == nullptr)
            shown.push_back (child);
    // The XP layout adds three unlabelled controls, the two selectors and rescan, so its floor is
    // 6 + 3 = 9.
    EXPECT_GE (shown.size(), GetParam().xp ? 9u : 6u);
    for (size_t i = 0; i < shown.size(); ++i)
    {
        EXPECT_TRUE (info().getLocalBounds().contains (shown[i]->getBounds())) << shown[i]->getName();
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                << shown[i]->getName() << " / " << shown[j]->getName();
    }

    // Fresh page: nothing to act on, no status area.
    EXPECT_TRUE (actionsDisabled());
    EXPECT_FALSE (info().statusLine.isVisible());
    EXPECT_FALSE (info().cableWarning.isVisible());
    EXPECT_FALSE (info().progressBar.isVisible());
    EXPECT_EQ (info().group.getText(), "Tovi not connected");
}

INSTANTIATE_TEST_SUITE_P (InfoPage, InfoPageLayout,
                          ::testing::Values (LayoutCase { "Windows 7", false }, LayoutCase { "Linux", false },
                                             LayoutCase { "windows xp", false }, LayoutCase { "Windows XP ", false },
                                             LayoutCase { "Windows XP", true }, LayoutCase { "WinXP", true }),
                          [] (const auto& param) { return testName (param.param.systemName); });

//==============================================================================
struct IdentityCase { const char* firmware; const char* shownFirmware; const char* bootLoader; const char* shownBootLoader; };

void PrintTo (const IdentityCase& c, std::ostream* os)   { *os << c.firmware << " / " << c.bootLoader; }

class InfoPageIdentity : public InfoPageTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P (InfoPageIdentity, ShowsVersionsWithOneDecimalAndTheSerialInFull)
{
    // The versions are given as text; the page shows them with one decimal, so "2" becomes 2.0 and
    // "1" becomes 1.0.
    keyboard().setFirmwareVersion (GetParam().firmware);
    keyboard().setBootLoaderVersion (GetParam().bootLoader);
    // Three 32-bit parts shown as 24 hex digits in order, leading zeros kept.
    keyboard().setSerial (0x0000ABCD, 0x00000001, 0xFEDCBA98);
    startConnected();

    EXPECT_EQ (info().group.getText(), "Tovi connected");
    EXPECT_EQ (info().firmwareValue.getText(), GetParam().shownFirmware);
    EXPECT_EQ (info().bootLoaderValue.getText(), GetParam().shownBootLoader);
    EXPECT_EQ (info().serialValue.getText(), "0000ABCD00000001FEDCBA98");
    EXPECT_EQ (info().usbModeValue.getText(), "Normal");
    // Normal mode uses the same text colour as the other values.
    EXPECT_EQ (info().usbModeValue.findColour (juce::Label::textColourId), info().firmwareValue.findColour (juce::Label::textColourId));
}

INSTANTIATE_TEST_SUITE_P (InfoPage, InfoPageIdentity,
                          ::testing::Values (IdentityCase { "1.5", "1.5", "1.2", "1.2" },
                                             IdentityCase { "2.0", "2.0", "1", "1.0" },
                                             IdentityCase { "2", "2.0", "0.9", "0.9" }),
                          [] (const auto& param) { return testName (juce::String ("firmware ") + param.param.firmware); });

TEST_F (InfoPageTest, BootLoaderModeIsShownInOrangeAndClearedToPlainDashesOnDisconnect)
{
    keyboard().unplug();
    // Plugged in in boot loader mode.
    keyboard().plugIn (true);
    start();
    ASSERT_TRUE (pumpUntil ([this] { return info().usbModeValue.getText() == "Boot Loader"; }, 4000));

    EXPECT_EQ (info().group.getText(), "Tovi connected");
    EXPECT_EQ (info().usbModeValue.findColour (juce::Label::textColourId), style::textOrange);

    // A boot loader with no image to program leads to the firmware check, here without a server.
    ASSERT_TRUE (pumpUntil ([this] { return hasBox ("Error", modelTexts::checkFailedText()); }));
    recorder->clear();

    // Shown here so the disconnect below must hide it.
    info().showStatusArea();
    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([this] { return info().usbModeValue.getText() == "-"; }, 4000));

    EXPECT_EQ (info().group.getText(), "Tovi not connected");
    for (auto* value : { &info().serialValue, &info().firmwareValue, &info().bootLoaderValue, &info().usbModeValue })
        EXPECT_EQ (value->getText(), "-");
    EXPECT_EQ (info().usbModeValue.findColour (juce::Label::textColourId), info().firmwareValue.findColour (juce::Label::textColourId));
    EXPECT_FALSE (info().statusLine.isVisible());
    EXPECT_FALSE (info().progressBar.isVisible());
    EXPECT_TRUE (actionsDisabled());

    // Check, clicked while no keyboard is connected, starts nothing.
    info().checkButton.setEnabled (true);
    // Enabled by hand so the click reaches the handler, which must itself refuse without a
    // keyboard: the button stays enabled and no box appears.
    info().checkButton.triggerClick();
    pumpFor (50);
    EXPECT_TRUE (info().checkButton.isEnabled());
    EXPECT_TRUE (recorder->getBoxes().empty());
}

//==============================================================================
// Check, reset and the XP rescan follow the connection, every transaction and an upgrade.
TEST_F (InfoPageTest, ActionsFollowConnectionTransactionsAndUpgrade)
{
    // An XP system name puts the rescan button on the page; rescan stays enabled with no keyboard,
    // while the other actions need a connection.
    platform::ScopedFacts facts ({ "Windows XP", "en", {}, false });
    keyboard().unplug();
    start();
    EXPECT_TRUE (actionsDisabled());
    EXPECT_TRUE (rescanEnabled());
    info().updateActionButtons();
    EXPECT_TRUE (actionsDisabled());
    EXPECT_TRUE (rescanEnabled());

    keyboard().plugIn();
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle() && pagesEnabled(); }, 10000));
    EXPECT_TRUE (actionsEnabled());
    EXPECT_TRUE (rescanEnabled());

    // Disabled while a request waits for its reply, enabled again by the reply.
    keyboard().setHoldingReplies (true);
    link().writeSingle (params::noiseFloor);
    // Both change at once, before any message is pumped.
    EXPECT_TRUE (actionsDisabled());
    EXPECT_FALSE (rescanEnabled());
    keyboard().setHoldingReplies (false);
    keyboard().releaseHeldReplies();
    ASSERT_TRUE (pumpUntil ([this] { return writeEnded(); }));
    EXPECT_TRUE (actionsEnabled());
    EXPECT_TRUE (rescanEnabled());

    // An upgrade keeps everything disabled, even when a transaction ends meanwhile.
    test::MidiControllerTestAccess::setUpgradeInProgress (link(), true);
    info().updateActionButtons();
    EXPECT_TRUE (actionsDisabled());
    EXPECT_FALSE (rescanEnabled());
    link().writeParam (params::noiseFloor);
    ASSERT_TRUE (pumpUntil ([this] { return writeEnded(); }));
    EXPECT_TRUE (actionsDisabled());
    EXPECT_FALSE (rescanEnabled());
    // enableRescan enables rescan alone; the other actions come back only when updateActionButtons
    // runs with the upgrade over.
    info().enableRescan();
    EXPECT_TRUE (rescanEnabled());
    test::MidiControllerTestAccess::setUpgradeInProgress (link(), false);
    info().updateActionButtons();
    EXPECT_TRUE (actionsEnabled());
}

// A user whose locale has a decimal comma sees and gets what everyone else does.
TEST_F (InfoPageTest, ACommaDecimalLocaleChangesNeitherTheVersionsShownNorTheReadAll)
{
    // Under a comma locale a C-library parse of "1.6" stops at the dot and gives 1; the page must
    // still show 1.6 and read the list above 1.15.
    const test::ScopedLocale comma (test::ScopedLocale::commaDecimal);
    ASSERT_TRUE (comma.isActive()) << test::ScopedLocale::commaDecimal << " is not installed (scripts/setup.sh generates it)";

    keyboard().setFirmwareVersion ("1.6");
    startConnected();

    EXPECT_EQ (info().firmwareValue.getText(), "1.6");
    EXPECT_EQ (info().bootLoaderValue.getText(), "1.2");
    EXPECT_EQ (receivedReads(), readAllAbove115);
}

//==============================================================================
// The read-all list follows the firmware version, compared strictly with 1.15.
struct ReadAllCase { float firmware; const std::vector<int>* expected; };

void PrintTo (const ReadAllCase& c, std::ostream* os)    { *os << c.firmware; }

class InfoPageReadAll : public InfoPageTest, public ::testing::WithParamInterface<ReadAllCase> {};

TEST_P (InfoPageReadAll, ListsParametersForTheFirmware)
{
    keyboard().unplug();
    start();
    // No keyboard is connected, so the version is set on the link directly.
    test::MidiControllerTestAccess::setFirmwareVersion (link(), GetParam().firmware);

    // With no keyboard the first read fails at once and the list is left as it was built.
    info().requestReadAll();
    EXPECT_EQ (listedParams (link()), *GetParam().expected);
    // The failed read shows one box with the keyboard-not-found text.
    EXPECT_TRUE (hasBox ("Tovi Param read error", modelTexts::errorText (sysex::keyboardNotFound)));
}

INSTANTIATE_TEST_SUITE_P (InfoPage, InfoPageReadAll,
                          ::testing::Values (ReadAllCase { 1.5f, &readAllAbove115 },
                                             ReadAllCase { 1.16f, &readAllAbove115 },
                                             ReadAllCase { 1.1f, &readAllBelow115 },
                                             ReadAllCase { 1.15f, &readAllAt115 },
                                             ReadAllCase { 0.0f, &readAllBelow115 }),
                          [] (const auto& param) { return testName ("firmware " + juce::String (param.param.firmware, 2)); });

TEST_F (InfoPageTest, OlderFirmwareIsReadWithItsShorterList)
{
    keyboard().setFirmwareVersion ("1.1");
    startConnected();
    // Connecting reads the shorter list and shows no box.
    EXPECT_EQ (receivedReads(), readAllBelow115);
    EXPECT_EQ (recorder->size(), 0);
}

//==============================================================================
TEST_F (InfoPageTest, FillingTheXpSelectorsIsNoPortChangeButTheUsersChoiceIs)
{
    platform::ScopedFacts facts ({ "WinXP", "en", {}, false });
    start();
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle() && pagesEnabled(); }, 10000));
    // Set by hand, so the test can see whether a port change clears it.
    content->checkDone = true;

    // An empty list leaves nothing selected: id 0, index -1 and the no-choices text.
    info().fillMidiInList ({});
    EXPECT_EQ (info().midiInComboBoxXp.getSelectedId(), 0);
    EXPECT_EQ (info().getMidiInSelectedIndex(), -1);
    EXPECT_EQ (info().midiInComboBoxXp.getTextWhenNothingSelected(), "(no choices)");

    // Filling selects the first entry, id 1, on both selectors without touching the connection.
    info().fillMidiInList ({ "A", "Tovi  ", "C" });
    info().fillMidiOutList ({ "X", "Tovi  ", "Z" });
    EXPECT_EQ (info().getMidiInItems(), juce::StringArray ({ "A", "Tovi  ", "C" }));
    EXPECT_EQ (info().getMidiOutItems(), juce::StringArray ({ "X", "Tovi  ", "Z" }));
    EXPECT_EQ (info().midiInComboBoxXp.getSelectedId(), 1);
    EXPECT_EQ (info().midiOutComboBoxXp.getSelectedId(), 1);
    EXPECT_EQ (info().midiInComboBoxXp.getText(), "A");
    pumpFor (50);

    // Filling changed nothing of the connection.
    EXPECT_TRUE (link().isConnectedNormal());
    EXPECT_EQ (info().group.getText(), "Tovi connected");
    EXPECT_TRUE (content->checkDone);

    // The user's choice drops the connection until the scan opens the chosen ports.
    info().midiInComboBoxXp.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_FALSE (link().isConnected());
    EXPECT_FALSE (link().isConnectedNormal());
    EXPECT_FALSE (link().isScanBusy());
    EXPECT_EQ (link().getIdentity().serial, DeviceIdentity::noSerial);
    EXPECT_FALSE (content->checkDone);
    EXPECT_EQ (info().group.getText(), "Tovi not connected");
    EXPECT_TRUE (actionsDisabled());

    // Back on the first entry, which is the keyboard's port among the system's.
    info().midiInComboBoxXp.setSelectedItemIndex (0, juce::sendNotificationSync);
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle() && pagesEnabled(); }, 10000));
    EXPECT_EQ (info().group.getText(), "Tovi connected");

    // Clearing empties both lists and leaves the no-choices text.
    info().clearPortLists();
    EXPECT_TRUE (info().getMidiInItems().isEmpty());
    EXPECT_TRUE (info().getMidiOutItems().isEmpty());
    EXPECT_EQ (info().midiOutComboBoxXp.getTextWhenNothingSelected(), "(no choices)");
}

TEST_F (InfoPageTest, RescanDropsTheConnectionRefillsTheListsAndReconnects)
{
    platform::ScopedFacts facts ({ "Windows XP", "en", {}, false });
    start();
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle() && pagesEnabled(); }, 10000));
    // Counts identity requests so far, to show the rescan asks exactly once more.
    const auto identities = countReceived (sysex::cmdIdentity);

    // A stale entry the rescan must remove; the system's list holds only the keyboard's port.
    info().fillMidiInList ({ "Tovi  ", "stale" });
    info().rescanMidiDevicesButtonXp.triggerClick();
    // The rescan drops the connection first, then refills the lists from the system.
    ASSERT_TRUE (pumpUntil ([this] { return ! link().isConnectedNormal(); }, 1000));
    EXPECT_EQ (info().getMidiInItems(), juce::StringArray ({ "Tovi  " }));
    EXPECT_EQ (info().group.getText(), "Tovi not connected");

    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle() && pagesEnabled(); }, 10000));
    EXPECT_EQ (countReceived (sysex::cmdIdentity), identities + 1);
}
