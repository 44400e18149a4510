/*
 * Runs the velocity curves page. A selector picks one of the curves, the drawing shows that
 * curve's row from curveTable, and the on/off bar appears for the on/off curve. curveTable follows
 * the DeviceState's edited values: strokes, bar releases and the reset buttons record edits there,
 * and the state's change notices come back through deviceStateChanged and showParam, which refill
 * the table and redraw. Writes to the keyboard go through the link, either as the children's
 * delayed writes or, from the buttons and the selector, as single, page or list writes.
 * Capabilities decide whether the selector is itself a keyboard parameter or only a view.
 */
#include "pages/velocity/VelocityCurvesClass.h"
#include "pages/velocity/VelocityTexts.h"
#include "model/ModelTexts.h"
#include "pages/PageHost.h"
#include "model/Capabilities.h"
#include "model/ReadOrder.h"
#include "pages/PageStyle.h"

#include "pages/Artwork.h"

namespace tovi
{
    namespace
    {
        const juce::Colour buttonColour { style::buttonColour };
        const juce::Colour buttonOnColour { style::buttonOnColour };
        const juce::Colour hintColour { style::velocityHint };

        // Layout: positions as fractions of the page's size, then offsets in pixels.
        constexpr float leftButtonCentre = 0.3402f, rightButtonCentre = 0.6598f, buttonBaseline = 0.9855f;
        constexpr float selectorCentre = 0.4995f, selectorWidth = 0.2196f, selectorTop = 0.019f;
        constexpr float graphCentreX = 0.5f, graphCentreY = 0.4872f;
        constexpr int buttonWidth = 136, rowHeight = 24;
        constexpr int hintWidth = 312, hintHeight = 16, hintBelowCentre = 260;
        constexpr int axisLabelWidth = 40, axisLabelsBelowCentre = 252, axisMinLeftOfCentre = 279, axisMaxRightOfCentre = 257;
        constexpr int drawingAboveCentre = 266, barAboveCentre = 125;

        // The six parameters this page shows: the four user curves, the selected curve index and
        // the on/off value. Change notices for any other index are ignored.
        bool isPageParam (int index)
        {
            return (index >= params::userCurve1 && index <= params::userCurve4)
                || index == params::velocityCurveIndex || index == params::onOffCurveValue;
        }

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

        // The children report only through these callbacks, so each user action ends in one of the
        // page's record or redraw methods.
        curveDraw.getSelectedCurveIndex = [this] { return getCurveSelectorIndex(); };
        curveDraw.onRedrawNeeded = [this] { refreshDrawing(); };
        curveDraw.onCurveFinished = [this] (int curve, const juce::uint8* outputs) { recordCurve (curve, outputs); };
        curveDraw.onCurveDrawn = [this] { setResetCurveEnabled (true); };
        onOffCurve.onReleased = [this] (juce::uint8 value) { recordOnOffValue (value); };

        styleButton (resetAllButton, velocityTexts::resetAllButton(), velocityTexts::resetAllTooltip());
        addAndMakeVisible (resetAllButton);
        resetAllButton.addListener (this);

        styleButton (readAllButton, velocityTexts::readAllButton(), velocityTexts::readAllTooltip());
        addAndMakeVisible (readAllButton);
        readAllButton.addListener (this);

        curveIndexSegment.setComponentID ("curveIndexSegment");
        curveIndexSegment.setTitle (velocityTexts::curveSelectorTitle());
        curveIndexSegment.setTooltip (velocityTexts::curveSelectorTooltip());
        curveIndexSegment.setEditableText (false);
        curveIndexSegment.setJustificationType (juce::Justification::centred);
        curveIndexSegment.setTextWhenNothingSelected (velocityTexts::curveSelectorPrompt());
        curveIndexSegment.setTextWhenNoChoicesAvailable (velocityTexts::selectACurve());
        for (int curve = 0; curve < curves::numCurves; ++curve)
            curveIndexSegment.addItem (modelTexts::getCurveName (curve), curve + 1);
        // The items were added with IDs curve + 1, since a ComboBox reserves ID 0 for no
        // selection. Selected item indices, as used throughout the page, still equal curve
        // numbers.
        addAndMakeVisible (curveIndexSegment);
        curveIndexSegment.addListener (this);

        styleLabel (hintLabel, juce::Font ("Arial", 15.0f, juce::Font::italic), juce::Justification::centred);
        hintLabel.setColour (juce::Label::textColourId, hintColour);
        addAndMakeVisible (hintLabel);

        addAndMakeVisible (curveDraw);
        addAndMakeVisible (onOffCurve);

        styleButton (resetCurveButton, velocityTexts::resetCurveButton(), velocityTexts::resetCurveTooltip());
        addAndMakeVisible (resetCurveButton);
        resetCurveButton.addListener (this);

        styleLabel (axisMinLabel, juce::Font (17.0f, juce::Font::plain), juce::Justification::centredLeft);
        addAndMakeVisible (axisMinLabel);
        styleLabel (axisMaxLabel, juce::Font (17.0f, juce::Font::plain), juce::Justification::centredLeft);
        addAndMakeVisible (axisMaxLabel);

        setSize (style::pageWidth, style::pageHeight);

        setPageEnabled (false);

        // The built-in shapes; the others follow the DeviceState.
        curves::loadDefaultCurve (curveTable, curves::linearCurve, 0);
        // The on/off row is filled from onOffValue as it stands at construction; showParam refills
        // it whenever the state's on/off value is shown.
        curves::fillRow (curveTable, curves::onOffCurve, onOffValue);

        // Linear curve selected and every curve at its default, with nothing sent: the
        // factory state counts as what the keyboard holds until it is read.
        curveIndexSegment.setSelectedItemIndex (curves::linearCurve, juce::dontSendNotification);
        if (auto* link = getLink())
        {
            // Kept so the destructor can check that the link still has this same state before
            // removing the listener.
            listenedState = &link->getDeviceState();
            listenedState->addListener (this);

            // One word each for the on/off value and the index; the user curves take numWords
            // words apiece.
            const juce::uint32 onOffWord = curves::defaultOnOffValue, indexWord = curves::linearCurve;
            listenedState->confirmRead (params::onOffCurveValue, &onOffWord, 1);
            listenedState->confirmRead (params::velocityCurveIndex, &indexWord, 1);
            for (int curve = 0; curve < curves::numUserCurves; ++curve)
                listenedState->confirmRead (params::userCurve1 + curve, curves::defaultUserCurves[curve], curves::numWords);

            // The state tells only of changes: what it held already shows too.
            for (int index : { params::userCurve1, params::userCurve2, params::userCurve3, params::userCurve4,
                               params::velocityCurveIndex, params::onOffCurveValue })
                showParam (index);
        }

        // The reset button starts disabled; in this page only a finished stroke, through
        // onCurveDrawn, enables it.
        setResetCurveEnabled (false);
        showSelectedCurve();
    }

    VelocityCurvesClass::~VelocityCurvesClass()
    {
        // The link may have gone first (the window closes): then so has its state.
        if (auto* link = getLink(); link != nullptr && &link->getDeviceState() == listenedState)
            listenedState->removeListener (this);
    }

    PageLink* VelocityCurvesClass::getLink() const
    {
        // Without a host there is no link: edits are then dropped, and the three buttons do
        // nothing.
        return pageHost != nullptr ? pageHost->getLink() : nullptr;
    }

    Capabilities VelocityCurvesClass::capabilities() const
    {
        auto* link = getLink();
        // Without a link the page takes the capabilities of firmware version 0.0.
        return link != nullptr ? link->getCapabilities() : Capabilities::forFirmware (0.0f);
    }

    //==============================================================================
    void VelocityCurvesClass::paint (juce::Graphics& g)
    {
        g.fillAll (style::pageFill);
        artwork::drawBackground (g, getLocalBounds());
    }

    void VelocityCurvesClass::resized()
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        const auto nearest = [] (float value) { return juce::roundToInt (value); };

        const auto centreX = nearest (w * graphCentreX);
        const auto centreY = nearest (h * graphCentreY);
        const auto buttonsY = nearest (h * buttonBaseline) - rowHeight;
        const auto selectorW = nearest (w * selectorWidth);

        // Buttons are centred on a fraction of the width. With a width of 1000, the left centre
        // rounds 340.2 to 340, and the button starts at 340 - 68 = 272.
        resetAllButton.setBounds (nearest (w * leftButtonCentre) - buttonWidth / 2, buttonsY, buttonWidth, rowHeight);
        readAllButton.setBounds (nearest (w * rightButtonCentre) - buttonWidth / 2, buttonsY, buttonWidth, rowHeight);
        curveIndexSegment.setBounds (nearest (w * selectorCentre) - selectorW / 2, nearest (h * selectorTop), selectorW, rowHeight);
        hintLabel.setBounds (centreX - hintWidth / 2, centreY + hintBelowCentre, hintWidth, hintHeight);
        // The drawing's graph constants are in its own coordinates, so it keeps its fixed size and
        // is only moved around the page's graph centre.
        curveDraw.setBounds (centreX - CurveDrawComponent::componentWidth / 2, centreY - drawingAboveCentre,
                             CurveDrawComponent::componentWidth, CurveDrawComponent::componentHeight);
        // Only the size set here lasts: placeOnOffBar below moves the bar to barLeft and to the
        // top for its value.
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
        // An index outside the table, such as -1 when the selector shows nothing, leaves the
        // drawing as it was.
        const auto curve = getCurveSelectorIndex();
        if (curve >= 0 && curve < curves::numCurves)
            curveDraw.showCurve (curveTable[curve]);
    }

    int VelocityCurvesClass::getShownOnOffValue() const
    {
        // While the bar is held, its own value wins over the recorded one, so a redisplay during a
        // drag does not pull the bar back.
        return onOffCurve.isGrabbed() ? (int) onOffCurve.getShownValue() : getOnOffValue();
    }

    void VelocityCurvesClass::updateHint()
    {
        const auto curve = getCurveSelectorIndex();

        // Each branch also sets the bar's visibility and place; a hidden bar is parked at the
        // maxVelocity place.
        if (curves::isUserCurve (curve))
        {
            hintLabel.setText (velocityTexts::swipeHint(), juce::dontSendNotification);
            onOffCurve.setVisible (false);
            onOffCurve.showValue (curves::maxVelocity);
        }
        else if (curve == curves::onOffCurve && capabilities().onOffCurve)
        {
            // The bar is offered only where the firmware has the on/off curve.
            hintLabel.setText (velocityTexts::dragHint(), juce::dontSendNotification);
            onOffCurve.setVisible (true);
            onOffCurve.showValue (getShownOnOffValue());
        }
        else
        {
            hintLabel.setText (velocityTexts::notEditableHint(), juce::dontSendNotification);
            onOffCurve.setVisible (false);
            onOffCurve.showValue (curves::maxVelocity);
        }
    }

    void VelocityCurvesClass::placeOnOffBar()
    {
        // The bar shows its value only on per-key firmware with the on/off curve selected;
        // otherwise it goes to the maxVelocity place.
        if (! capabilities().singleKeyboardCurve && getCurveSelectorIndex() == curves::onOffCurve)
            onOffCurve.showValue (getShownOnOffValue());
        else
            onOffCurve.showValue (curves::maxVelocity);
    }

    void VelocityCurvesClass::showSelectedCurve()
    {
        // placeOnOffBar runs after updateHint, so its placement of the bar is the one that stands.
        updateHint();
        placeOnOffBar();
        refreshDrawing();
    }

    void VelocityCurvesClass::setResetCurveEnabled (bool shouldBeEnabled)
    {
        // Stored apart from the button, so a change of selection can disable the button and a
        // later change re-enable it without a new stroke.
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

    void VelocityCurvesClass::showSelection (int curveIndex)
    {
        // The index is shown without notification, so comboBoxChanged and curveChosen do not run
        // and nothing is written from here.
        curveIndexSegment.setSelectedItemIndex (curveIndex, juce::dontSendNotification);

        // With one curve for the whole keyboard, the selection is itself a parameter and is
        // recorded as an edit. An out-of-range index such as -1 is only shown; writing is left to
        // the caller.
        if (capabilities().singleKeyboardCurve && curveIndex >= 0 && curveIndex < curves::numCurves)
        {
            const auto word = (juce::uint32) curveIndex;
            recordEdit (params::velocityCurveIndex, &word, 1);
        }
    }

    void VelocityCurvesClass::selectCurveSilently (int curveIndex)
    {
        // Never goes through curveChosen: the choice is shown and, on single-curve firmware,
        // recorded, but not written.
        showSelection (curveIndex);
        showSelectedCurve();
        applyResetCurveEnabled();
    }

    void VelocityCurvesClass::showLinearGlobalCurve()
    {
        // Unlike selectCurveSilently, this skips placeOnOffBar and the reset button's re-check, so
        // updateHint alone places the bar.
        showSelection (curves::linearCurve);
        updateHint();
        refreshDrawing();
    }

    void VelocityCurvesClass::showFactoryState()
    {
        // -1 clears the selection when the list has no linear entry.
        selectCurveSilently (curveIndexSegment.getNumItems() > curves::linearCurve ? curves::linearCurve : -1);
    }

    //==============================================================================
    void VelocityCurvesClass::recordEdit (int index, const juce::uint32* words, int count)
    {
        // Edits go only to the DeviceState; each caller decides whether and how they are written.
        if (auto* link = getLink())
            link->getDeviceState().edit (index, words, count);
    }

    void VelocityCurvesClass::recordCurve (int curveIndex, const juce::uint8* outputs)
    {
        // Strokes handed over for a built-in curve are ignored.
        if (! curves::isUserCurve (curveIndex))
            return;

        juce::uint8 row[curves::numPoints];
        // Copied so the adjustment below works on a local row and leaves the drawing's array as it
        // is.
        std::copy (outputs, outputs + curves::numPoints, row);
        curves::keepNotesSounding (row);

        juce::uint32 words[curves::numWords];
        // The row is packed into numWords words, the form each user curve takes in the DeviceState
        // and the form showParam unpacks.
        params::packCurveRow (row, words);
        recordEdit (params::userCurve1 + curveIndex, words, curves::numWords);
        refreshDrawing();
    }

    void VelocityCurvesClass::recordOnOffValue (juce::uint8 value)
    {
        const juce::uint32 word = value;
        recordEdit (params::onOffCurveValue, &word, 1);
        refreshDrawing();
    }

    void VelocityCurvesClass::deviceStateChanged (int index)
    {
        // Change notices must come with the message manager locked, since showParam touches the
        // page's children.
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        if (isPageParam (index))
            showParam (index);
    }

    void VelocityCurvesClass::showParam (int index)
    {
        auto* link = getLink();
        // When the state has nothing edited for the index, getEdited gives nullptr and the display
        // stays as it is.
        const auto* words = link != nullptr ? link->getDeviceState().getEdited (index) : nullptr;
        if (words == nullptr)
            return;

        if (index >= params::userCurve1 && index <= params::userCurve4)
        {
            // The table row is refilled either way, but the drawing is redrawn only when this
            // curve is the one selected.
            curves::unpackCappedCurve (words, curveTable[index - params::userCurve1]);

            if (index - params::userCurve1 == getCurveSelectorIndex())
                refreshDrawing();
        }
        else if (index == params::onOffCurveValue)
        {
            // A word above maxVelocity is capped: a word of 300 shows as 127.
            onOffValue = (juce::uint8) juce::jmin (words[0], (juce::uint32) curves::maxVelocity);
            curves::fillRow (curveTable, curves::onOffCurve, onOffValue);
            // The whole display follows, since both the bar's place and the on/off row come from
            // this value.
            showSelectedCurve();
        }
        else if (index == params::velocityCurveIndex)
        {
            // On newer firmware the word is the assignments page's, and the selector only shows.
            if (capabilities().singleKeyboardCurve && words[0] < (juce::uint32) curves::numCurves)
                curveIndexSegment.setSelectedItemIndex ((int) words[0], juce::dontSendNotification);

            // Runs whether or not the selector moved, so the hint, bar and drawing match whatever
            // is now selected.
            showSelectedCurve();
        }
    }

    //==============================================================================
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
        auto* link = getLink();
        if (link == nullptr)
            return;

        // Every curve at its default, as edits the list writes: what the keyboard holds stays
        // confirmed until each step is acknowledged.
        for (int curve = 0; curve < curves::numUserCurves; ++curve)
            recordEdit (params::userCurve1 + curve, curves::defaultUserCurves[curve], curves::numWords);
        const juce::uint32 onOffWord = curves::defaultOnOffValue;
        recordEdit (params::onOffCurveValue, &onOffWord, 1);
        // The selection returns to the linear curve; on single-curve firmware, showSelection
        // records that as an edit too.
        showSelection (curves::linearCurve);

        // A stroke not yet handed to the delayed write no longer counts, and the reset button
        // waits for a new stroke.
        curveDraw.clearModified();
        setResetCurveEnabled (false);
        showSelectedCurve();

        // A failed step stops the list: what it had yet to write goes back to what the
        // keyboard holds (the steps it took are confirmed, so nothing changes there).
        const auto list = readorder::page (params::Page::velocityCurves, link->getFirmwareVersion());
        // The list is taken before the write, for the link's firmware version, and is captured by
        // value. On a non-zero code, the callback reverts every index that list holds.
        link->writePage (params::Page::velocityCurves, [link, list] (int code)
        {
            if (code != 0)
                for (int index : list)
                    link->getDeviceState().revert (index);
        });
    }

    void VelocityCurvesClass::readAll()
    {
        if (auto* link = getLink())
            link->readPage (params::Page::velocityCurves);
    }

    void VelocityCurvesClass::resetSelectedCurve()
    {
        auto* link = getLink();
        const auto curve = getCurveSelectorIndex();
        if (link == nullptr)
            return;

        // The linear curve has no reset. Each branch records the default, redraws, and then asks
        // the link to write that one parameter.
        if (curves::isUserCurve (curve))
        {
            recordEdit (params::userCurve1 + curve, curves::defaultUserCurves[curve], curves::numWords);
            // A stroke still waiting to be handed over no longer counts once the default is
            // recorded.
            curveDraw.clearModified();
            refreshDrawing();
            link->writeSingle (params::userCurve1 + curve);
        }
        else if (curve == curves::onOffCurve && capabilities().onOffCurve)
        {
            const juce::uint32 word = curves::defaultOnOffValue;
            recordEdit (params::onOffCurveValue, &word, 1);
            // The bar is placed again for the new value before the write goes out.
            placeOnOffBar();
            refreshDrawing();
            link->writeSingle (params::onOffCurveValue);
        }
    }

    void VelocityCurvesClass::curveChosen()
    {
        auto* link = getLink();
        const auto curve = getCurveSelectorIndex();
        // The display changes first; recording and writing follow.
        showSelectedCurve();

        // Older firmware has one curve for the whole keyboard: the selector chooses it.
        if (capabilities().singleKeyboardCurve)
        {
            // On single-curve firmware, a new choice disables reset until another stroke.
            // showSelection records the index before writeSingle sends it.
            setResetCurveEnabled (false);
            showSelection (curve);
            if (link != nullptr)
                link->writeSingle (params::velocityCurveIndex);
            return;
        }

        // On per-key firmware, the button only re-checks whether the new curve can be reset,
        // keeping resetCurveAllowed as it was.
        applyResetCurveEnabled();

        // Newer firmware chooses the curve per key; with "Global velocity curves" on, the
        // choice goes to every key (the buttons keep theirs).
        if (pageHost == nullptr || ! pageHost->isGlobalCurveOn())
            return;

        // The assignments page owns the records: it says which keys to write.
        const auto changed = pageHost->applyCurveToAllKeys (curve);
        // Only the records the assignments page reports as changed are written, as one list.
        if (link != nullptr)
            link->startWriteList (changed);
    }
}
