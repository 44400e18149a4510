#include "pages/assignments/AssignmentsClass.h"
#include "pages/PageStyle.h"
#include "app/MainContent.h"
#include "device/FirmwareVersion.h"
#include "device/MidiController.h"
#include "pages/velocity/CurveModel.h"
#include "pages/velocity/VelocityCurvesClass.h"

namespace tovi
{
    namespace
    {
        const juce::String modifiedSign (juce::CharPointer_UTF8 ("\xe2\x80\xa2"));
        const juce::String notDefaultSign ("o");

        constexpr int markerWidth = 24, markerHeight = 16;

        // Where each control's marker sits on the keyboard picture, by control number.
        constexpr juce::Point<int> markerPositions[numControls] {
            { 140, 499 }, { 161, 392 }, { 192, 499 }, { 222, 392 }, { 243, 499 }, { 294, 499 },
            { 313, 392 }, { 346, 499 }, { 372, 392 }, { 397, 499 }, { 430, 392 }, { 449, 499 },
            { 500, 499 }, { 521, 392 }, { 551, 499 }, { 582, 392 }, { 604, 499 }, { 655, 499 },
            { 672, 392 }, { 705, 499 }, { 731, 392 }, { 757, 499 }, { 789, 392 }, { 808, 499 },
            { 859, 499 },
            { 54, 443 },    // pitch down
            { 54, 408 },    // pitch up
            { 54, 353 },    // modulation
            { 54, 263 },    // OCT+
            { 54, 298 },    // OCT-
            { 54, 498 }     // SUSTAIN
        };

        const juce::Rectangle<int> globalCurvesBounds { 709, 51, 160, 25 };
        const juce::Rectangle<int> curveSelectorBounds { 788, 157, 100, 24 };
        const juce::Rectangle<int> rangeSliderBounds { 200, 205, 480, 24 };

        // Mode, MIDI channel, Message, Number, Initial value, Velocity curve, range caption.
        constexpr juce::Point<int> fieldMarkerPositions[] {
            { 98, 136 }, { 267, 136 }, { 363, 136 }, { 532, 136 }, { 733, 136 }, { 880, 137 }, { 172, 206 }
        };

        constexpr int maxVelocity = 127;
    }

    AssignmentsClass::AssignmentsClass (MainContent* owner) : ParameterPage (owner)
    {
        setName ("assignmentsClass");

        fullAssign205.setName ("fullAssign205");
        fullAssign205.setTooltip ("If this option is checked, each update of the below velocity curve will affect all keys");
        addAndMakeVisible (fullAssign205);

        fullAssign230.setName ("fullAssign230");
        fullAssign230.setTooltip ("Select the velocity curve to apply to the selected key. \n\n"
                                  "If 'Global velocity curves' option is checked above, updating this control will affect all keys");
        fullAssign230.setEditableText (false);
        fullAssign230.setTextWhenNoChoicesAvailable ("(no choices)");
        fullAssign230.addItemList ({ "User 1", "User 2", "User 3", "User 4", "Linear", "On/Off" }, 1);
        addAndMakeVisible (fullAssign230);

        fullAssign231.setName ("fullAssign231");
        fullAssign231.setTooltip ("Select the minimum and maximum values sent by the selected key/button");
        fullAssign231.setRange (0.0, maxVelocity, 1.0);
        fullAssign231.setMinAndMaxValues (0.0, maxVelocity, juce::dontSendNotification);
        addAndMakeVisible (fullAssign231);

        for (int n = 0; n < numControls; ++n)
        {
            auto& marker = markers[(size_t) n];
            marker.setComponentID ("label" + juce::String (n));
            marker.setText (modifiedSign, juce::dontSendNotification);
            addAndMakeVisible (marker);
        }

        const std::pair<juce::Label*, const char*> fieldMarkers[] {
            { &fullAssign212, "fullAssign212" }, { &fullAssign214, "fullAssign214" }, { &fullAssign216, "fullAssign216" },
            { &fullAssign218, "fullAssign218" }, { &fullAssign220, "fullAssign220" }, { &fullAssign227, "fullAssign227" },
            { &fullAssign229, "fullAssign229" }
        };

        for (auto& [label, name] : fieldMarkers)
        {
            label->setName (name);
            label->setText (notDefaultSign, juce::dontSendNotification);
            addAndMakeVisible (*label);
        }

        setSize (style::pageWidth, style::pageHeight);

        // The state the page's reset leaves: every record and its device copy at the
        // default, the curve options global with the linear curve.
        for (int n = 0; n < numControls; ++n)
        {
            assignmentTable[n] = getDefaultAssignment (n);
            deviceRecords.push_back (assignmentTable[n]);
        }

        fullAssign205.setToggleState (true, juce::dontSendNotification);
        fullAssign230.setSelectedItemIndex (curves::linearCurve, juce::dontSendNotification);

        for (int n = 0; n < numControls; ++n)
            updateMarker (n);

        setPageEnabled (false);
    }

    void AssignmentsClass::resized()
    {
        fullAssign205.setBounds (globalCurvesBounds);
        fullAssign230.setBounds (curveSelectorBounds);
        fullAssign231.setBounds (rangeSliderBounds);

        for (int n = 0; n < numControls; ++n)
            markers[(size_t) n].setBounds (markerPositions[n].x, markerPositions[n].y, markerWidth, markerHeight);

        juce::Label* fieldMarkers[] { &fullAssign212, &fullAssign214, &fullAssign216, &fullAssign218,
                                      &fullAssign220, &fullAssign227, &fullAssign229 };
        for (size_t i = 0; i < std::size (fieldMarkers); ++i)
            fieldMarkers[i]->setBounds (fieldMarkerPositions[i].x, fieldMarkerPositions[i].y, markerWidth, markerHeight);
    }

    void AssignmentsClass::resetPageToDefaults() {}

    void AssignmentsClass::applyFirmwareGating()
    {
        auto* link = MidiController::getInstance();
        const bool full = link != nullptr && firmware::isAbove (link->identity.firmwareVersion, firmware::v115);

        for (auto* child : getChildren())
            if (child->getName().startsWith ("fullAssign"))
                child->setVisible (full);
    }

    //==============================================================================
    juce::uint32 AssignmentsClass::getGlobalOptionsWord (float firmwareVersion) const
    {
        return packGlobalOptions (globalOptions, firmwareVersion);
    }

    juce::uint32 AssignmentsClass::getVelocityCurveIndexWord() const
    {
        return fullAssign205.getToggleState() ? (juce::uint32) fullAssign230.getSelectedItemIndex() : 255u;
    }

    AssignmentRecord AssignmentsClass::getDeviceRecord (int control) const
    {
        return control >= 0 && control < (int) deviceRecords.size() ? deviceRecords[(size_t) control] : AssignmentRecord {};
    }

    void AssignmentsClass::updateMarker (int control)
    {
        if (control < 0 || control >= numControls)
            return;

        const auto modified = compareAssignments (getDeviceRecord (control), assignmentTable[control]);
        const auto notDefault = compareAssignments (assignmentTable[control], getDefaultAssignment (control));

        markers[(size_t) control].setText (modified != 0 ? modifiedSign : notDefault != 0 ? notDefaultSign : juce::String(),
                                           juce::dontSendNotification);

        if (selectedControl != noControl && selectedControl != control)
            return;

        const auto mask = selectedControl == noControl ? (uint8) 0 : modified != 0 ? modified : notDefault;
        const auto show = [mask] (juce::Label& label, uint8 bits)
        {
            label.setText ((mask & bits) != 0 ? notDefaultSign : juce::String(), juce::dontSendNotification);
        };

        show (fullAssign212, fieldBits::mode);
        show (fullAssign214, fieldBits::channel);
        show (fullAssign216, fieldBits::kind);
        show (fullAssign218, fieldBits::number);
        show (fullAssign220, fieldBits::initialValue);
        show (fullAssign227, fieldBits::curve);
        show (fullAssign229, fieldBits::minimum | fieldBits::maximum);
    }

    void AssignmentsClass::showCurveRange()
    {
        auto* link = MidiController::getInstance();
        if (link == nullptr || firmware::isBelow (link->identity.firmwareVersion, firmware::v115))
            return;

        const auto curve = fullAssign230.getSelectedItemIndex();

        if (curve == curves::linearCurve)
        {
            if (selectedControl >= 0 && selectedControl < numControls)
            {
                const auto& record = assignmentTable[selectedControl];
                fullAssign231.setEnabled (true);
                fullAssign231.setMinAndMaxValues (record.getMinimum(), record.getMaximum(), juce::dontSendNotification);
            }
            else
            {
                fullAssign231.setEnabled (false);
                fullAssign231.setMaxValue (maxVelocity, juce::dontSendNotification, true);
            }
            return;
        }

        if (curve == curves::onOffCurve)
        {
            const auto value = mainContent != nullptr ? mainContent->getVelocityPage()->getOnOffValue() : maxVelocity;
            fullAssign231.setMaxValue (value, juce::dontSendNotification, true);
        }
        else if (curves::isUserCurve (curve))
        {
            fullAssign231.setMinAndMaxValues (curves::curveMinimum (link->curveTable, curve),
                                              curves::curveMaximum (link->curveTable, curve),
                                              juce::dontSendNotification);
        }

        if (! fullAssign205.getToggleState())
            fullAssign231.setEnabled (false);
    }

    //==============================================================================
    // These run under the message-manager lock, usually on the MIDI input thread.
    int AssignmentsClass::packParamWords (int index, float firmwareVersion, juce::uint32* words)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

        if (index == params::globalOptions)
            words[0] = getGlobalOptionsWord (firmwareVersion);
        else if (index >= params::assignment0 && index <= params::assignment30)
            params::packAssignmentRecord (assignmentTable[index - params::assignment0].bytes, words);

        return params::getWordCount (index);
    }

    void AssignmentsClass::handleParamRead (int index, const juce::uint32* words)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        auto* link = MidiController::getInstance();
        if (link == nullptr)
            return;

        if (index == params::globalOptions)
        {
            unpackGlobalOptions (words[0], link->identity.firmwareVersion, globalOptions);
        }
        else if (index >= params::assignment0 && index <= params::assignment30)
        {
            const auto control = index - params::assignment0;
            assignmentTable[control] = unpackAssignment (words);
            if (control < (int) deviceRecords.size())
                deviceRecords[(size_t) control] = assignmentTable[control];
            updateMarker (control);
        }
    }

    void AssignmentsClass::handleParamWritten (int index, int code)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        if (code == 0 && index >= params::assignment0 && index <= params::assignment30)
        {
            const auto control = index - params::assignment0;
            if (control < (int) deviceRecords.size())
                deviceRecords[(size_t) control] = assignmentTable[control];
            updateMarker (control);
        }
    }
}
