#include "support/LinkFixture.h"
#include "app/KeyboardNavigation.h"
#include "app/AppTexts.h"
#include "app/ToviDuvuApplication.h"
#include "app/FocusRing.h"
#include "pages/info/ToviClass.h"
#include "pages/timings/TimingClass.h"
#include "pages/velocity/VelocityCurvesClass.h"
#include "platform/PlatformFacts.h"
#include "platform/PortsLock.h"
#include "app/PortsGate.h"

using namespace tovi;
using tovi::test::LinkFixture;

TEST_F (LinkFixture, StartsWithTheTabsAndLinksAndThePagesDisabled)
{
    keyboard().unplug();
    start();

    EXPECT_EQ (content->getName(), "mainContent");
    EXPECT_EQ (content->getWidth(), 980);
    EXPECT_EQ (content->getHeight(), 680);
    EXPECT_EQ (content->tabs.getTabNames(), juce::StringArray ({ "Tovi", "Velocity Curves", "Assignments", "Sensitivity", "Timings" }));
    EXPECT_EQ (content->tabs.getCurrentTabIndex(), 0);
    EXPECT_EQ (content->tabs.getTabBarDepth(), 30);

    EXPECT_TRUE (content->websiteLink.isVisible());
    EXPECT_TRUE (content->helpLink.isVisible());
    EXPECT_FALSE (content->progressBar.isVisible());
    EXPECT_EQ (content->websiteLink.getBounds(), juce::Rectangle<int> (741, 15, 106, 20));
    EXPECT_EQ (content->helpLink.getBounds(), juce::Rectangle<int> (866, 15, 95, 20));
    EXPECT_EQ (content->progressBar.getBounds(), juce::Rectangle<int> (601, 16, 363, 18));

    EXPECT_FALSE (content->getTimingPage()->isEnabled());
    EXPECT_NEAR (content->getTimingPage()->getAlpha(), 0.7f, 0.01f);
    EXPECT_TRUE (content->getInfoPage()->isEnabled());
}

// The window's fixed children, in the order they were added (their z-order and the order
// focus moves in), with the settings the pages read open for the content's whole life.
TEST_F (LinkFixture, FixedChildrenKeepTheirOrderAndTheSettingsAreOpen)
{
    keyboard().unplug();
    start();

    const std::vector<juce::Component*> expected { &content->tabs, &content->undoButton, &content->redoButton,
                                                   &content->progressBar, &content->websiteLink, &content->helpLink, &content->keyboardChoiceButton,
                                                   &content->getNavigation().getFocusRing() };
    std::vector<juce::Component*> children;
    for (auto* child : content->getChildren())
        children.push_back (child);
    EXPECT_EQ (children, expected);

    EXPECT_EQ (content->undoButton.getButtonText(), "Undo");
    EXPECT_EQ (content->redoButton.getButtonText(), "Redo");
    EXPECT_EQ (content->undoButton.getBounds(), juce::Rectangle<int> (596, 13, 56, 22));
    EXPECT_EQ (content->redoButton.getBounds(), juce::Rectangle<int> (658, 13, 56, 22));
    EXPECT_EQ (content->websiteLink.getButtonText(), "Mox Website");
    EXPECT_EQ (content->helpLink.getButtonText(), "Online Help");
    ASSERT_NE (content->settings, nullptr);
    EXPECT_EQ (content->settings, content->appProperties.getUserSettings());
}

TEST_F (LinkFixture, HelpLinkCarriesTheUserLanguage)
{
    const auto helpQuery = [this] (const juce::String& language)
    {
        platform::ScopedFacts facts ({ "Linux", language, {}, false });
        start();
        const auto url = content->helpLink.getURL().toString (true);
        stopContent();
        return url;
    };

    EXPECT_TRUE (helpQuery ("en").endsWith ("iosApp/appDoc/appHelp.php?lang=en&system=pcMac"));
    EXPECT_TRUE (helpQuery ("fr").endsWith ("appHelp.php?lang=fr&system=pcMac"));
    EXPECT_TRUE (helpQuery ("").endsWith ("appHelp.php?lang=en&system=pcMac"));
}

TEST_F (LinkFixture, TabsAreTheirMeasuredWidthPlusEightAndTheirIconsSelectThem)
{
    keyboard().unplug();
    start();

    auto& bar = content->tabs.getTabbedButtonBar();
    ASSERT_EQ (content->tabWidths.size(), 5);

    for (int i = 0; i < 5; ++i)
    {
        auto* button = bar.getTabButton (i);
        EXPECT_EQ (button->getBestTabLength (30), content->tabWidths[i] + 8) << "tab " << i;

        auto* icon = dynamic_cast<MainContent::CustomTabButton*> (button->getExtraComponent());
        ASSERT_NE (icon, nullptr);
        EXPECT_EQ (icon->tabIndex, i);
    }

    auto* timingsIcon = bar.getTabButton (4)->getExtraComponent();
    const auto now = juce::Time::getCurrentTime();
    timingsIcon->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), juce::Point<float> (10.0f, 10.0f),
                                              juce::ModifierKeys(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, timingsIcon, timingsIcon,
                                              now, juce::Point<float> (10.0f, 10.0f), now, 1, false));
    EXPECT_EQ (content->tabs.getCurrentTabIndex(), 4);

    // Selecting a tab starts no traffic.
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
}

// Every tab shows its icon and its whole text on one line, side by side, and the tab row
// ends before the header links and the progress bar that take its place.
TEST_F (LinkFixture, TabLabelsFitOnOneLineBesideTheirIcons)
{
    keyboard().unplug();
    start();

    auto& bar = content->tabs.getTabbedButtonBar();
    auto& lf = content->lookAndFeel;
    int rowEnd = 0;

    for (int i = 0; i < bar.getNumTabs(); ++i)
    {
        auto* button = bar.getTabButton (i);
        const auto textArea = button->getTextArea();
        const auto font = lf.getTabButtonFont (*button, (float) textArea.getHeight());
        const auto textWidth = font.getStringWidthFloat (button->getButtonText().trim());
        const auto iconBounds = button->getExtraComponent()->getBounds();
        SCOPED_TRACE (button->getButtonText().toStdString());

        EXPECT_LE (textWidth, (float) textArea.getWidth());
        EXPECT_GE (textArea.getX(), iconBounds.getRight());
        EXPECT_TRUE (button->getLocalBounds().contains (iconBounds));
        EXPECT_EQ (iconBounds.getWidth(), 30);
        EXPECT_EQ (button->getWidth(), content->tabWidths[i] + 8);

        rowEnd = std::max (rowEnd, content->getLocalArea (button, button->getLocalBounds()).getRight());
    }

    EXPECT_LE (rowEnd, content->progressBar.getX());
    EXPECT_LE (rowEnd, content->websiteLink.getX());
}

// The keyboard is looked for as soon as the window shows, not a scan period later; the scan
// then repeats at its period. A timer of half a period, started right after the content,
// fires after the first scan only if that scan ran at once.
TEST_F (LinkFixture, TheFirstScanRunsAtOnceAndLaterOnesEveryPeriod)
{
    start();

    struct Marker final : public juce::Timer
    {
        bool fired = false;
        void timerCallback() override   { stopTimer(); fired = true; }
    } halfPeriod;
    halfPeriod.startTimer (MidiController::scanPeriodMs / 2);

    ASSERT_TRUE (pumpUntil ([&] { return halfPeriod.fired; }));
    EXPECT_GE (countReceived (sysex::cmdIdentity), 1);
    EXPECT_EQ (link().getScanIntervalMs(), MidiController::scanPeriodMs);
}

TEST_F (LinkFixture, TooltipColoursComeFromTheLookAndFeel)
{
    start();
    auto& lf = juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_EQ (&lf, &content->lookAndFeel);
    EXPECT_EQ (lf.findColour (juce::TooltipWindow::backgroundColourId), juce::Colour (0xfefefefe));
    EXPECT_EQ (lf.findColour (juce::TooltipWindow::outlineColourId), juce::Colour (0xffff7300));
    EXPECT_EQ (lf.findColour (juce::TooltipWindow::textColourId), juce::Colour (0xff303030));
}

TEST_F (LinkFixture, OnOffCurveIsHiddenForFirmwareBelow115)
{
    keyboard().setFirmwareVersion ("1.1");
    startConnected();
    EXPECT_FALSE (content->getVelocityPage()->isOnOffComponentVisible());
}

TEST_F (LinkFixture, ClosingDeletesTheLinkAndSavesTheSettings)
{
    startConnected();
    content->rememberDeviceToReset ("00112233445566778899AABB");
    stopContent();

    EXPECT_EQ (simulated.use_count(), 1) << "the link and its ports went with the content";
    EXPECT_TRUE (MainContent::getSettingsOptions().getDefaultFile().loadFileAsString().contains ("00112233445566778899AABB"));
}

TEST (MainWindow, HasTheProductTitleMinimiseAndCloseAndCannotBeResized)
{
    juce::File home = juce::File::createTempFile ("tovi-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    {
        ToviDuvuApplication::MainWindow window (std::make_unique<MidiController> (std::make_unique<sim::SimulatedMidiPortBackend> (std::make_shared<sim::SimulatedKeyboard>())),
                                                juce::String());
        EXPECT_EQ (window.getName(), juce::String ("Tovi Rivi V") + editorVersion);
        EXPECT_TRUE (window.isUsingNativeTitleBar());
        EXPECT_FALSE (window.isResizable());
        EXPECT_EQ (window.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMaximiseButton, 0);
        EXPECT_NE (window.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMinimiseButton, 0);
        EXPECT_NE (window.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton, 0);
        ASSERT_NE (dynamic_cast<MainContent*> (window.getContentComponent()), nullptr);
        EXPECT_EQ (window.getContentComponent()->getWidth(), 980);
    }

    home.deleteRecursively();
}

// Closing the window leaves the desktop before the main content puts the default look and
// feel back. A window still on the desktop answers a new look and feel; on Windows that
// builds its native window and shadows again (twelve seconds to close under Wine). A probe
// inside the window hears every look-and-feel change that reaches it.
TEST_F (LinkFixture, ClosingTheWindowLeavesTheDesktopBeforeTheLookAndFeelGoesBack)
{
    struct Probe final : juce::Component
    {
        void lookAndFeelChanged() override   { if (getPeer() != nullptr) ++heardOnDesktop; }
        int heardOnDesktop = 0;
    };

    Probe probe;
    auto window = std::make_unique<ToviDuvuApplication::MainWindow> (std::make_unique<MidiController> (makePorts()), juce::String());
    window->Component::addChildComponent (probe);
    pumpFor (100);
    ASSERT_TRUE (window->isOnDesktop());
    ASSERT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(),
               &dynamic_cast<MainContent*> (window->getContentComponent())->lookAndFeel);

    probe.heardOnDesktop = 0;
    window = nullptr;

    EXPECT_EQ (probe.heardOnDesktop, 0);
    EXPECT_EQ (dynamic_cast<LookAndFeelCustom*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

// While tovi-rivi-cli holds the ports, the editor says so and waits without touching them;
// once the command lets go, it finds the keyboard by itself.
TEST_F (LinkFixture, TheEditorWaitsForACommandOnThePortsToFinish)
{
    const auto lockName = "ToviRivi.test." + juce::String (juce::Random::getSystemRandom().nextInt64());
    auto command = std::make_unique<platform::PortsLock> (lockName);
    ASSERT_TRUE (command->tryEnter());

    start (lockName);
    pumpFor (3 * PortsGate::retryMs);

    auto& info = *content->getInfoPage();
    EXPECT_TRUE (info.connectHint.getText().contains (appTexts::waitingText())) << info.connectHint.getText();
    EXPECT_TRUE (info.connectHint.isVisible());
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0) << "no port touched while the command runs";
    EXPECT_FALSE (link().isConnectedNormal());

    command = nullptr;
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle(); }, 10000));
    EXPECT_FALSE (info.connectHint.getText().contains (appTexts::waitingText()));

    // The editor now holds the lock: a command finds it taken.
    platform::PortsLock later (lockName);
    EXPECT_FALSE (later.tryEnter());
    stopContent();
    juce::File ("/tmp/" + lockName + ".lock").deleteFile();
}
