#include "pages/KeyboardPicture.h"
#include "pages/PageStyle.h"

#include <gtest/gtest.h>

using namespace tovi;

// One geometry for every page that shows the keyboard: no two selectors overlap, each lies
// on the page, and a click reports its own control.
TEST (KeyboardPictureTest, SelectorsAreApartOnThePageAndReportTheirOwnControl)
{
    KeyboardPicture picture (keyboardLayout::numControls, "fullAssign", true);
    picture.setBounds (0, 0, style::pageWidth, style::pageHeight);

    int clicked = -1;
    picture.onControlClicked = [&] (int n) { clicked = n; };

    for (int n = 0; n < keyboardLayout::numControls; ++n)
    {
        SCOPED_TRACE (n);
        auto& selector = picture.getSelector (n);
        EXPECT_EQ (selector.getBounds(), keyboardLayout::control (n).bounds);
        EXPECT_TRUE (picture.getLocalBounds().contains (selector.getBounds()));
        EXPECT_EQ (picture.findChildWithID ("keyButton" + juce::String (n)), &selector);
        EXPECT_EQ (selector.getName(), "fullAssign" + juce::String (n));

        for (int other = n + 1; other < keyboardLayout::numControls; ++other)
            EXPECT_FALSE (selector.getBounds().intersects (picture.getSelector (other).getBounds())) << other;

        selector.onClick();
        EXPECT_EQ (clicked, n);
    }
}

// The tick fits its control: the white-key tick on white keys, the small one on black keys
// and the flat one on buttons; a page with 28 sensors has no selector for OCT+, OCT- and SUSTAIN.
TEST (KeyboardPictureTest, TicksFollowTheKindOfControl)
{
    KeyboardPicture picture (keyboardLayout::numSensors, "keyButton", false);

    const std::pair<int, int> tickWidths[] { { 0, 50 }, { 1, 18 }, { 24, 50 }, { 25, 23 }, { 27, 23 } };
    for (auto [n, width] : tickWidths)
    {
        SCOPED_TRACE (n);
        picture.showTick (n, true);
        EXPECT_EQ (picture.getSelector (n).getNormalImage().getWidth(), width);
        picture.showTick (n, false);
        EXPECT_FALSE (picture.getSelector (n).getNormalImage().isValid());
    }

    EXPECT_EQ (picture.findChildWithID ("keyButton28"), nullptr);
    EXPECT_EQ (picture.findChildWithID ("label0"), nullptr);
}
