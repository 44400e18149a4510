#include "pages/KeyboardAccess.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

using namespace tovi;

namespace
{
    // A control made of three parts, entered once with Tab at its middle part.
    class Group final : public juce::Component, public access::FocusGroup
    {
    public:
        Group()
        {
            for (auto& part : parts)
            {
                part.setWantsKeyboardFocus (true);
                addAndMakeVisible (part);
            }
        }

        juce::Component* getFocusStop() override                  { return &parts[1]; }
        juce::Rectangle<int> getReadingArea() const override       { return { 0, 50, 100, 20 }; }

        juce::Component parts[3];
    };

    // A window content in miniature: controls out of order, in a nested panel, hidden,
    // disabled, and a focus group spanning the whole area.
    struct Layout
    {
        Layout()
        {
            root.setBounds (0, 0, 400, 300);
            for (auto* c : { &rowOneRight, &rowOneLeft, &rowTwo, &hidden, &disabled, &inPanel })
            {
                c->setWantsKeyboardFocus (true);
                c->setSize (40, 20);
            }
            rowOneRight.setTopLeftPosition (200, 12);
            rowOneLeft.setTopLeftPosition (10, 20);     // a little lower, on the same row
            rowTwo.setTopLeftPosition (300, 100);
            hidden.setTopLeftPosition (0, 0);
            disabled.setTopLeftPosition (0, 5);
            disabled.setEnabled (false);
            panel.setBounds (0, 200, 400, 100);
            inPanel.setTopLeftPosition (5, 5);          // 205 in the root
            group.setBounds (root.getLocalBounds());    // reads at y 50

            root.addAndMakeVisible (rowOneRight);
            root.addAndMakeVisible (rowOneLeft);
            root.addAndMakeVisible (rowTwo);
            root.addChildComponent (hidden);
            root.addAndMakeVisible (disabled);
            root.addAndMakeVisible (panel);
            panel.addAndMakeVisible (inPanel);
            root.addAndMakeVisible (group);
        }

        juce::Component root, rowOneRight, rowOneLeft, rowTwo, hidden, disabled, panel, inPanel;
        Group group;
    };
}

// Tab visits what can take the focus, in rows from the top and each row from the left; a
// group counts once, where it reads; Tab and Shift+Tab wrap at the ends.
TEST (KeyboardAccessTest, TabFollowsReadingOrderAndWraps)
{
    Layout l;
    const std::vector<juce::Component*> expected { &l.rowOneLeft, &l.rowOneRight, &l.group.parts[1], &l.rowTwo, &l.inPanel };
    EXPECT_EQ (access::focusStops (l.root), expected);

    access::ReadingOrderTraverser traverser (l.root);
    EXPECT_EQ (traverser.getDefaultComponent (&l.root), &l.rowOneLeft);
    EXPECT_EQ (traverser.stepFrom (&l.inPanel, 1), &l.rowOneLeft);
    EXPECT_EQ (traverser.stepFrom (&l.rowOneLeft, -1), &l.inPanel);
    EXPECT_EQ (traverser.stepFrom (nullptr, 1), &l.rowOneLeft);
    EXPECT_EQ (traverser.stepFrom (nullptr, -1), &l.inPanel);

    // From any part of the group, Tab leaves the group.
    EXPECT_EQ (traverser.stepFrom (&l.group.parts[2], 1), &l.rowTwo);
    EXPECT_EQ (traverser.stepFrom (&l.group.parts[0], -1), &l.rowOneRight);
}

// Each key moves a slider as a drag to the same value would: the page hears a drag start,
// the value, and the drag's end; the value stays within the span.
TEST (KeyboardAccessTest, SliderKeysMoveByStepPageAndToTheLimits)
{
    struct Case { int key; double from, to; };
    const Case cases[] {
        { juce::KeyPress::rightKey, 60, 61 }, { juce::KeyPress::upKey, 60, 61 },
        { juce::KeyPress::leftKey, 60, 59 }, { juce::KeyPress::downKey, 60, 59 },
        { juce::KeyPress::pageUpKey, 60, 80 }, { juce::KeyPress::pageDownKey, 60, 40 },
        { juce::KeyPress::homeKey, 60, 0 }, { juce::KeyPress::endKey, 60, 200 },
        { juce::KeyPress::rightKey, 200, 200 }, { juce::KeyPress::pageDownKey, 5, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::KeyPress (c.key).getTextDescription() + " from " + juce::String (c.from));
        access::Slider slider;
        slider.setRange (0, 200, 1);
        slider.setValue (c.from, juce::dontSendNotification);

        int starts = 0, ends = 0;
        std::vector<double> values;
        slider.onDragStart = [&] { ++starts; };
        slider.onValueChange = [&] { values.push_back (slider.getValue()); };
        slider.onDragEnd = [&] { ++ends; };

        EXPECT_TRUE (slider.keyPressed (juce::KeyPress (c.key)));
        EXPECT_EQ (slider.getValue(), c.to);
        EXPECT_EQ (values, c.to != c.from ? std::vector<double> { c.to } : std::vector<double> {});
        EXPECT_EQ (starts, 1);
        EXPECT_EQ (ends, 1);
    }

    access::Slider slider;
    EXPECT_TRUE (slider.getWantsKeyboardFocus());
    EXPECT_FALSE (slider.keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE (slider.keyPressed (juce::KeyPress ('a')));
    slider.setEnabled (false);
    EXPECT_FALSE (slider.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
}

// A two-value slider: the arrows move its minimum, with Shift its maximum, and the two
// never cross; a screen reader hears both.
TEST (KeyboardAccessTest, TwoValueSliderKeysMoveOneThumbEach)
{
    access::Slider range { juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox };
    range.setRange (0, 127, 1);
    range.setMinAndMaxValues (10, 12, juce::dontSendNotification);
    int ends = 0;
    range.onDragEnd = [&] { ++ends; };

    const juce::KeyPress right (juce::KeyPress::rightKey), shiftLeft (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0);
    EXPECT_TRUE (range.keyPressed (right));
    EXPECT_EQ (range.getMinValue(), 11);
    EXPECT_TRUE (range.keyPressed (right));
    EXPECT_TRUE (range.keyPressed (right));
    EXPECT_EQ (range.getMinValue(), 12) << "the minimum stops at the maximum";
    EXPECT_TRUE (range.keyPressed (juce::KeyPress (juce::KeyPress::endKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (range.getMaxValue(), 127);
    EXPECT_TRUE (range.keyPressed (shiftLeft));
    EXPECT_EQ (range.getMaxValue(), 126);
    EXPECT_EQ (range.getMinValue(), 12);
    EXPECT_EQ (ends, 5);

    range.setTitle ("Min & Max values");
    range.addToDesktop (0);     // JUCE gives a handler only to a component in a window
    EXPECT_EQ (access::spokenText (range), "Min & Max values, 12 to 126");
}

// A slider speaks its title, its value with its unit, and its tooltip as help; the text box
// still shows the number alone.
TEST (KeyboardAccessTest, SliderSpeaksItsValueWithItsUnit)
{
    access::Slider slider;
    slider.setRange (0, 500, 1);
    slider.setValue (60, juce::dontSendNotification);
    slider.setTitle ("Note interval time");
    slider.setAccessibleUnit ("ms");
    slider.setTooltip ("The time between two notes");
    slider.addToDesktop (0);    // JUCE gives a handler only to a component in a window

    auto* handler = slider.getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider);
    EXPECT_EQ (handler->getHelp(), "The time between two notes");
    EXPECT_EQ (access::spokenText (slider), "Note interval time, 60 ms");
    EXPECT_EQ (slider.getTextFromValue (slider.getValue()), "60");

    slider.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (access::spokenText (slider), "Note interval time, 61 ms");

    // A screen reader's own change is a drag too.
    int ends = 0;
    slider.onDragEnd = [&] { ++ends; };
    handler->getValueInterface()->setValue (70);
    EXPECT_EQ (slider.getValue(), 70);
    EXPECT_EQ (ends, 1);
}

// Space presses a focused button (as Return does) and no disabled one; other keys are left
// to the control.
TEST (KeyboardAccessTest, SpacePressesAButton)
{
    juce::TextButton button ("Read all from Tovi");
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    EXPECT_TRUE (access::handleControlKey (juce::KeyPress (juce::KeyPress::spaceKey), &button));
    EXPECT_FALSE (access::handleControlKey (juce::KeyPress ('x'), &button));
    EXPECT_FALSE (access::handleControlKey (juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::commandModifier, 0), &button));
    EXPECT_FALSE (access::handleControlKey (juce::KeyPress (juce::KeyPress::spaceKey), nullptr));
    EXPECT_TRUE (tovi::test::pumpMessagesUntil ([&] { return clicks > 0; }, 2000));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (clicks, 1);

    button.setEnabled (false);
    EXPECT_FALSE (access::handleControlKey (juce::KeyPress (juce::KeyPress::spaceKey), &button));
}
