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

// "Size" on the information page: a choice goes into the settings and draws the window at that
// scale at once; the next start shows the window at it again.
TEST_F (LinkFixture, SizeIsRememberedAndScalesTheWindow)
{
    start();
    auto* info = content->getInfoPage();
    EXPECT_EQ (info->sizeCaption.getText(), "Size");
    EXPECT_TRUE (info->sizeSelector.isVisible());
    EXPECT_EQ (info->sizeSelector.getSelectedId(), 100);
    EXPECT_EQ (info->sizeSelector.getNumItems(), 5);
    EXPECT_EQ (info->sizeSelector.getItemText (4), "200 %");
    EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);

    {
        // In a window on the screen, as the editor shows it.
        juce::DocumentWindow window ("size", juce::Colours::grey, 0);
        window.setContentNonOwned (content.get(), true);
        window.setVisible (true);
        pumpFor (50);

        info->sizeSelector.setSelectedId (150, juce::sendNotificationSync);
        pumpFor (50);
        EXPECT_EQ (content->settings->getValue (windowSize::settingKey), "150");
        EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.5f);
        EXPECT_EQ (content->getDesktopScaleFactor(), 1.5f);
        EXPECT_EQ (content->getBounds().getWidth(), 980) << "the content keeps its layout and grows with the window";
        EXPECT_EQ (content->getBounds().getHeight(), 680);
        ASSERT_NE (window.getPeer(), nullptr);
        EXPECT_EQ (window.getPeer()->getComponent().getScreenBounds().getWidth(), window.getWidth());

        window.clearContentComponent();
    }

    stopContent();
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    start();
    EXPECT_EQ (content->getInfoPage()->sizeSelector.getSelectedId(), 150);
    EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.5f);
}
