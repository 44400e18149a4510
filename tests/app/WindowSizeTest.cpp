#include "support/LinkFixture.h"
#include "app/WindowSize.h"
#include "pages/info/ToviClass.h"

using namespace tovi;
using tovi::test::LinkFixture;

// What the settings file may hold for the size: nothing, a choice, a number out of range or
// between two choices, or no number at all.
TEST (WindowSize, ReadsTheSettingIntoRange)
{
    juce::TemporaryFile file (".settings");
    juce::PropertiesFile settings (file.getFile(), {});

    EXPECT_EQ (windowSize::fromSettings (nullptr), 100);
    EXPECT_EQ (windowSize::fromSettings (&settings), 100);

    const std::pair<const char*, int> cases[] { { "150", 150 }, { "200", 200 }, { " 125 ", 125 }, { "20", 100 }, { "500", 200 },
                                                { "160", 150 }, { "163", 175 }, { "-150", 100 }, { "1.5", 100 }, { "big", 100 },
                                                { "99999999999999", 100 } };
    for (auto [text, percent] : cases)
    {
        SCOPED_TRACE (text);
        settings.setValue (windowSize::settingKey, text);
        EXPECT_EQ (windowSize::fromSettings (&settings), percent);
    }
}

// Which sizes fit which screens, the frame included: a 1280 x 1024 screen takes 125 % at most
// (at 200 % the window would be 1960 x 1360), and a screen smaller than the window at 100 %
// still gets 100 %, the smallest there is.
TEST (WindowSize, OffersOnlySizesWhoseWindowFitsTheScreen)
{
    const juce::Point<int> page { 980, 680 };
    const std::pair<juce::Rectangle<int>, int> cases[] { { { 1280, 1024 }, 125 }, { { 1920, 1080 }, 150 }, { { 1920, 1200 }, 150 },
                                                         { { 2560, 1440 }, 200 }, { { 1366, 768 }, 100 }, { { 1024, 600 }, 100 },
                                                         { { 3840, 2160 }, 200 }, { { 0, 0 }, 100 } };
    for (auto [area, percent] : cases)
    {
        SCOPED_TRACE (area.toString());
        EXPECT_EQ (windowSize::largestFitting (area, page, windowSize::assumedFrame), percent);
    }
    EXPECT_EQ (windowSize::largestFitting ({ 1960, 1360 }, page, {}), 200) << "the content alone, to the pixel";
    EXPECT_EQ (windowSize::largestFitting ({ 1959, 1360 }, page, {}), 175);

    juce::ComboBox selector;
    windowSize::fillSelector (selector, 125);
    ASSERT_EQ (selector.getNumItems(), 2);
    EXPECT_EQ (selector.getItemText (1), "125 %");
}

// A size remembered from a larger screen: the window opens at the largest size that fits this
// screen, the list offers nothing larger, and the setting is kept for the larger screen.
TEST_F (LinkFixture, RememberedSizeTooLargeForTheScreenOpensAtTheLargestThatFits)
{
    start();
    const auto area = windowSize::screenAreaAt100 (nullptr);
    const auto fitting = windowSize::largestFitting (area, { 980, 680 }, windowSize::assumedFrame);
    if (fitting == windowSize::largest)
        GTEST_SKIP() << "this screen (" << area.toString() << ") takes every size";
    content->settings->setValue (windowSize::settingKey, 200);
    stopContent();

    start();
    auto& selector = content->getInfoPage()->sizeSelector;
    EXPECT_EQ (selector.getSelectedId(), fitting);
    EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), (float) fitting / 100.0f);
    EXPECT_EQ (selector.getItemId (selector.getNumItems() - 1), fitting) << "nothing larger is offered";
    EXPECT_EQ (content->settings->getValue (windowSize::settingKey), "200") << "kept for a larger screen";

    // The window at that size, title bar and all, lies on the screen.
    const auto scale = (float) fitting / 100.0f;
    EXPECT_LE (juce::roundToInt (980 * scale) + windowSize::assumedFrame.getLeftAndRight(), area.getWidth());
    EXPECT_LE (juce::roundToInt (680 * scale) + windowSize::assumedFrame.getTopAndBottom(), area.getHeight());
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
}

// "Size" on the information page: a choice goes into the settings and draws the window at that
// scale at once; the next start shows the window at it again.
TEST_F (LinkFixture, SizeIsRememberedAndScalesTheWindow)
{
    start();
    auto* info = content->getInfoPage();
    EXPECT_EQ (info->sizeCaption.getText(), "Size");
    EXPECT_TRUE (info->sizeSelector.isVisible());
    EXPECT_EQ (info->sizeSelector.getSelectedId(), 100);
    EXPECT_EQ (info->sizeSelector.getItemText (0), "100 %");
    EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);

    // The largest size this screen offers (125 % on the tests' 1280 x 1024 screen).
    const auto larger = info->sizeSelector.getItemId (info->sizeSelector.getNumItems() - 1);
    if (larger == 100)
        GTEST_SKIP() << "this screen takes no size above 100 %";
    const auto scale = (float) larger / 100.0f;

    {
        // In a window on the screen, as the editor shows it.
        juce::DocumentWindow window ("size", juce::Colours::grey, 0);
        window.setContentNonOwned (content.get(), true);
        window.setVisible (true);
        pumpFor (50);

        info->sizeSelector.setSelectedId (larger, juce::sendNotificationSync);
        pumpFor (50);
        EXPECT_EQ (content->settings->getValue (windowSize::settingKey), juce::String (larger));
        EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), scale);
        EXPECT_EQ (content->getDesktopScaleFactor(), scale);
        EXPECT_EQ (content->getBounds().getWidth(), 980) << "the content keeps its layout and grows with the window";
        EXPECT_EQ (content->getBounds().getHeight(), 680);
        ASSERT_NE (window.getPeer(), nullptr);
        EXPECT_EQ (window.getPeer()->getComponent().getScreenBounds().getWidth(), window.getWidth());

        window.clearContentComponent();
    }

    stopContent();
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    start();
    EXPECT_EQ (content->getInfoPage()->sizeSelector.getSelectedId(), larger);
    EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), scale);
}
