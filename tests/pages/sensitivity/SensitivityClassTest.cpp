/*
 * Drives the sensitivity page against LinkFixture's simulated keyboard: clicks, slider moves and
 * combo choices go through the widgets, and the tests check the layout, the labels and their
 * colours, the device state's edited and confirmed words and the parameter writes the keyboard
 * receives. Gains sit at parameter 4 + sensor, the noise floor at 40, and a word at 41 holds both
 * the filter and the converter speed. Edits wait writeDelayMs and then go out as one write per
 * parameter. A write refused through forceStatus ends its list, leaves an error box in the
 * recorder and puts the page back on the confirmed words.
 */
#include "model/Capabilities.h"
#include "model/ModelTexts.h"
#include "support/MidiControllerTestAccess.h"
#include "pages/PageStyle.h"
#include "support/LinkFixture.h"
#include "pages/sensitivity/SensitivityClass.h"

using namespace tovi;
using namespace tovi::sensitivity;
using tovi::test::LinkFixture;
using tovi::test::Write;

namespace
{
    // Read All asks for the noise floor (40), the filter and speed word (41), then the 28 gains 4
    // to 31, which makes 30 reads in this order.
    std::vector<int> resetOrder()
    {
        std::vector<int> order { 40, 41 };
        for (int p = 4; p <= 31; ++p)
            order.push_back (p);
        return order;
    }
}

class SensitivityPageTest : public LinkFixture
{
protected:
    SensitivityClass& page() const              { return *content->getSensitivityPage(); }
    // The percentage label under sensor k; its text and colour follow that sensor's edited gain.
    juce::Label& label (int k) const            { return page().percentLabels[(size_t) k]; }

    // The user's gestures: a click on the picture, a drag or typed value on a slider, a
    // choice from a selector's list.
    void click (int k)                          { page().keyboard.getSelector (k).triggerClick(); flushClicks(); }
    void clickSelectAll()                       { page().selectAllButton.triggerClick(); flushClicks(); }
    // sendNotificationSync runs the page's listener before this returns; the write itself still
    // waits writeDelayMs.
    void moveGain (double percent)              { page().gainSlider.setValue (percent, juce::sendNotificationSync); }
    void moveNoiseFloor (double value)          { page().noiseFloorSlider.setValue (value, juce::sendNotificationSync); }
    void choose (juce::ComboBox& combo, int index)  { combo.setSelectedItemIndex (index, juce::sendNotificationSync); }

    // triggerClick posts the click: let it arrive.
    void flushClicks()                          { pumpFor (20); }


    // hasPendingWrites covers edits still waiting out their delay, so idle also means nothing is
    // left to send.
    bool idle() const           { return listIdle() && pagesEnabled() && ! page().hasPendingWrites(); }

    // A refused write ends its list: wait for the error box and the link to be free again.
    bool refused() const        { return recorder->size() > 0 && idle(); }

    // The count is cumulative since the last clearReceivedMessages. Waiting for idle as well lets
    // the acknowledgements settle the confirmed words before the test reads them.
    void waitForWrites (size_t count)
    {
        ASSERT_TRUE (pumpUntil ([this, count] { return receivedWriteValues().size() >= count && idle(); }));
    }

    void startConnectedAndClear()
    {
        startConnected();
        // Drops the connection's own traffic so that only the test's writes are counted.
        keyboard().clearReceivedMessages();
    }

    juce::Colour labelColour (int k) const      { return label (k).findColour (juce::Label::textColourId); }
    juce::Colour sliderTrackColour() const      { return page().gainSlider.findColour (juce::Slider::trackColourId); }
    // Selecting no sensor hides the slider and shows this label in its place.
    bool showsNoKeySelected() const
    {
        return page().noKeyLabel.isVisible() && page().noKeyLabel.getText() == "No key selected" && ! page().gainSlider.isVisible();
    }
};

//==============================================================================
TEST_F (SensitivityPageTest, ChildrenHaveTheirNamesTextsLooksAndPlaces)
{
    // With no keyboard the page starts disabled and dimmed.
    keyboard().unplug();
    start();
    auto& p = page();

    EXPECT_EQ (p.getName(), "sensitivityClass");
    EXPECT_FALSE (p.isEnabled());
    // An alpha of 0.7 stored as a byte comes back as 178 or 179 out of 255, about 0.698 or 0.702,
    // hence the tolerance.
    EXPECT_NEAR (p.getAlpha(), 0.7f, 0.01f);      // kept as a byte

    // The gain and button rows follow the page's height: 629 inside the tabs, 680 alone.
    for (int height : { p.getHeight(), 680 })
    {
        SCOPED_TRACE (height);
        p.setSize (p.getWidth(), height);
        // For a height of 680: 680 × 0.9142 = 621.7, rounded to 622, minus 12 gives 610; 680 ×
        // 0.9855 = 670.1, rounded to 670, minus 24 gives 646.
        const int g = juce::roundToInt ((float) height * 0.9142f) - 12;
        const int b = juce::roundToInt ((float) height * 0.9855f) - 24;
        EXPECT_EQ (p.selectAllButton.getBounds(), juce::Rectangle<int> (102, g, 160, 24));
        EXPECT_EQ (p.gainCaption.getBounds(), juce::Rectangle<int> (306, g, 150, 24));
        EXPECT_EQ (p.gainSlider.getBounds(), juce::Rectangle<int> (459, g, 453, 24));
        EXPECT_EQ (p.noKeyLabel.getBounds(), juce::Rectangle<int> (488, g, 320, 24));
        EXPECT_EQ (p.percentSignLabel.getBounds(), juce::Rectangle<int> (890, g, 24, 24));
        EXPECT_EQ (p.resetAllButton.getBounds(), juce::Rectangle<int> (317, b, 136, 24));
        EXPECT_EQ (p.readAllButton.getBounds(), juce::Rectangle<int> (501, b, 136, 24));
    }
    p.setSize (p.getWidth(), 680);
    EXPECT_EQ (p.gainSlider.getY(), 610);
    EXPECT_EQ (p.resetAllButton.getY(), 646);

    struct Fixed { juce::Component* child; const char* name; juce::Rectangle<int> bounds; };
    // An empty rectangle marks the children of the bottom rows, whose places depend on the height
    // and are checked above.
    const Fixed fixed[] {
        { &p.group, "new group", { 42, 48, 878, 120 } },           { &p.warningLabel, "new label", { 136, 15, 736, 24 } },
        { &p.noiseLabel, "new label", { 56, 82, 120, 24 } },       { &p.noiseFloorSlider, "new slider", { 184, 82, 712, 24 } },
        { &p.filterLabel, "new label", { 56, 127, 128, 24 } },     { &p.filterTypeCombo, "new combo box", { 192, 127, 152, 24 } },
        { &p.speedLabel, "new label", { 432, 127, 128, 24 } },     { &p.adSamplingTimeCombobox, "adSamplingTimeCombobox", { 568, 127, 152, 24 } },
        { &p.gainsLabel, "new label", { 48, 192, 150, 24 } },      { &p.hintLabel, "new label", { 216, 192, 600, 24 } },
        { &p.gainCaption, "selectedKeysGainLabel", {} },          { &p.percentSignLabel, "percentSliderLabel", {} },
        { &p.gainSlider, "new slider", {} },                        { &p.selectAllButton, "new button", {} },
    };
    for (auto& f : fixed)
    {
        SCOPED_TRACE (f.name);
        EXPECT_EQ (f.child->getName(), f.name);
        EXPECT_EQ (f.child->getParentComponent(), &p);
        if (! f.bounds.isEmpty())
        {
            EXPECT_EQ (f.child->getBounds(), f.bounds);
        }
    }

    EXPECT_EQ (p.group.getText(), "Global parameters");
    EXPECT_EQ (p.group.findColour (juce::GroupComponent::textColourId), style::textOrange);
    EXPECT_EQ (p.gainsLabel.findColour (juce::Label::textColourId), style::textOrange);
    EXPECT_EQ (p.noKeyLabel.findColour (juce::Label::textColourId), juce::Colour (0xfffff6e9));
    EXPECT_EQ (p.hintLabel.getText(), "Select single or multiple keys below and adjust gain slider");
    EXPECT_TRUE (p.hintLabel.getFont().isItalic());
    EXPECT_EQ (p.hintLabel.getFont().getHeight(), 14.0f);
    EXPECT_EQ (p.selectAllButton.getButtonText(), "Select all keys");
    EXPECT_EQ (p.selectAllButton.findColour (juce::TextButton::buttonColourId), juce::Colour (0xffff7c07));
    EXPECT_EQ (p.resetAllButton.getTooltip(), "Click to reset this panel to default values");
    EXPECT_TRUE (p.noiseFloorSlider.getTooltip().endsWith ("Default value is 4"));
    EXPECT_TRUE (p.adSamplingTimeCombobox.getTooltip().startsWith ("ADC Speed should not be changed.\n\n"));

    for (auto* combo : { &p.filterTypeCombo, &p.adSamplingTimeCombobox })
    {
        EXPECT_FALSE (combo->isTextEditable());
        EXPECT_EQ (combo->getTextWhenNoChoicesAvailable(), "(no choices)");
    }
    EXPECT_EQ (p.filterTypeCombo.getItemText (3), "Hard");
    // Item ids here are the index plus one, so id 4 is "Hard"; later tests compare getSelectedId
    // against these ids.
    EXPECT_EQ (p.filterTypeCombo.getItemId (3), 4);
    EXPECT_EQ (p.adSamplingTimeCombobox.getItemText (3), "Very slow");

    struct Range { juce::Slider* slider; double minimum, maximum, value; };
    // The gain slider works in percent from 100 to 300, and the noise floor runs from 0 to 64 with
    // 4 as its default.
    for (auto [slider, minimum, maximum, value] : { Range { &p.gainSlider, 100, 300, 100 }, Range { &p.noiseFloorSlider, 0, 64, 4 } })
    {
        EXPECT_EQ (slider->getMinimum(), minimum);
        EXPECT_EQ (slider->getMaximum(), maximum);
        EXPECT_EQ (slider->getInterval(), 1.0);
        EXPECT_EQ (slider->getValue(), value);
        EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::TextBoxRight);
        EXPECT_TRUE (slider->isTextBoxEditable());
        EXPECT_EQ (slider->findColour (juce::Slider::thumbColourId), juce::Colour (0xffff6f00));
    }

    // The 28 sensors over the keyboard picture (the same places as on the assignments page),
    // with their labels centred below, above or beside them.
    using Tick = keyboardLayout::Tick;
    struct Sensor { int k; juce::Rectangle<int> button; juce::Point<int> label; Tick tick; };
    // Samples of both kinds: keys 0 to 24 have their labels below (white) or above (black), and
    // buttons 25 to 27 have them to the left.
    const Sensor sensors[] { { 0, { 130, 421, 40, 96 }, { 130, 537 }, Tick::whiteKey },  { 1, { 162, 257, 20, 159 }, { 152, 226 }, Tick::blackKey },
                             { 11, { 440, 421, 40, 96 }, { 440, 537 }, Tick::whiteKey }, { 22, { 790, 257, 20, 159 }, { 780, 226 }, Tick::blackKey },
                             { 24, { 850, 264, 40, 253 }, { 850, 537 }, Tick::whiteKey }, { 25, { 79, 444, 32, 14 }, { 21, 439 }, Tick::button },
                             { 26, { 79, 409, 32, 14 }, { 21, 404 }, Tick::button },   { 27, { 79, 354, 32, 14 }, { 21, 349 }, Tick::button } };
    for (auto& s : sensors)
    {
        SCOPED_TRACE (s.k);
        auto& button = p.keyboard.getSelector (s.k);
        EXPECT_EQ (button.getName(), "keyButton" + juce::String (s.k));
        EXPECT_EQ (p.keyboard.findChildWithID ("keyButton" + juce::String (s.k)), &button);
        EXPECT_EQ (button.getBounds(), s.button);
        EXPECT_EQ (button.getTooltip(), "Click to select/deselect this key/button to update gain");
        EXPECT_FALSE (p.keyboard.isTickShown (s.k));

        EXPECT_EQ (label (s.k).getName(), "label" + juce::String (s.k));
        EXPECT_EQ (label (s.k).getBounds(), juce::Rectangle<int> (s.label.x, s.label.y, 40, 24));
        // Keys start at 100 % and buttons at 125 %, which matches the default gains 1023 and 818.
        EXPECT_EQ (label (s.k).getText(), s.k < 25 ? "100%" : "125%");
        EXPECT_EQ (labelColour (s.k), percentColour (s.k < 25 ? 100.0f : 125.0f));
        EXPECT_TRUE (label (s.k).getFont().isBold());
        EXPECT_EQ (label (s.k).getFont().getHeight(), 11.5f);

        // Toggling twice leaves the selection empty after each sample, which the check after the
        // loop relies on.
        p.toggleKey (&button);
        EXPECT_TRUE (p.keyboard.isTickShown (s.k));
        EXPECT_EQ (keyboardLayout::control (s.k).tick, s.tick);
        p.toggleKey (&button);
    }

    EXPECT_TRUE (showsNoKeySelected());
}

//==============================================================================
// Each percentage is centred on its sensor as the picture draws it: across a key (below a
// white one, above a black one), along a button (left of it); none covers a selector.
TEST_F (SensitivityPageTest, EveryPercentLabelIsCentredOnItsSensor)
{
    start();
    auto& p = page();
    for (int k = 0; k < numSensors; ++k)
    {
        SCOPED_TRACE (k);
        const auto labelBounds = label (k).getBounds();
        const auto sensor = p.keyboard.getSelector (k).getBounds();
        // Keys and buttons are lined up on different axes because a button lies across the picture
        // while a key stands upright.
        if (isKey (k))
            EXPECT_EQ (labelBounds.getCentreX(), sensor.getCentreX());
        else
            EXPECT_EQ (labelBounds.getCentreY(), sensor.getCentreY());

        // The loop includes the sensor itself, so a label never covers its own selector either.
        for (int other = 0; other < numSensors; ++other)
            EXPECT_FALSE (labelBounds.intersects (p.keyboard.getSelector (other).getBounds())) << other;
    }
}

TEST_F (SensitivityPageTest, TheSliderShowsTheSelectedGainOnlyWhenAllSelectedGainsAgree)
{
    startConnectedAndClear();

    click (0);
    click (2);
    // Both keys hold the same default gain, so the slider shows it.
    EXPECT_TRUE (page().isSelected (0) && page().isSelected (2));
    EXPECT_TRUE (page().keyboard.isTickShown (0));
    EXPECT_TRUE (page().gainSlider.isVisible());
    EXPECT_FALSE (page().noKeyLabel.isVisible());
    EXPECT_EQ (page().gainSlider.getValue(), 100.0);

    click (2);
    click (0);
    EXPECT_TRUE (showsNoKeySelected());
    EXPECT_FALSE (page().keyboard.isTickShown (0));

    // 1023 and 818 differ: the slider rests at 100 and keeps its colour.
    click (0);
    click (25);
    EXPECT_EQ (page().gainSlider.getValue(), 100.0);
    EXPECT_EQ (sliderTrackColour(), percentColour (100));

    // This click deselects key 0, which leaves only button 25, so the slider shows 125.
    click (0);
    EXPECT_EQ (page().gainSlider.getValue(), 125.0);
    // The colour comes from the exact percentage, 1023 / 818 × 100 ≈ 125.06, not from the rounded
    // 125 the slider shows.
    EXPECT_EQ (sliderTrackColour(), percentColour (1023.0f / 818.0f * 100.0f));
    // Selecting alone never writes.
    EXPECT_TRUE (receivedWriteValues().empty());
}

TEST_F (SensitivityPageTest, SelectAllTogglesEverySensor)
{
    startConnectedAndClear();
    // One sensor is already selected, so this shows that Select All selects every sensor whatever
    // the current selection.
    click (3);

    clickSelectAll();
    for (int k = 0; k < numSensors; ++k)
        EXPECT_TRUE (page().isSelected (k) && page().keyboard.isTickShown (k)) << k;
    EXPECT_EQ (page().selectAllButton.getButtonText(), "Deselect all keys");
    EXPECT_EQ (page().gainSlider.getValue(), 100.0);        // keys and buttons differ

    // The second press deselects every sensor, including the one clicked first.
    clickSelectAll();
    for (int k = 0; k < numSensors; ++k)
        EXPECT_FALSE (page().isSelected (k) || page().keyboard.isTickShown (k)) << k;
    EXPECT_EQ (page().selectAllButton.getButtonText(), "Select all keys");
    EXPECT_TRUE (showsNoKeySelected());
    EXPECT_TRUE (receivedWriteValues().empty());
}

//==============================================================================
TEST_F (SensitivityPageTest, GainAndNoiseFloorChangedTogetherAreEachWrittenOnceInOrderOfFirstChange)
{
    startConnectedAndClear();
    click (0);
    click (2);

    // All four moves come within one delay, so each parameter goes out once with its last value:
    // sensors 0 and 2 as parameters 4 and 6 at 150 % (682), then 40 at 10, in the order each
    // parameter was first changed.
    moveGain (120);
    moveNoiseFloor (9);
    moveGain (150);
    moveNoiseFloor (10);

    // The labels follow the slider at once; the keyboard hears nothing yet.
    EXPECT_EQ (label (0).getText(), "150%");
    EXPECT_EQ (label (2).getText(), "150%");
    EXPECT_EQ (labelColour (2), percentColour (150));
    EXPECT_EQ (sliderTrackColour(), percentColour (150));
    EXPECT_EQ (label (4).getText(), "100%");
    // A fifth of the delay is not long enough for anything to go out.
    pumpFor (SensitivityClass::writeDelayMs / 5);
    EXPECT_TRUE (receivedWriteValues().empty());

    waitForWrites (3);
    EXPECT_EQ (receivedWriteValues(), (std::vector<Write> { { 4, 682 }, { 6, 682 }, { 40, 10 } }));
    EXPECT_EQ (keyboard().getParam (6)[0], 682u);
    EXPECT_EQ (keyboard().getParam (40)[0], 10u);
    EXPECT_EQ (page().getDeviceGain (0), 682u);
    // Sensor 4 was never selected and keeps 1023.
    EXPECT_EQ (page().getDeviceGain (4), 1023u);
    EXPECT_EQ (link().getDeviceState().getConfirmed (40)[0], 10u);
    // No error box was raised.
    EXPECT_EQ (recorder->size(), 0);
}

// Every edit is the device state's edited words as it is made, and they are what goes out;
// edited words changed from elsewhere (a read, an undo, a refused write) show in the widgets.
TEST_F (SensitivityPageTest, EditsLiveInTheDeviceStateAndItsChangesShow)
{
    startConnectedAndClear();
    auto& state = link().getDeviceState();
    // Reads the edited word, which the page changes the moment the user acts, before any write.
    const auto edited = [&state] (int index) { return state.getEdited (index)[0]; };

    click (3);
    moveGain (200);
    moveNoiseFloor (12);
    // 200 % on sensor 3 (parameter 7) is 511 in the edited word.
    EXPECT_EQ (edited (7), 511u);
    EXPECT_EQ (edited (40), 12u);
    EXPECT_TRUE (receivedWriteValues().empty());
    waitForWrites (2);
    EXPECT_EQ (receivedWriteValues(), (std::vector<Write> { { 7, 511 }, { 40, 12 } }));

    choose (page().filterTypeCombo, 1);
    EXPECT_EQ (edited (41), 21u);          // "Soft", "Normal"
    waitForWrites (3);
    EXPECT_EQ (receivedWriteValues().back(), (Write { 41, 21 }));
    keyboard().clearReceivedMessages();

    // read = true confirms a word as if the keyboard had sent it; false edits it without writing,
    // and both paths are expected to reach the widgets.
    const auto set = [&state] (int index, juce::uint32 word, bool read)
    {
        if (read)
            state.confirmRead (index, &word, 1);
        else
            state.edit (index, &word, 1);
    };
    // Sensor 10 (parameter 14) at 341 shows as 300 %.
    set (14, 341, false);
    set (7, 682, false);                    // the selected sensor: the slider follows
    set (40, 20, true);
    set (41, 31, false);                    // "Hard", "Very slow"
    EXPECT_EQ (label (10).getText(), "300%");
    EXPECT_EQ (labelColour (10), percentColour (300));
    EXPECT_EQ (label (3).getText(), "150%");
    EXPECT_EQ (page().gainSlider.getValue(), 150.0);
    EXPECT_EQ (page().noiseFloorSlider.getValue(), 20.0);
    EXPECT_EQ (page().filterTypeCombo.getSelectedId(), 4);
    EXPECT_EQ (page().adSamplingTimeCombobox.getSelectedId(), 4);

    // Changes made directly in the device state do not start the page's delayed writes, so nothing
    // is sent even after twice the delay.
    pumpFor (2 * SensitivityClass::writeDelayMs);
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
}

TEST_F (SensitivityPageTest, AGainEditOfASensorDeselectedBeforeTheWriteStillReachesTheKeyboard)
{
    startConnectedAndClear();
    click (0);
    moveGain (150);
    // Sensor 0 is deselected while its 150 % is still waiting; the pending write is kept, and
    // button 25 (parameter 29) then gets 200 % (511).
    click (0);
    click (25);
    moveGain (200);

    waitForWrites (2);
    EXPECT_EQ (receivedWriteValues(), (std::vector<Write> { { 4, 682 }, { 29, 511 } }));
    EXPECT_EQ (label (0).getText(), "150%");
    EXPECT_EQ (label (25).getText(), "200%");
}

TEST_F (SensitivityPageTest, AFailedGainWriteFallsBackToTheConfirmedPercentages)
{
    startConnectedAndClear();
    click (0);
    click (2);
    moveGain (200);
    waitForWrites (2);
    ASSERT_EQ (page().getDeviceGain (0), 511u);
    // Once acknowledged, the edited word equals the confirmed one.
    EXPECT_FALSE (link().getDeviceState().isModified (4)) << "acknowledged";

    // The keyboard answers the next write with status 5, which the page shows through
    // modelTexts::errorText(5).
    keyboard().forceStatus (5, sysex::cmdWriteParam);
    moveGain (150);
    EXPECT_TRUE (link().getDeviceState().isModified (4)) << "edited, not yet written";
    EXPECT_EQ (link().getDeviceState().getEdited (4)[0], 682u);
    ASSERT_TRUE (pumpUntil ([this] { return refused(); }));

    EXPECT_TRUE (hasBox ("Tovi Param update error", modelTexts::errorText (5)));
    // Both sensors go back to the confirmed 511 (200 %) in the label, in the edited word and on
    // the keyboard; the slider follows.
    for (int k : { 0, 2 })
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (label (k).getText(), "200%");
        EXPECT_EQ (labelColour (k), percentColour (200));
        EXPECT_EQ (page().getDeviceGain (k), 511u);
        EXPECT_EQ (page().getEditedGain (k), 511u);
        EXPECT_FALSE (link().getDeviceState().isModified (4 + k)) << "the edit went back";
        EXPECT_EQ (keyboard().getParam (4 + k)[0], 511u);
    }
    EXPECT_EQ (page().gainSlider.getValue(), 200.0);
}

TEST_F (SensitivityPageTest, AGainWrittenFromASetupIsWhatARefusedEditFallsBackTo)
{
    startConnectedAndClear();

    // The link writes the setup's words; the page made no edit of its own.
    link().startWriteList ({ 9 }, { { 9, { 818u } } });
    waitForWrites (1);
    EXPECT_EQ (page().getDeviceGain (5), 818u);

    click (5);
    keyboard().forceStatus (5, sysex::cmdWriteParam);
    moveGain (300);
    ASSERT_TRUE (pumpUntil ([this] { return refused(); }));

    // The refused 300 % falls back to the setup's 818, that is 125 %.
    EXPECT_EQ (page().getEditedGain (5), 818u);
    EXPECT_EQ (label (5).getText(), "125%");
}

//==============================================================================
TEST_F (SensitivityPageTest, GainsReadFromTheKeyboardShowInTheirLabels)
{
    startConnectedAndClear();
    // Sensor 9 (parameter 13) is selected before the read, so the slider has to follow the new
    // gain.
    click (9);
    keyboard().setParam (10, { 511 });
    keyboard().setParam (11, { 0 });
    keyboard().setParam (13, { 818 });

    // Parameters 10, 11 and 13 are sensors 6, 7 and 9.
    startReadList ({ 10, 11, 13 });
    ASSERT_TRUE (pumpUntil ([this] { return idle() && receivedReads().size() == 3; }));

    EXPECT_EQ (label (6).getText(), "200%");
    // Green 170 and blue 85 are the channels of 200 %.
    EXPECT_EQ (labelColour (6).getGreen(), 170);
    EXPECT_EQ (labelColour (6).getBlue(), 85);
    EXPECT_EQ (page().getDeviceGain (6), 511u);
    EXPECT_EQ (link().getDeviceState().getConfirmed (10)[0], 511u);

    // The selected sensor's new gain moved the slider with it.
    EXPECT_EQ (page().gainSlider.getValue(), 125.0);

    // A gain of 0 has no percentage: the label says so, and the slider treats it as a
    // gain unlike any other.
    EXPECT_EQ (label (7).getText(), "---");
    // Red marks a gain of 0.
    EXPECT_EQ (labelColour (7), juce::Colour (0xffde0000));
    click (7);
    EXPECT_EQ (page().gainSlider.getValue(), 100.0);
    EXPECT_TRUE (page().gainSlider.isVisible());
    // Deselecting sensor 9 leaves only sensor 7, whose gain of 0 still gives 100 on a visible
    // slider.
    click (9);
    EXPECT_EQ (page().gainSlider.getValue(), 100.0);
    EXPECT_TRUE (receivedWriteValues().empty());
}

TEST_F (SensitivityPageTest, ReadAllReadsTheNoiseFloorConverterAndGainsInOrder)
{
    startConnectedAndClear();
    keyboard().setParam (40, { 12 });
    keyboard().setParam (41, { 31 });
    keyboard().setParam (31, { 341 });
    moveNoiseFloor (20);            // superseded by what the keyboard holds

    page().readAllButton.triggerClick();
    // 30 reads: the two global words plus the 28 gains.
    ASSERT_TRUE (pumpUntil ([this] { return receivedReads().size() == 30 && idle(); }));

    EXPECT_EQ (receivedReads(), resetOrder());
    EXPECT_EQ (page().noiseFloorSlider.getValue(), 12.0);
    // 31 in word 41 shows as filter id 4 ("Hard") and speed id 4.
    EXPECT_EQ (page().filterTypeCombo.getSelectedId(), 4);
    EXPECT_EQ (page().adSamplingTimeCombobox.getSelectedId(), 4);
    // Parameter 31 is sensor 27, and 341 shows as 300 %.
    EXPECT_EQ (label (27).getText(), "300%");
    EXPECT_TRUE (receivedWriteValues().empty());
}

//==============================================================================
TEST_F (SensitivityPageTest, ResetWithSensorsSelectedWritesTheDefaultsAndClearsTheSelection)
{
    startConnectedAndClear();
    click (1);
    click (26);
    moveGain (250);
    moveNoiseFloor (30);
    choose (page().filterTypeCombo, 0);
    // Four writes: the gains of sensors 1 and 26 (parameters 5 and 30), the noise floor and word
    // 41.
    waitForWrites (4);
    keyboard().clearReceivedMessages();

    // The widgets go back to the defaults at once, before any write goes out.
    page().resetAllButton.triggerClick();
    flushClicks();
    EXPECT_TRUE (showsNoKeySelected());
    // The selection is cleared, so the next Select All press selects every sensor.
    EXPECT_TRUE (page().willSelectAllNext());
    EXPECT_EQ (page().selectAllButton.getButtonText(), "Select all keys");
    EXPECT_EQ (label (1).getText(), "100%");
    EXPECT_EQ (label (26).getText(), "125%");
    EXPECT_EQ (page().noiseFloorSlider.getValue(), 4.0);
    EXPECT_EQ (page().filterTypeCombo.getSelectedId(), 3);

    // The defaults go out in Read All's order: 40 at 4, 41 at 22, then each gain 4 + k at
    // defaultGain(k).
    waitForWrites (30);
    std::vector<Write> expected { { 40, 4 }, { 41, 22 } };
    for (int k = 0; k < numSensors; ++k)
        expected.push_back ({ 4 + k, defaultGain (k) });
    EXPECT_EQ (receivedWriteValues(), expected);
    EXPECT_EQ (page().getDeviceGain (1), 1023u);
    EXPECT_EQ (page().getDeviceGain (26), 818u);

    clickSelectAll();
    EXPECT_TRUE (page().isSelected (0) && page().isSelected (27));
}

TEST_F (SensitivityPageTest, AResetTheKeyboardRefusesShowsWhatTheKeyboardStillHolds)
{
    startConnectedAndClear();
    click (5);
    moveGain (300);
    moveNoiseFloor (30);
    waitForWrites (2);

    // The reset's first write is refused, which ends the list.
    keyboard().forceStatus (5, sysex::cmdWriteParam);
    page().resetAllButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return refused(); }));

    // The two earlier writes plus the refused first write of the reset make three.
    EXPECT_EQ (receivedWriteValues().size(), 3u);
    EXPECT_EQ (page().noiseFloorSlider.getValue(), 30.0);
    EXPECT_EQ (label (5).getText(), "300%");
    // What the keyboard still holds wins: 341 is 300 %.
    EXPECT_EQ (page().getEditedGain (5), 341u);
}

TEST_F (SensitivityPageTest, DefaultsAfterAFactoryResetShowTheFactoryValuesWithoutWriting)
{
    startConnectedAndClear();
    click (5);
    moveGain (300);
    moveNoiseFloor (30);
    waitForWrites (2);
    keyboard().clearReceivedMessages();

    // setDefaults puts the factory values into the confirmed words and the widgets without
    // writing, so nothing is marked modified.
    page().setDefaults();

    EXPECT_EQ (label (5).getText(), "100%");
    EXPECT_EQ (page().getDeviceGain (5), 1023u);
    EXPECT_EQ (link().getDeviceState().getConfirmed (9)[0], 1023u);
    EXPECT_EQ (link().getDeviceState().getConfirmed (40)[0], 4u);
    EXPECT_EQ (link().getDeviceState().getConfirmed (41)[0], 22u);
    EXPECT_FALSE (link().getDeviceState().isModified (9));
    EXPECT_EQ (page().noiseFloorSlider.getValue(), 4.0);
    EXPECT_TRUE (showsNoKeySelected());
    pumpFor (2 * SensitivityClass::writeDelayMs);
    EXPECT_EQ (keyboard().getNumReceivedMessages(), 0);
}

//==============================================================================
struct FirmwareCase
{
    const char* name;
    // The string the keyboard reports at connection; version then overrides what the link holds,
    // which can be finer than the reported string.
    const char* reported;       // what the simulated keyboard reports
    float version;              // what the link then holds
    // hard: whether filter item id 4 ("Hard") is enabled; speed: whether the speed selector is
    // enabled.
    bool hard, speed;
    // The word 41 expected after choosing filter index 1, and after filter index 3, with the speed
    // chosen first when it is enabled.
    juce::uint32 softSlow, hardVerySlow;
};

// Lets gtest print a case by its name.
[[maybe_unused]] void PrintTo (const FirmwareCase& c, std::ostream* os)      { *os << c.name; }

class SensitivityFirmwareTest : public SensitivityPageTest,
                                public ::testing::WithParamInterface<FirmwareCase> {};

TEST_P (SensitivityFirmwareTest, HardFilterAndSpeedFollowTheFirmware)
{
    const auto& c = GetParam();
    keyboard().setFirmwareVersion (c.reported);
    startConnectedAndClear();
    auto& filter = page().filterTypeCombo;
    auto& speed = page().adSamplingTimeCombobox;

    // The connection applied the rules for the version the keyboard reported.
    const auto reported = link().getIdentity().firmwareVersion;
    // At connection the rules come from the version the keyboard reported.
    EXPECT_EQ (filter.isItemEnabled (4), tovi::Capabilities::forFirmware (reported).hardFilter);
    EXPECT_EQ (speed.isEnabled(), tovi::Capabilities::forFirmware (reported).adcSpeedSetting);

    // The held version is then replaced, and the rules are applied again for it.
    test::MidiControllerTestAccess::setFirmwareVersion (link(), c.version);
    page().applyFirmwareRules();
    EXPECT_EQ (filter.isItemEnabled (4), c.hard);
    // Item id 3 stays enabled for every version.
    EXPECT_TRUE (filter.isItemEnabled (3));
    EXPECT_EQ (speed.isEnabled(), c.speed);

    // Both selectors write word 41, so each choice is one more write, and each wait counts all the
    // writes so far.
    size_t writes = 0;
    if (c.speed)
    {
        choose (speed, 2);
        waitForWrites (++writes);
    }
    choose (filter, 1);
    waitForWrites (++writes);
    EXPECT_EQ (receivedWriteValues().back(), (Write { 41, c.softSlow }));

    if (c.hard)
    {
        if (c.speed)
        {
            choose (speed, 3);
            waitForWrites (++writes);
        }
        choose (filter, 3);
        waitForWrites (++writes);
        EXPECT_EQ (receivedWriteValues().back(), (Write { 41, c.hardVerySlow }));
    }

    // One write per choice and no error box: no choice was refused.
    EXPECT_EQ (receivedWriteValues().size(), writes);
    EXPECT_EQ (recorder->size(), 0);
}

// v1_35 reports "1.3" like v1_30, so only the held 1.35 separates them; the speed selector is
// enabled only in the 1.60 case.
INSTANTIATE_TEST_SUITE_P (Firmware, SensitivityFirmwareTest,
    ::testing::Values (FirmwareCase { "v1_30", "1.3", 1.30f, false, false, 1, 0 },
                       FirmwareCase { "v1_35", "1.3", 1.35f, true, false, 1, 3 },
                       FirmwareCase { "v1_50", "1.5", 1.50f, true, false, 1, 3 },
                       FirmwareCase { "v1_60", "1.6", 1.60f, true, true, 25, 31 }),
    [] (const ::testing::TestParamInfo<FirmwareCase>& param) { return std::string (param.param.name); });
