#include "pages/velocity/VelocityCurvesClass.h"
#include "pages/PageHost.h"
#include "model/Capabilities.h"
#include "model/ReadOrder.h"
#include "device/MidiController.h"
#include "pages/PageStyle.h"

#include <ToviResources.h>

namespace tovi
{
    namespace
    {
        const juce::Colour buttonColour { style::buttonColour };
        const juce::Colour buttonOnColour { style::buttonOnColour };
        const juce::Colour hintColour { style::velocityHint };

        const juce::String swipeHint ("Swipe your finger to draw the velocity curve");
        const juce::String dragHint ("Drag the cursor to set ON/OFF value");
        const juce::String notEditableHint ("This curve is not editable");

        // Layout: positions as fractions of the page's size, then offsets in pixels.
        constexpr float leftButtonCentre = 0.3402f, rightButtonCentre = 0.6598f, buttonBaseline = 0.9855f;
        constexpr float selectorCentre = 0.4995f, selectorWidth = 0.2196f, selectorTop = 0.019f;
        constexpr float graphCentreX = 0.5f, graphCentreY = 0.4872f;
        constexpr int buttonWidth = 136, rowHeight = 24;
        constexpr int hintWidth = 312, hintHeight = 16, hintBelowCentre = 260;
        constexpr int axisLabelWidth = 40, axisLabelsBelowCentre = 252, axisMinLeftOfCentre = 279, axisMaxRightOfCentre = 257;
        constexpr int drawingAboveCentre = 266, barAboveCentre = 125;

        MidiController* getLink()   { return MidiController::getInstance(); }

        float getFirmwareVersion()
        {
            auto* link = getLink();
            return link != nullptr ? link->getIdentity().firmwareVersion : 0.0f;
        }

        Capabilities capabilities()   { return Capabilities::forFirmware (getFirmwareVersion()); }

        void styleButton (juce::TextButton& button, const juce::String& text, const juce::String& tooltip)
        {
            button.setButtonText (text);
            button.setTooltip (tooltip);
            button.setColour (juce::TextButton::buttonColourId, buttonColour);
            button.setColour (juce::TextButton::buttonOnColourId, buttonOnColour);
        }

        void styleLabel (juce::Label& label, const juce::Font& font, juce::Justification justification)
        {
            label.setFont (font);
            label.setJustificationType (justification);
            label.setEditable (false, false, false);
            label.setColour (juce::TextEditor::textColourId, style::labelText);
            label.setColour (juce::TextEditor::backgroundColourId, style::transparent);
        }
    }

    VelocityCurvesClass::VelocityCurvesClass (PageHost* host)
        : PageComponent (host)
    {
        setName ("velocityCurvesClass");

        curveDraw.table = &curveTable;
        onOffCurve.table = &curveTable;
        curveDraw.getSelectedCurveIndex = [this] { return getCurveSelectorIndex(); };
        curveDraw.onRedrawNeeded = [this] { refreshDrawing(); };
        curveDraw.onCurveDrawn = [this] { setResetCurveEnabled (true); };
        onOffCurve.onReleased = [this] { refreshDrawing(); };

        styleButton (resetAllButton, "Reset all to default", "Click to reset this panel to default values");
        addAndMakeVisible (resetAllButton);
        resetAllButton.addListener (this);

        styleButton (readAllButton, "Read all from Tovi", "Click to read all these parameters from the connected Tovi");
        addAndMakeVisible (readAllButton);
        readAllButton.addListener (this);

        curveIndexSegment.setComponentID ("curveIndexSegment");
        curveIndexSegment.setTooltip ("Select here which curve to edit (only User curves can be edited).\n"
                                      "If 'Use global curves' option is checked in the Assignments panel, updating this control will change the global curve to use");
        curveIndexSegment.setEditableText (false);
        curveIndexSegment.setJustificationType (juce::Justification::centred);
        curveIndexSegment.setTextWhenNothingSelected ("Select velocity curve to edit");
        curveIndexSegment.setTextWhenNoChoicesAvailable ("Select a curve");
        for (int curve = 0; curve < curves::numCurves; ++curve)
            curveIndexSegment.addItem (curves::getCurveName (curve), curve + 1);
        addAndMakeVisible (curveIndexSegment);
        curveIndexSegment.addListener (this);

        styleLabel (hintLabel, juce::Font ("Arial", 15.0f, juce::Font::italic), juce::Justification::centred);
        hintLabel.setColour (juce::Label::textColourId, hintColour);
        addAndMakeVisible (hintLabel);

        addAndMakeVisible (curveDraw);
        addAndMakeVisible (onOffCurve);

        styleButton (resetCurveButton, "Reset this to default", "Click to reset the selected curve to default");
        addAndMakeVisible (resetCurveButton);
        resetCurveButton.addListener (this);

        styleLabel (axisMinLabel, juce::Font (17.0f, juce::Font::plain), juce::Justification::centredLeft);
        addAndMakeVisible (axisMinLabel);
        styleLabel (axisMaxLabel, juce::Font (17.0f, juce::Font::plain), juce::Justification::centredLeft);
        addAndMakeVisible (axisMaxLabel);

        background = juce::ImageCache::getFromMemory (ToviResources::background_png, ToviResources::background_pngSize);
        setSize (style::pageWidth, style::pageHeight);

        onOffCurve.onOffValue = curves::defaultOnOffValue;
        setPageEnabled (false);

        // Linear curve selected and every curve at its default, with nothing sent.
        resetLocally();
    }

    //==============================================================================
    void VelocityCurvesClass::paint (juce::Graphics& g)
    {
        g.fillAll (style::pageFill);
        if (background.isValid())
            g.drawImage (background, 0, 0, getWidth(), getHeight(), 0, 0, background.getWidth(), background.getHeight());
    }

    void VelocityCurvesClass::resized()
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        const auto nearest = [] (float value) { return juce::roundToInt (value); };

        const auto centreX = nearest (w * graphCentreX);
        const auto centreY = nearest (h * graphCentreY);
        const auto buttonsY = nearest (h * buttonBaseline) - rowHeight;
        const auto selectorW = nearest (w * selectorWidth);

        resetAllButton.setBounds (nearest (w * leftButtonCentre) - buttonWidth / 2, buttonsY, buttonWidth, rowHeight);
        readAllButton.setBounds (nearest (w * rightButtonCentre) - buttonWidth / 2, buttonsY, buttonWidth, rowHeight);
        curveIndexSegment.setBounds (nearest (w * selectorCentre) - selectorW / 2, nearest (h * selectorTop), selectorW, rowHeight);
        hintLabel.setBounds (centreX - hintWidth / 2, centreY + hintBelowCentre, hintWidth, hintHeight);
        curveDraw.setBounds (centreX - CurveDrawComponent::componentWidth / 2, centreY - drawingAboveCentre,
                             CurveDrawComponent::componentWidth, CurveDrawComponent::componentHeight);
        onOffCurve.setBounds (centreX - OnOffCurveDragComponent::barWidth / 2, centreY - barAboveCentre,
                              OnOffCurveDragComponent::barWidth, OnOffCurveDragComponent::barHeight);
        resetCurveButton.setBounds (centreX - buttonWidth / 2, buttonsY, buttonWidth, rowHeight);
        axisMinLabel.setBounds (centreX - axisMinLeftOfCentre, centreY + axisLabelsBelowCentre, axisLabelWidth, rowHeight);
        axisMaxLabel.setBounds (centreX + axisMaxRightOfCentre, centreY + axisLabelsBelowCentre, axisLabelWidth, rowHeight);

        // The bar's height is its value: keep it there rather than at its resting place.
        placeOnOffBar();
    }

    //==============================================================================
    void VelocityCurvesClass::refreshDrawing()
    {
        const auto curve = getCurveSelectorIndex();
        if (curve >= 0 && curve < curves::numCurves)
            curveDraw.showCurve (curveTable[curve]);
    }

    void VelocityCurvesClass::updateHint()
    {
        const auto curve = getCurveSelectorIndex();

        if (curves::isUserCurve (curve))
        {
            hintLabel.setText (swipeHint, juce::dontSendNotification);
            onOffCurve.setVisible (false);
            onOffCurve.showValue (curves::maxVelocity);
        }
        else if (curve == curves::onOffCurve && capabilities().onOffCurve)
        {
            hintLabel.setText (dragHint, juce::dontSendNotification);
            onOffCurve.setVisible (true);
            onOffCurve.showValue (onOffCurve.onOffValue);
        }
        else
        {
            hintLabel.setText (notEditableHint, juce::dontSendNotification);
            onOffCurve.setVisible (false);
            onOffCurve.showValue (curves::maxVelocity);
        }
    }

    void VelocityCurvesClass::placeOnOffBar()
    {
        if (! capabilities().singleKeyboardCurve && getCurveSelectorIndex() == curves::onOffCurve)
            onOffCurve.showValue (onOffCurve.onOffValue);
        else
            onOffCurve.showValue (curves::maxVelocity);
    }

    void VelocityCurvesClass::setResetCurveEnabled (bool shouldBeEnabled)
    {
        resetCurveAllowed = shouldBeEnabled;
        applyResetCurveEnabled();
    }

    void VelocityCurvesClass::applyResetCurveEnabled()
    {
        // Only the curves the button can reset: never the linear curve, and the on/off
        // curve only where the firmware has one.
        const auto curve = getCurveSelectorIndex();
        const bool resettable = curves::isUserCurve (curve)
                             || (curve == curves::onOffCurve && capabilities().onOffCurve);
        resetCurveButton.setEnabled (resetCurveAllowed && resettable);
    }

    void VelocityCurvesClass::selectCurveSilently (int curveIndex)
    {
        curveIndexSegment.setSelectedItemIndex (curveIndex, juce::dontSendNotification);
        updateHint();
        placeOnOffBar();
        refreshDrawing();
        applyResetCurveEnabled();
    }

    void VelocityCurvesClass::showLinearGlobalCurve()
    {
        curveIndexSegment.setSelectedItemIndex (curves::linearCurve, juce::dontSendNotification);
        updateHint();
        refreshDrawing();
    }

    void VelocityCurvesClass::showFactoryState()
    {
        selectCurveSilently (curveIndexSegment.getNumItems() > curves::linearCurve ? curves::linearCurve : -1);
    }

    bool VelocityCurvesClass::isLinkBusy() const
    {
        auto* link = getLink();
        return link != nullptr && link->isBusy();
    }

    void VelocityCurvesClass::loadDefaultCurve (int curveIndex)
    {
        curves::loadDefaultCurve (curveTable, curveIndex, onOffCurve.onOffValue);

        if (curves::isUserCurve (curveIndex))
            curveDraw.clearModified();
    }

    void VelocityCurvesClass::resetLocally (bool alsoMirror)
    {
        auto* link = getLink();
        if (link == nullptr)
            return;

        onOffCurve.onOffValue = curves::defaultOnOffValue;
        curveIndexSegment.setSelectedItemIndex (curves::linearCurve, juce::dontSendNotification);

        if (alsoMirror)
        {
            // The factory state counts as what the keyboard holds until it is read.
            auto& state = link->getDeviceState();
            const juce::uint32 onOffWord = curves::defaultOnOffValue, indexWord = curves::linearCurve;
            state.confirmRead (params::onOffCurveValue, &onOffWord, 1);
            state.confirmRead (params::velocityCurveIndex, &indexWord, 1);

            for (int curve = 0; curve < curves::numCurves; ++curve)
                curves::loadDefaultCurve (curveTable, curve, onOffCurve.onOffValue);
            for (int curve = 0; curve < curves::numUserCurves; ++curve)
                state.confirmRead (params::userCurve1 + curve, curves::defaultUserCurves[curve], curves::numWords);
        }
        else
        {
            for (int curve = 0; curve < curves::numCurves; ++curve)
                curves::loadDefaultCurve (curveTable, curve, onOffCurve.onOffValue);
        }

        curveDraw.clearModified();

        setResetCurveEnabled (false);
        updateHint();
        placeOnOffBar();
        refreshDrawing();
    }

    void VelocityCurvesClass::prepareCurveForWrite (int curveIndex)
    {
        auto* link = getLink();
        if (link != nullptr && curves::isUserCurve (curveIndex) && curveDraw.isModified())
            for (int i = 1; i < curves::numPoints; ++i)
                if (curveTable[curveIndex][i] == 0)
                    curveTable[curveIndex][i] = 1;

        curveDraw.clearModified();
    }

    //==============================================================================
    void VelocityCurvesClass::writeSingle (int index)
    {
        if (auto* link = getLink())
            link->writeSingle (index);
    }

    void VelocityCurvesClass::startList (const std::vector<int>& indexes, bool write)
    {
        auto* link = getLink();
        if (link == nullptr)
            return;

        if (write)
            link->startWriteList (indexes);
        else
            link->startReadList (indexes);
    }

    int VelocityCurvesClass::packParamWords (int index, float firmwareVersion, juce::uint32* words)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        auto* link = getLink();
        if (link == nullptr)
            return params::getWordCount (index);

        if (index >= params::userCurve1 && index <= params::userCurve4)
        {
            prepareCurveForWrite (index);
            params::packCurveRow (curveTable[index], words);
        }
        else if (index == params::velocityCurveIndex)
        {
            // Older firmware has one curve for the keyboard, chosen here; newer firmware takes
            // the global curve option of the assignments page.
            if (Capabilities::forFirmware (firmwareVersion).singleKeyboardCurve)
                words[0] = (juce::uint32) getCurveSelectorIndex();
            else if (pageHost != nullptr)
                words[0] = pageHost->getVelocityCurveIndexWord();
        }
        else if (index == params::onOffCurveValue)
        {
            words[0] = (juce::uint32) getOnOffValue() & 0xFFu;
        }

        return params::getWordCount (index);
    }

    void VelocityCurvesClass::buttonClicked (juce::Button* button)
    {
        if (button == &resetAllButton)          resetAll();
        else if (button == &readAllButton)      readAll();
        else if (button == &resetCurveButton)   resetSelectedCurve();
    }

    void VelocityCurvesClass::comboBoxChanged (juce::ComboBox* box)
    {
        if (box == &curveIndexSegment)
            curveChosen();
    }

    void VelocityCurvesClass::resetAll()
    {
        // The mirror keeps what the keyboard holds until each step is acknowledged.
        resetLocally (false);
        startList (readorder::velocityPage (getFirmwareVersion()), true);
    }

    void VelocityCurvesClass::readAll()
    {
        startList (readorder::velocityPage (getFirmwareVersion()), false);
    }

    void VelocityCurvesClass::resetSelectedCurve()
    {
        auto* link = getLink();
        const auto curve = getCurveSelectorIndex();
        if (link == nullptr)
            return;

        if (curves::isUserCurve (curve))
        {
            loadDefaultCurve (curve);
            refreshDrawing();
            writeSingle (params::userCurve1 + curve);
        }
        else if (curve == curves::onOffCurve && capabilities().onOffCurve)
        {
            onOffCurve.onOffValue = curves::defaultOnOffValue;
            curves::fillRow (curveTable, curves::onOffCurve, onOffCurve.onOffValue);
            placeOnOffBar();
            refreshDrawing();
            writeSingle (params::onOffCurveValue);
        }
    }

    void VelocityCurvesClass::curveChosen()
    {
        const auto curve = getCurveSelectorIndex();
        updateHint();
        placeOnOffBar();
        refreshDrawing();

        // Older firmware has one curve for the whole keyboard: the selector chooses it.
        if (capabilities().singleKeyboardCurve)
        {
            setResetCurveEnabled (false);
            writeSingle (params::velocityCurveIndex);
            return;
        }

        applyResetCurveEnabled();

        // Newer firmware chooses the curve per key; with "Global velocity curves" on, the
        // choice goes to every key (the buttons keep theirs).
        if (pageHost == nullptr || ! pageHost->isGlobalCurveOn())
            return;

        // The assignments page owns the records: it says which keys to write.
        const auto changed = pageHost->applyCurveToAllKeys (curve);
        startList (changed, true);
    }
}
