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

    using keyboardLayout::Tick;
    const std::pair<int, Tick> ticks[] { { 0, Tick::whiteKey }, { 1, Tick::blackKey }, { 24, Tick::whiteKey },
                                         { 25, Tick::button }, { 27, Tick::button } };
    for (auto [n, tick] : ticks)
    {
        SCOPED_TRACE (n);
        EXPECT_EQ (keyboardLayout::control (n).tick, tick);
        picture.showTick (n, true);
        EXPECT_TRUE (picture.isTickShown (n));
        picture.showTick (n, false);
        EXPECT_FALSE (picture.isTickShown (n));
    }

    EXPECT_EQ (picture.findChildWithID ("keyButton28"), nullptr);
    EXPECT_EQ (picture.findChildWithID ("label0"), nullptr);
}

// A control's label is centred on the control as the picture draws it: across a key, below
// a white one and above a black one; along a button, left of it. No label covers a selector,
// and every label lies on the page.
TEST (KeyboardPictureTest, LabelsAreCentredOnTheirControlsAndClearOfEverySelector)
{
    const juce::Rectangle<int> page (0, 0, style::pageWidth, style::pageHeight);
    for (int n = 0; n < keyboardLayout::numControls; ++n)
    {
        SCOPED_TRACE (n);
        const auto label = keyboardLayout::labelBounds (n);
        const auto& c = keyboardLayout::control (n);
        EXPECT_EQ (label.getWidth(), keyboardLayout::labelWidth);
        EXPECT_EQ (label.getHeight(), keyboardLayout::labelHeight);
        EXPECT_TRUE (page.contains (label));

        switch (c.tick)
        {
            case keyboardLayout::Tick::whiteKey:
                EXPECT_EQ (label.getCentreX(), c.bounds.getCentreX());
                EXPECT_GT (label.getY(), c.bounds.getBottom());
                break;
            case keyboardLayout::Tick::blackKey:
                EXPECT_EQ (label.getCentreX(), c.bounds.getCentreX());
                EXPECT_LT (label.getBottom(), c.bounds.getY());
                break;
            case keyboardLayout::Tick::button:
                EXPECT_EQ (label.getCentreY(), c.bounds.getCentreY());
                EXPECT_LT (label.getRight(), c.bounds.getX());
                break;
        }

        for (int other = 0; other < keyboardLayout::numControls; ++other)
            EXPECT_FALSE (label.intersects (keyboardLayout::control (other).bounds)) << other;
    }
}
