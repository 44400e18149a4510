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

// From the keyboard: Left and Right walk the controls in order, Home and End jump to the
// ends, Up and Down go to the nearest control above or below; the picture is one Tab stop,
// at the control last moved to.
TEST (KeyboardPictureTest, ArrowKeysMoveBetweenControls)
{
    KeyboardPicture picture (keyboardLayout::numSensors, "keyButton", false);
    picture.setBounds (0, 0, style::pageWidth, style::pageHeight);

    using K = juce::KeyPress;
    struct Case { int from, key, to; };
    const Case cases[] {
        { 0, K::rightKey, 1 }, { 0, K::leftKey, 0 }, { 5, K::leftKey, 4 },
        { 27, K::rightKey, 27 }, { 10, K::homeKey, 0 }, { 3, K::endKey, 27 },
        { 2, K::upKey, 3 },                 // D up to the nearer black key, D#
        { 1, K::downKey, 0 },               // C# down to C
        { 25, K::upKey, 26 },               // pitch down, up to pitch up
        { 26, K::downKey, 25 },
        { 12, 'x', 12 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " " + K (c.key).getTextDescription());
        EXPECT_EQ (picture.controlTowards (c.from, c.key), c.to);
    }

    picture.focusControl (7);
    EXPECT_TRUE (picture.keyPressed (K (K::rightKey)));
    EXPECT_EQ (picture.getCurrentControl(), 8);
    EXPECT_EQ (picture.getFocusStop(), &picture.getSelector (8));
    EXPECT_FALSE (picture.keyPressed (K ('a')));
    EXPECT_FALSE (picture.keyPressed (K (K::rightKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (picture.getCurrentControl(), 8);

    // Selectors a page hides (controls the firmware lacks) are passed over, and Tab does not land on one.
    picture.getSelector (9).setVisible (false);
    picture.getSelector (0).setVisible (false);
    EXPECT_EQ (picture.controlTowards (8, K::rightKey), 10);
    EXPECT_EQ (picture.controlTowards (10, K::leftKey), 8);
    EXPECT_EQ (picture.controlTowards (5, K::homeKey), 1);
    EXPECT_EQ (picture.controlTowards (1, K::leftKey), 1);
    EXPECT_NE (picture.controlTowards (10, K::upKey), 9);
    picture.focusControl (9);
    EXPECT_EQ (picture.getFocusStop(), &picture.getSelector (8)) << "the last control that could take the focus";
}

// A screen reader hears a selector as its key or button, whether it is selected, and what the
// page tells of it; the selector is a toggle whose tooltip is its help.
TEST (KeyboardPictureTest, SelectorsSpeakTheirControlStateAndDescription)
{
    KeyboardPicture picture (keyboardLayout::numControls, "fullAssign", true);
    picture.describeControl = [] (int n) { return n == 24 ? juce::String ("gain 100 %") : juce::String(); };
    picture.showTick (24, true);
    picture.addToDesktop (0);   // JUCE gives a handler only to a component in a window

    auto& top = picture.getSelector (24);
    auto* handler = top.getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::toggleButton);
    EXPECT_TRUE (handler->getCurrentState().isChecked());
    EXPECT_FALSE (handler->getHelp().isEmpty());
    EXPECT_EQ (access::spokenText (top), "Key C3, selected, gain 100 %");

    picture.showTick (24, false);
    EXPECT_FALSE (handler->getCurrentState().isChecked());
    EXPECT_EQ (access::spokenText (top), "Key C3, gain 100 %");
    EXPECT_EQ (access::spokenText (picture.getSelector (1)), "Key C#1");
    EXPECT_EQ (access::spokenText (picture.getSelector (29)), "Button OCT-");
}
