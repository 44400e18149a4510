/*
 * Builds and runs the Sensitivity page. It has a keyboard picture where sensors are picked by
 * clicking, one percentage label per sensor drawn on a dark plate, a gain slider for the picked
 * sensors, a noise-floor slider, filter and speed combos, and four buttons. The constructor wires
 * the picture's callbacks, sets up the labels, controls and buttons, subscribes to the link's
 * device state, then starts the page disabled with defaults. Selection lives in `selected` and in
 * the picture's ticks, and `updateGainSlider` folds the picked sensors' edited gains into one
 * slider value. `showPercent` and `showAdcValue` turn device words into label text, colours and
 * combo choices without notifying listeners.
 */
#include "pages/sensitivity/SensitivityClass.h"
#include "pages/sensitivity/SensitivityTexts.h"
#include "model/ModelTexts.h"
#include "model/Capabilities.h"
#include "pages/PageHost.h"
#include "pages/PageStyle.h"

#include "pages/Artwork.h"

namespace tovi
{
    using namespace sensitivity;

    namespace
    {
        //==============================================================================
        // Fixed places on the page (x, y, w, h).
        const juce::Rectangle<int> groupBounds { 42, 48, 878, 120 };
        // Sits above the group box (y 15 against the group's 48), while the noise row (y 82) and
        // the filter and speed row (y 127) both fall inside the group's 48..168.
        const juce::Rectangle<int> warningBounds { 136, 15, 736, 24 };
        const juce::Rectangle<int> noiseLabelBounds { 56, 82, 120, 24 };
        const juce::Rectangle<int> noiseSliderBounds { 184, 82, 712, 24 };
        const juce::Rectangle<int> filterLabelBounds { 56, 127, 128, 24 };
        const juce::Rectangle<int> filterComboBounds { 192, 127, 152, 24 };
        const juce::Rectangle<int> speedLabelBounds { 432, 127, 128, 24 };
        const juce::Rectangle<int> speedComboBounds { 568, 127, 152, 24 };
        // The gains caption and hint (y 192) are the last fixed rows; everything below them moves
        // with the page height.
        const juce::Rectangle<int> gainsLabelBounds { 48, 192, 150, 24 };
        const juce::Rectangle<int> hintBounds { 216, 192, 600, 24 };

        // The gain row and the buttons row follow the page's height: their y is G and B.
        constexpr float gainRowFactor = 0.9142f;
        // Example for a page 700 high: gain row y = round(700 × 0.9142) − 12 = 640 − 12 = 628, and
        // button row y = round(700 × 0.9855) − 24 = 690 − 24 = 666.
        constexpr int gainRowOffset = 12;
        constexpr float buttonRowFactor = 0.9855f;
        constexpr int buttonRowOffset = 24;

        // One height for every widget in the gain row and the button row.
        constexpr int rowHeight = 24;
        constexpr int selectAllX = 102, selectAllWidth = 160;
        constexpr int gainCaptionX = 306, gainCaptionWidth = 150;
        constexpr int gainSliderX = 459, gainSliderWidth = 453;
        // The "No key selected" label takes the gain slider's place in the same row;
        // `updateGainSlider` shows only one of the two at a time.
        constexpr int noKeyX = 488, noKeyWidth = 320;
        constexpr int percentSignX = 890, percentSignWidth = 24;
        constexpr int resetAllX = 317, readAllX = 501, listButtonWidth = 136;
        constexpr int calibrateX = 685, calibrateWidth = 160;


        // Both sliders get a value box of this size on their right; the plate behind the gain
        // slider's box is narrower, at valueBoxPlateWidth.
        constexpr int valueBoxWidth = 80;
        constexpr int valueBoxHeight = 20;
        constexpr int valueBoxPlateWidth = 46;

        //==============================================================================
        const juce::Colour thumbColour { style::sliderThumb };
        const juce::Colour rotaryFillColour { style::sliderRotaryFill };
        const juce::Colour noKeyColour { style::noKeyText };

        // Light text on brushed metal is hard to read: every light readout stands on a
        // small dark plate of its own.
        const juce::Colour plateColour { style::readoutPlate };
        // Corner radius shared by every plate `paintPlates` draws.
        constexpr float plateCorner = 4.0f;

        // Caption height for most labels here; the warning, hint and percentage labels use their
        // own fonts.
        constexpr float captionFontHeight = 16.0f;

        // Shown in a sensor's percentage label, in error red, when its gain fails `isUsableGain`.
        const char* const unusableGainText = "---";

        // Shared setup for every label on the page: read-only text, given font and justification,
        // set without notifying label listeners.
        void setUpLabel (juce::Label& label, const juce::String& name, const juce::String& text, const juce::Font& font,
                         juce::Justification justification)
        {
            label.setName (name);
            label.setText (text, juce::dontSendNotification);
            label.setFont (font);
            label.setJustificationType (justification);
            label.setEditable (false, false, false);
            label.setColour (juce::TextEditor::textColourId, style::labelText);
            label.setColour (juce::TextEditor::backgroundColourId, style::transparent);
        }
    }

    //==============================================================================
    SensitivityClass::SensitivityClass (PageHost* host) : PageComponent (host)
    {
        setName ("sensitivityClass");

        // A click on a sensor of the picture is passed on as that sensor's selector button, so
        // `toggleKey` can check it by its name.
        keyboard.onControlClicked = [this] (int sensor) { toggleKey (&keyboard.getSelector (sensor)); };
        // "gain 100 %", as the sensor's label shows it.
        keyboard.describeControl = [this] (int sensor)
        {
            // Example: a label showing "100%" becomes "100 %" before it goes to `gainOfKey`; an
            // empty label describes nothing.
            const auto shown = percentLabels[(size_t) sensor].getText().trim();
            return shown.isEmpty() ? juce::String() : sensitivityTexts::gainOfKey (shown.replace ("%", " %").trim());
        };
        keyboard.paintOverPicture = [this] (juce::Graphics& g)
        {
            // Live strokes are drawn first, so the readout plates land on top of them.
            liveStrokes.paint (g);
            paintPlates (g);
        };
        // Added first, so every later child sits above the picture, which `resized` stretches over
        // the whole page.
        addAndMakeVisible (keyboard);

        group.setColour (juce::GroupComponent::textColourId, style::textOrange);
        addAndMakeVisible (group);

        setUpLabels();
        setUpControls();
        setUpButtons();

        const auto centred = juce::Justification::centred;
        // Small bold face so a percentage fits in each sensor's label on the picture.
        const juce::Font percentFont ("Arial", 11.5f, juce::Font::bold);

        for (int k = 0; k < numSensors; ++k)
        {
            auto& label = percentLabels[(size_t) k];
            // Names run "label0", "label1", … and double as component IDs on the next line.
            setUpLabel (label, "label" + juce::String (k), "100%", percentFont, centred);
            label.setComponentID (label.getName());
            addAndMakeVisible (label);

            showTick (k);
        }

        // Sizing comes after every child exists, since the size change makes `resized` place them
        // all.
        setSize (style::pageWidth, style::pageHeight);

        if (auto* link = getLink())
        {
            // Kept so the destructor removes the listener only from this same state object.
            listenedState = &link->getDeviceState();
            listenedState->addListener (this);
        }

        // The page starts disabled with factory values; nothing is sent from here.
        setPageEnabled (false);
        setDefaults();
    }

    // The captions, the warning, the hint and the "No key selected" label.
    void SensitivityClass::setUpLabels()
    {
        const auto centredLeft = juce::Justification::centredLeft;
        const auto centred = juce::Justification::centred;

        // Orange text marks the advanced-users warning; the other captions use the shared label
        // colour.
        setUpLabel (warningLabel, "new label", sensitivityTexts::advancedUsersWarning(), juce::Font (15.0f), centred);
        warningLabel.setColour (juce::Label::textColourId, style::textOrange);
        setUpLabel (noiseLabel, "new label", sensitivityTexts::noiseFloorCaption(), juce::Font (captionFontHeight), centredLeft);
        setUpLabel (filterLabel, "new label", sensitivityTexts::filterCaption(), juce::Font (captionFontHeight), centredLeft);
        setUpLabel (gainsLabel, "new label", sensitivityTexts::gainsCaption(), juce::Font (captionFontHeight), centredLeft);
        gainsLabel.setColour (juce::Label::textColourId, style::textOrange);
        setUpLabel (gainCaption, "selectedKeysGainLabel", sensitivityTexts::selectedGainCaption(), juce::Font (captionFontHeight), centredLeft);
        setUpLabel (hintLabel, "new label", sensitivityTexts::selectKeysHint(), juce::Font (14.0f, juce::Font::italic), centred);
        setUpLabel (noKeyLabel, "new label", sensitivityTexts::noKeySelected(), juce::Font (captionFontHeight), centred);
        noKeyLabel.setColour (juce::Label::textColourId, noKeyColour);
        setUpLabel (percentSignLabel, "percentSliderLabel", "%", juce::Font (captionFontHeight), centred);
        setUpLabel (speedLabel, "new label", sensitivityTexts::speedCaption(), juce::Font (captionFontHeight), centred);
        // The noKeyLabel's name is shared with other labels, so it gets its own ID instead.
        noKeyLabel.setComponentID ("noKeyLabel");

        for (auto* label : { &warningLabel, &noiseLabel, &filterLabel, &gainsLabel, &gainCaption, &hintLabel,
                             &noKeyLabel, &percentSignLabel, &speedLabel })
            addAndMakeVisible (label);
    }

    // The converter's filter and speed, the gain and the noise floor.
    void SensitivityClass::setUpControls()
    {
        const auto centred = juce::Justification::centred;

        filterTypeCombo.setComponentID ("filterTypeCombo");
        // Item IDs start at 1 because a JUCE combo uses ID 0 for "nothing selected"; item indices
        // still start at 0.
        filterTypeCombo.addItemList (modelTexts::filterNames(), 1);
        filterTypeCombo.setTooltip (sensitivityTexts::filterTooltip());
        filterTypeCombo.setTitle (sensitivityTexts::filterCaption());
        adSamplingTimeCombobox.setComponentID ("adSamplingTimeCombobox");
        adSamplingTimeCombobox.setTitle (sensitivityTexts::speedCaption());
        adSamplingTimeCombobox.addItemList (modelTexts::speedNames(), 1);
        adSamplingTimeCombobox.setTooltip (sensitivityTexts::speedTooltip());

        for (auto* combo : { &filterTypeCombo, &adSamplingTimeCombobox })
        {
            combo->setEditableText (false);
            combo->setJustificationType (centred);
            // With no choice selected the combo shows empty text rather than a placeholder.
            combo->setTextWhenNothingSelected ({});
            combo->setTextWhenNoChoicesAvailable (sensitivityTexts::noChoices());
            combo->addListener (this);
            addAndMakeVisible (combo);
        }

        gainSlider.setComponentID ("gainSlider");
        gainSlider.setTooltip (sensitivityTexts::gainTooltip());
        gainSlider.setTitle (sensitivityTexts::selectedGainCaption());
        gainSlider.setAccessibleUnit ("%");
        noiseFloorSlider.setComponentID ("noiseFloorSlider");
        noiseFloorSlider.setTitle (sensitivityTexts::noiseFloorCaption());
        noiseFloorSlider.setTooltip (sensitivityTexts::noiseFloorTooltip());

        // Both sliders share style, value box and colours; range and step are not set here.
        for (auto* slider : { &gainSlider, &noiseFloorSlider })
        {
            slider->setName ("new slider");
            slider->setSliderStyle (juce::Slider::LinearHorizontal);
            slider->setTextBoxStyle (juce::Slider::TextBoxRight, false, valueBoxWidth, valueBoxHeight);
            slider->setColour (juce::Slider::thumbColourId, thumbColour);
            slider->setColour (juce::Slider::rotarySliderFillColourId, rotaryFillColour);
            slider->setColour (juce::Slider::textBoxBackgroundColourId, style::valueBoxFill);
            slider->setColour (juce::Slider::textBoxOutlineColourId, style::valueBoxOutline);
            // Both sliders report to this page, which tells them apart in `sliderValueChanged`.
            slider->addListener (this);
            addAndMakeVisible (slider);
        }
    }

    // Reset all, Read all, Select all and Calibrate.
    void SensitivityClass::setUpButtons()
    {
        resetAllButton.setComponentID ("resetAllButton");
        resetAllButton.setTooltip (sensitivityTexts::resetAllTooltip());
        readAllButton.setComponentID ("readAllButton");
        readAllButton.setTooltip (sensitivityTexts::readAllTooltip());
        selectAllButton.setComponentID ("selectAllButton");
        selectAllButton.setTooltip (sensitivityTexts::selectAllTooltip());
        calibrateButton.setComponentID ("calibrateButton");
        calibrateButton.setTooltip (sensitivityTexts::calibrateTooltip());

        // The four buttons share colours and report to the same `buttonClicked` handler.
        for (auto* button : { &resetAllButton, &readAllButton, &selectAllButton, &calibrateButton })
        {
            button->setName ("new button");
            button->setColour (juce::TextButton::buttonColourId, style::buttonColour);
            button->setColour (juce::TextButton::buttonOnColourId, style::buttonOnColour);
            button->addListener (this);
            addAndMakeVisible (button);
        }
    }

    SensitivityClass::~SensitivityClass()
    {
        // Pending delayed writes are cancelled before the page's members go, so none fires on a
        // destroyed page.
        writer.cancelAll();

        // The link may have gone first (the window closes it before its pages).
        if (auto* link = getLink(); link != nullptr && &link->getDeviceState() == listenedState)
            listenedState->removeListener (this);
    }

    //==============================================================================
    void SensitivityClass::paint (juce::Graphics& g)
    {
        // Solid fill first, then the artwork drawn over the whole page.
        g.fillAll (style::pageFill);
        artwork::drawBackground (g, getLocalBounds());
    }

    // Plates under the light readouts, over the keyboard picture: the sensors' percentages,
    // the gain slider's value and "No key selected".
    void SensitivityClass::paintPlates (juce::Graphics& g)
    {
        g.setColour (plateColour);
        for (auto& label : percentLabels)
            g.fillRoundedRectangle (label.getBounds().toFloat().reduced (1.0f, 4.0f), plateCorner);

        if (noKeyLabel.isVisible())
        {
            // The plate is as wide as the text plus 12 px each side, 20 high, and centred in the
            // label.
            const auto textWidth = (float) noKeyLabel.getFont().getStringWidth (noKeyLabel.getText()) + 24.0f;
            g.fillRoundedRectangle (noKeyLabel.getBounds().toFloat().withSizeKeepingCentre (textWidth, 20.0f), plateCorner);
        }

        if (gainSlider.isVisible())
        {
            // Narrower than the value box, clear of the "%" beside it.
            const auto box = gainSlider.getBounds().removeFromRight (valueBoxWidth).withSizeKeepingCentre (valueBoxPlateWidth, valueBoxHeight);
            // With the slider at x 459 and width 453, the value box spans x 832..912, and the
            // 46-wide plate is centred there at x 849..895, 20 high.
            g.fillRoundedRectangle (box.toFloat(), plateCorner);
        }
    }

    void SensitivityClass::resized()
    {
        // The picture covers the whole page, so the children placed below all sit over it.
        keyboard.setBounds (getLocalBounds());

        const auto h = (float) getHeight();
        const auto gainRowY = juce::roundToInt (h * gainRowFactor) - gainRowOffset;
        const auto buttonRowY = juce::roundToInt (h * buttonRowFactor) - buttonRowOffset;

        group.setBounds (groupBounds);
        warningLabel.setBounds (warningBounds);
        noiseLabel.setBounds (noiseLabelBounds);
        noiseFloorSlider.setBounds (noiseSliderBounds);
        filterLabel.setBounds (filterLabelBounds);
        filterTypeCombo.setBounds (filterComboBounds);
        speedLabel.setBounds (speedLabelBounds);
        adSamplingTimeCombobox.setBounds (speedComboBounds);
        gainsLabel.setBounds (gainsLabelBounds);
        hintLabel.setBounds (hintBounds);

        selectAllButton.setBounds (selectAllX, gainRowY, selectAllWidth, rowHeight);
        gainCaption.setBounds (gainCaptionX, gainRowY, gainCaptionWidth, rowHeight);
        gainSlider.setBounds (gainSliderX, gainRowY, gainSliderWidth, rowHeight);
        noKeyLabel.setBounds (noKeyX, gainRowY, noKeyWidth, rowHeight);
        percentSignLabel.setBounds (percentSignX, gainRowY, percentSignWidth, rowHeight);

        resetAllButton.setBounds (resetAllX, buttonRowY, listButtonWidth, rowHeight);
        readAllButton.setBounds (readAllX, buttonRowY, listButtonWidth, rowHeight);
        calibrateButton.setBounds (calibrateX, buttonRowY, calibrateWidth, rowHeight);

        // An open calibration assistant covers the whole page like the picture.
        if (calibration != nullptr)
            calibration->setBounds (getLocalBounds());

        // Each sensor's percentage stands by its key or button on the picture.
        for (int k = 0; k < numSensors; ++k)
            percentLabels[(size_t) k].setBounds (keyboardLayout::labelBounds (k));
    }

    void SensitivityClass::setPageEnabled (bool shouldBeEnabled)
    {
        // Must run with the message manager locked, as the class comment's threading rule needs.
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        PageComponent::setPageEnabled (shouldBeEnabled);

        // Strokes counted on a keyboard that has gone say nothing about the next one.
        auto* link = getLink();
        // Calibration closes only when the page is disabled and there is no link, or the link is
        // not in its normal connected state.
        if (! shouldBeEnabled && (link == nullptr || ! link->isConnectedNormal()))
            closeCalibration();
    }

    //==============================================================================
    void SensitivityClass::showTick (int sensor)    { keyboard.showTick (sensor, true); }
    void SensitivityClass::hideTick (int sensor)    { keyboard.showTick (sensor, false); }

    void SensitivityClass::toggleKey (juce::Button* sensorButton)
    {
        // Only a selector button from the picture counts: its name must start with "keyButton" and
        // end in a sensor number in 0..numSensors−1. Example: "keyButton12" selects sensor 12.
        if (sensorButton == nullptr)
            return;

        const auto name = sensorButton->getName();
        const auto sensor = name.getTrailingIntValue();
        if (! name.startsWith ("keyButton") || ! juce::isPositiveAndBelow (sensor, numSensors))
            return;

        // The tick and the `selected` flag always change together, so the picture shows exactly
        // the selection.
        if (selected[(size_t) sensor])
        {
            hideTick (sensor);
            selected[(size_t) sensor] = false;
        }
        else
        {
            showTick (sensor);
            selected[(size_t) sensor] = true;
        }

        // The slider follows the new selection at once: hidden if nothing is picked, otherwise the
        // shared or the lowest value.
        updateGainSlider();
    }

    void SensitivityClass::selectAllKeys()
    {
        for (int k = 0; k < numSensors; ++k)
        {
            showTick (k);
            selected[(size_t) k] = true;
        }

        // The button turns into "Deselect all"; `selectAllNext` records which of the two actions
        // its next click makes.
        selectAllButton.setButtonText (sensitivityTexts::deselectAllButton());
        selectAllNext = false;
    }

    void SensitivityClass::deselectAllKeys()
    {
        for (int k = 0; k < numSensors; ++k)
        {
            hideTick (k);
            selected[(size_t) k] = false;
        }

        // The reverse of `selectAllKeys`: the button offers "Select all" again.
        selectAllButton.setButtonText (sensitivityTexts::selectAllButton());
        selectAllNext = true;
    }

    void SensitivityClass::updateGainSlider()
    {
        // `any` means at least one sensor is selected; `allEqual` holds only if every selected
        // edited gain passes `isUsableGain` and matches the others.
        bool any = false, allEqual = true;
        juce::uint32 shared = 0;

        for (int k = 0; k < numSensors; ++k)
        {
            if (! selected[(size_t) k])
                continue;

            // The edited gain, not the confirmed one, so the slider shows what the user last set.
            const auto gain = getEditedGain (k);

            // A gain of 0 has no percentage: it never matches another and never moves the slider.
            if (! isUsableGain (gain) || (any && gain != shared))
                allEqual = false;

            shared = gain;
            any = true;
        }

        // Nothing selected: the slider hides and "No key selected" takes its place in the gain
        // row.
        if (! any)
        {
            noKeyLabel.setText (sensitivityTexts::noKeySelected(), juce::dontSendNotification);
            noKeyLabel.setVisible (true);
            gainSlider.setVisible (false);
            repaint();
            return;
        }

        if (allEqual)
        {
            // Example: a shared gain of 1023 gives 1023 / 1023 × 100 = 100 %, and 2046 gives 50 %.
            const auto percent = (float) (1023.0f / (float) shared) * 100.0;
            gainSlider.setValue (percent, juce::dontSendNotification);
            showPercentColourOnSlider ((float) percent);
        }
        else
        {
            // Mixed or unusable gains park the slider at `minPercent`; the slider's colour is left
            // as it was.
            gainSlider.setValue (minPercent, juce::dontSendNotification);
        }

        // The slider is shown and the no-key label hidden; `repaint` redraws the plates, which
        // depend on which one is visible.
        noKeyLabel.setVisible (false);
        gainSlider.setVisible (true);
        repaint();
    }

    // Writes one sensor's percentage label: "---" in error red for an unusable gain, otherwise the
    // formatted percentage coloured by `percentColour`.
    void SensitivityClass::showPercent (int sensor, juce::uint32 gain)
    {
        auto& label = percentLabels[(size_t) sensor];

        if (! isUsableGain (gain))
        {
            label.setText (unusableGainText, juce::dontSendNotification);
            label.setColour (juce::Label::textColourId, style::errorRed);
            return;
        }

        const auto percent = gainPercent (gain);
        label.setText (formatPercent (percent), juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, percentColour ((float) percent));
    }

    // The slider's track and value text take the same colour a sensor label with this percentage
    // would have.
    void SensitivityClass::showPercentColourOnSlider (float percent)
    {
        const auto colour = percentColour (percent);
        gainSlider.setColour (juce::Slider::trackColourId, colour);
        gainSlider.setColour (juce::Slider::textBoxTextColourId, colour);
    }

    void SensitivityClass::showAdcValue (juce::uint32 value, float version)
    {
        // One word holds both the filter choice and the speed choice, and each is decoded to a
        // combo index. With `dontSendNotification`, `comboBoxChanged` does not run, so showing a
        // value causes no write.
        filterTypeCombo.setSelectedItemIndex (decodeFilterIndex (value), juce::dontSendNotification);
        // The speed combo is updated only when the firmware's capabilities include the speed
        // setting; otherwise it keeps its current selection.
        if (Capabilities::forFirmware (version).adcSpeedSetting)
            adSamplingTimeCombobox.setSelectedItemIndex (decodeSpeedIndex (value), juce::dontSendNotification);
    }
}
