#include "pages/assignments/AssignmentsClass.h"
#include "pages/PageStyle.h"
#include "device/FirmwareVersion.h"
#include "device/MidiController.h"
#include "pages/assignments/AssignmentCheck.h"
#include "pages/assignments/MidiCatalogue.h"
#include "pages/velocity/CurveModel.h"
#include "pages/PageHost.h"
#include "platform/MessageBoxes.h"

#include <ToviResources.h>

namespace tovi
{
    namespace
    {
        const juce::String modifiedSign (juce::CharPointer_UTF8 ("\xe2\x80\xa2"));
        const juce::String notDefaultSign ("o");
        const juce::String octaveDisabledSign ("x");

        constexpr int markerWidth = keyboardLayout::markerWidth, markerHeight = keyboardLayout::markerHeight;

        // Mode, MIDI channel, Message, Number, Initial value, Velocity curve, range caption.
        constexpr juce::Point<int> fieldMarkerPositions[] {
            { 98, 136 }, { 267, 136 }, { 363, 136 }, { 532, 136 }, { 733, 136 }, { 880, 137 }, { 172, 206 }
        };

        // The two rows of action buttons sit relative to the page height.
        constexpr float firstRowFactor = 0.9409f, secondRowFactor = 0.9855f;
        constexpr int buttonHeight = 24;

        constexpr int maxValue = 127;
        constexpr int noteMinimum = 1;

        // Item indexes of the selectors.
        constexpr int curveLinear = curves::linearCurve;        // 4
        constexpr int curveOnOff = curves::onOffCurve;          // 5
        constexpr int onOffItemId = curveOnOff + 1;
        constexpr int pitchUpItemId = kindPitchUp + 1;
        constexpr int pitchDownItemId = kindPitchDown + 1;
        constexpr int afterTouchNone = 0;
        constexpr int afterTouchPoly = 1;

        // The reference record of the octave buttons: while both keep it, OCT+/- change octave.
        const AssignmentRecord octaveReference = AssignmentRecord::of (0x80, 0x00, 0x00, 0x7F, 0x04);

        // What the cached word of parameter 32 holds after a page reset: "Poly. key pressure".
        constexpr juce::uint32 resetGlobalWord = 16;

        juce::String threeDigits (int value)
        {
            return juce::String (value).paddedLeft ('0', 3);
        }

        juce::Image loadImage (const void* data, int size)
        {
            return juce::ImageCache::getFromMemory (data, size);
        }

        int selectedIndex (const juce::ComboBox& box)
        {
            return juce::jmax (0, box.getSelectedItemIndex());
        }
    }

    //==============================================================================
    AssignmentsClass::AssignmentsClass (PageHost* host) : ParameterPage (host)
    {
        setName ("assignmentsClass");

        background = loadImage (ToviResources::background_png, ToviResources::background_pngSize);
        transposeArrows = loadImage (ToviResources::transposeArrows_png, ToviResources::transposeArrows_pngSize);

        buildComponents();
        setSize (style::pageWidth, style::pageHeight);

        for (int n = 0; n < numControls; ++n)
            deviceRecords.push_back (getDefaultAssignment (n));

        resetPageToDefaults();
        setPageEnabled (false);
    }

    AssignmentsClass::~AssignmentsClass() = default;

    void AssignmentsClass::buildComponents()
    {
        keyboard.onControlClicked = [this] (int control) { controlClicked (control); };
        for (int n = 0; n < numControls; ++n)
            keyboard.setMarkerText (n, modifiedSign);
        addAndMakeVisible (keyboard);

        const auto setUpLabel = [this] (juce::Label& label, const char* name, const juce::String& text)
        {
            label.setName (name);
            label.setText (text, juce::dontSendNotification);
            addAndMakeVisible (label);
        };

        const auto setUpSelector = [this] (juce::ComboBox& box, const char* name, const juce::StringArray& items, const char* tooltip)
        {
            box.setName (name);
            box.setEditableText (false);
            box.setTextWhenNoChoicesAvailable ("(no choices)");
            box.addItemList (items, 1);
            box.setTooltip (tooltip);
            addAndMakeVisible (box);
        };

        const auto setUpToggle = [this] (juce::ToggleButton& toggle, const char* name, const char* tooltip)
        {
            toggle.setName (name);
            toggle.setTooltip (tooltip);
            addAndMakeVisible (toggle);
        };

        juce::StringArray channels;
        for (int c = 1; c <= 16; ++c)
            channels.add (juce::String (c));

        // Aftertouch group.
        fullAssign200.setName ("fullAssign200");
        fullAssign200.setText ("Aftertouch");
        addAndMakeVisible (fullAssign200);
        setUpLabel (fullAssign201, "fullAssign201", "Aftertouch Message");
        setUpSelector (fullAssign209, "fullAssign209", { "None", "Poly. key pressure", "Channel pressure" },
                       "Aftertouch type:\n\nSelect the type of Aftertouch messages sent by the Tovi.\n\nSelect 'None' to disable Aftertouch. \n\n"
                       "This parameter is global, it will affect all the keys.");
        setUpLabel (fullAssign107, "fullAssign107", "-");
        setUpLabel (fullAssign202, "fullAssign202", "First Aftertouch value");
        setUpSelector (fullAssign208, "fullAssign208", { "Zero", "Note velocity" },
                       "First Aftertouch value: \n\nSelect the first value of Aftertouch message. \n\n"
                       "If 'Zero' is selected Aftertouch will ramp smoothly from 0 to the key pressure.\n\n"
                       "If 'Note velocity' is selected, the first value will equal to the note velocity. \n\n"
                       "This parameter is global, it will affect all the keys.");
        setUpToggle (fullAssign207, "fullAssign207",
                     "If this option is checked, Aftertouch message will follow the velocity curve of the key. "
                     "This parameter is global, it will affect all the keys.");

        // Global parameters group.
        fullAssign203.setName ("fullAssign203");
        fullAssign203.setText ("Global parameters");
        addAndMakeVisible (fullAssign203);
        setUpToggle (fullAssign204, "fullAssign204", "If this option is checked, each update of the below MIDI channel will affect all keys");
        setUpToggle (fullAssign205, "fullAssign205", "If this option is checked, each update of the below velocity curve will affect all keys");
        setUpToggle (fullAssign206, "fullAssign206",
                     "If this option is checked, keep [SUSTAIN] button pressed and [OCT+/-] buttons will transpose the note up/down");

        // Individual parameters group.
        fullAssign210.setName ("fullAssign210");
        fullAssign210.setText ("Individual parameters");
        addAndMakeVisible (fullAssign210);

        setUpSelector (fullAssign221, "fullAssign221", { "Switch", "Push" },
                       "Select the key or button behavior:\n\nBUTTONS \n- Switch will operate in toggle mode: On->Off->On \n\n"
                       "- Push will operate in push button mode: On<->Off \n\nKEYS\n"
                       "- Single: Keys will send single MIDI events (followed by Aftertouch events if enabled) \n\n"
                       "- Continuous: Keys will generate continuous MIDI events sensitive to the velocity");
        setUpSelector (fullAssign222, "fullAssign222", channels,
                       "Select the MIDI channel for the selected key/button.\n\nIf 'Global MIDI channel' is selected above, any update will affect all keys");
        setUpSelector (fullAssign223, "fullAssign223", { "None", "Note", "Control Change", "Program Change", "Pitch +", "Pitch -" },
                       "Select the MIDI message sent by the selected key.");
        setUpSelector (fullAssign224, "fullAssign224", {},
                       "Select the message number (depend on selected message, Note/CC/PC/.. number");
        setUpSelector (fullAssign225, "fullAssign225", { "Min", "Max" },
                       "Select the first value sent by the keys or button \n\nMin->Max is the default value. \n\n"
                       "Select Min to revert the values sent by the keys/buttons");
        setUpSelector (fullAssign230, "fullAssign230", { "User 1", "User 2", "User 3", "User 4", "Linear", "On/Off" },
                       "Select the velocity curve to apply to the selected key. \n\n"
                       "If 'Global velocity curves' option is checked above, updating this control will affect all keys");

        setUpLabel (fullAssign211, "fullAssign211", "Mode");
        setUpLabel (fullAssign213, "fullAssign213", "MIDI Channel");
        setUpLabel (fullAssign215, "fullAssign215", "Message");
        setUpLabel (fullAssign217, "fullAssign217", "Number");
        setUpLabel (fullAssign219, "fullAssign219", "Initial value");
        setUpLabel (fullAssign226, "fullAssign226", "Velocity curve");

        fullAssign231.setName ("fullAssign231");
        fullAssign231.setTooltip ("Select the minimum and maximum values sent by the selected key/button");
        fullAssign231.setRange (0.0, maxValue, 1.0);
        fullAssign231.setMinAndMaxValues (0.0, maxValue, juce::dontSendNotification);
        addAndMakeVisible (fullAssign231);

        setUpLabel (fullAssign228, "fullAssign228", "Min & Max values");
        setUpLabel (fullAssign250, "fullAssign250", "-");
        fullAssign250.setJustificationType (juce::Justification::centredRight);
        setUpLabel (fullAssign108, "fullAssign108", "-");

        setUpLabel (fullAssign212, "fullAssign212", notDefaultSign);
        setUpLabel (fullAssign214, "fullAssign214", notDefaultSign);
        setUpLabel (fullAssign216, "fullAssign216", notDefaultSign);
        setUpLabel (fullAssign218, "fullAssign218", notDefaultSign);
        setUpLabel (fullAssign220, "fullAssign220", notDefaultSign);
        setUpLabel (fullAssign227, "fullAssign227", notDefaultSign);
        setUpLabel (fullAssign229, "fullAssign229", notDefaultSign);

        // Keyboard area.
        setUpLabel (fullAssign41, "fullAssign41", octaveDisabledSign);

        fullAssign38.setName ("fullAssign38");
        addAndMakeVisible (fullAssign38);
        setUpLabel (fullAssign39, "fullAssign39", "Transpose");

        setUpLabel (fullAssign48, "fullAssign48", "x Octave up/down feature disabled");
        fullAssign48.setTooltip ("The small empty circle close to the Octave buttons means the Oct +/- feature is disabled "
                                 "according to the assignment done on Oct+ or - button");
        setUpLabel (fullAssign49, "fullAssign49", juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa2 Unsaved configuration")));
        fullAssign49.setTooltip ("The small filled sign means the key/button assignment was modified and still not saved to the Tovi");
        setUpLabel (fullAssign50, "fullAssign50", "o Configuration is not the default");
        fullAssign50.setTooltip ("The small empty sign means the key/button assignment is different than its default value");

        // Actions.
        const std::tuple<juce::TextButton*, const char*, const char*, std::function<void()>> actions[] {
            { &fullAssign51, "fullAssign51", "Click to reset the selected key/button to its default value", [this] { resetSelected(); } },
            { &fullAssign52, "fullAssign52", "Click to read the selected key/button from the Tovi", [this] { readSelected(); } },
            { &fullAssign53, "fullAssign53", "Click to save all modified keys/buttons assignments to Tovi", [this] { saveModified(); } },
            { &fullAssign54, "fullAssign54", "Click to cancel the modifications done on the selected key/button", [this] { cancelSelected(); } },
            { &fullAssign55, "fullAssign55", "Click to copy the selected key assignment", [this] { copySelected(); } },
            { &fullAssign56, "fullAssign56", "Click to paste the copied key to the selected key", [this] { pasteToSelected(); } },
            { &resetDefaultButton, "resetDefaultButton", "Click to reset this panel to default values", [this] { resetAll(); } },
            { &readParamsFromTovi, "readParamsFromTovi", "Click to read all these parameters from the connected Tovi", [this] { readAll(); } },
        };

        for (auto& [b, name, tooltip, action] : actions)
        {
            b->setName (name);
            b->setComponentID (name);
            b->setTooltip (tooltip);
            b->setColour (juce::TextButton::buttonColourId, style::buttonColour);
            b->setColour (juce::TextButton::buttonOnColourId, style::buttonOnColour);
            b->onClick = action;
            addAndMakeVisible (*b);
        }

        // Legacy components, for firmware up to 1.15.
        setUpSelector (midiChannelSegmentComboBox, "midiChannelSegmentComboBox", channels,
                       "Select the MIDI channel that Tovi will use to send notes");
        midiChannelSegmentComboBox.setComponentID ("legacyChannelSelector");
        setUpLabel (midiChannelLabel, "midiChannelLabel", "MIDI Channel");
        setUpLabel (moreAssignLaterLabel, "moreAssignLaterLabel", "Please update your Tovi firmware to get all assignments features");
        midiChannelSegmentComboBox.setVisible (false);
        midiChannelLabel.setVisible (false);
        moreAssignLaterLabel.setVisible (false);

        // Only user actions reach these: code sets every control without notification.
        fullAssign209.onChange = [this] { afterTouchTypeChanged(); };
        fullAssign208.onChange = [this] { writeGlobalOptions(); };
        fullAssign207.onClick = [this] { writeGlobalOptions(); };
        midiChannelSegmentComboBox.onChange = [this] { writeGlobalOptions(); };
        fullAssign206.onClick = [this] { transposeToggled(); };
        fullAssign204.onClick = [this] { channelChanged(); };
        fullAssign205.onClick = [this] { curveChanged(); };

        fullAssign221.onChange = [this] { modeChanged(); };
        fullAssign222.onChange = [this] { channelChanged(); };
        fullAssign223.onChange = [this] { messageChanged(); };
        fullAssign224.onChange = [this] { numberChanged(); };
        fullAssign225.onChange = [this] { initialValueChanged(); };
        fullAssign230.onChange = [this] { curveChanged(); };
        fullAssign231.onDragStart = [this] { rangeThumb = fullAssign231.getThumbBeingDragged(); };
        fullAssign231.onValueChange = [this] { rangeMoved(); };
        fullAssign231.onDragEnd = [this] { rangeReleased(); };
    }

    void AssignmentsClass::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colours::white);
        if (background.isValid())
            g.drawImage (background, getLocalBounds().toFloat());
    }

    void AssignmentsClass::resized()
    {
        const auto h = (float) getHeight();

        fullAssign200.setBounds (36, 8, 627, 99);
        fullAssign201.setBounds (52, 27, 150, 24);
        fullAssign209.setBounds (52, 54, 150, 24);
        fullAssign107.setBounds (52, 80, 196, 24);
        fullAssign202.setBounds (248, 27, 150, 24);
        fullAssign208.setBounds (248, 54, 150, 24);
        fullAssign207.setBounds (455, 45, 187, 40);

        fullAssign203.setBounds (686, 8, 240, 99);
        fullAssign204.setBounds (709, 27, 160, 25);
        fullAssign205.setBounds (709, 51, 160, 25);
        fullAssign206.setBounds (709, 75, 160, 25);

        fullAssign210.setBounds (37, 114, 890, 126);
        fullAssign221.setBounds (58, 157, 100, 24);
        fullAssign211.setBounds (58, 133, 48, 24);
        fullAssign222.setBounds (184, 157, 80, 24);
        fullAssign213.setBounds (179, 133, 96, 24);
        fullAssign223.setBounds (301, 157, 150, 24);
        fullAssign215.setBounds (301, 133, 96, 24);
        fullAssign224.setBounds (477, 157, 150, 24);
        fullAssign217.setBounds (475, 133, 96, 24);
        fullAssign225.setBounds (656, 157, 90, 24);
        fullAssign219.setBounds (655, 133, 96, 24);
        fullAssign230.setBounds (788, 157, 100, 24);
        fullAssign226.setBounds (784, 133, 96, 24);

        fullAssign231.setBounds (200, 205, 480, 24);
        fullAssign228.setBounds (56, 202, 128, 24);
        fullAssign250.setBounds (324, 188, 348, 24);
        fullAssign108.setBounds (710, 203, 200, 24);

        juce::Label* fieldMarkers[] { &fullAssign212, &fullAssign214, &fullAssign216, &fullAssign218,
                                      &fullAssign220, &fullAssign227, &fullAssign229 };
        for (size_t i = 0; i < std::size (fieldMarkers); ++i)
            fieldMarkers[i]->setBounds (fieldMarkerPositions[i].x, fieldMarkerPositions[i].y, markerWidth, markerHeight);

        keyboard.setBounds (getLocalBounds());

        fullAssign41.setBounds (59, 279, markerWidth, markerHeight);
        fullAssign38.setBounds (18, 259, 36, 263);
        fullAssign39.setBounds (7, 381, 64, 24);

        fullAssign48.setBounds (98, 538, 232, 24);
        fullAssign49.setBounds (395, 538, 176, 24);
        fullAssign50.setBounds (645, 538, 230, 24);

        const auto firstRow = juce::roundToInt (firstRowFactor * h) - buttonHeight;
        fullAssign51.setBounds (117, firstRow, 168, buttonHeight);
        fullAssign52.setBounds (301, firstRow, 168, buttonHeight);
        fullAssign53.setBounds (485, firstRow, 168, buttonHeight);
        fullAssign54.setBounds (669, firstRow, 64, buttonHeight);
        fullAssign55.setBounds (741, firstRow, 64, buttonHeight);
        fullAssign56.setBounds (813, firstRow, 64, buttonHeight);

        const auto secondRow = juce::roundToInt (secondRowFactor * h) - buttonHeight;
        resetDefaultButton.setBounds (317, secondRow, 136, buttonHeight);
        readParamsFromTovi.setBounds (501, secondRow, 136, buttonHeight);

        midiChannelSegmentComboBox.setBounds (471, 92, 80, 24);
        midiChannelLabel.setBounds (463, 58, 96, 24);
        moreAssignLaterLabel.setBounds (141, 162, 736, 24);
    }


    void AssignmentsClass::applyFirmwareGating()
    {
        const auto version = getFirmwareVersion();
        const bool full = firmware::isAbove (version, firmware::v115);

        for (auto* child : getChildren())
            if (child->getName().startsWith ("fullAssign"))
                child->setVisible (full);
        for (int n = 0; n < numControls; ++n)
            keyboard.getSelector (n).setVisible (full);

        midiChannelSegmentComboBox.setVisible (! full);
        midiChannelLabel.setVisible (! full);
        moreAssignLaterLabel.setVisible (! full);

        // What may be edited with nothing selected, and the aftertouch options, depend on
        // whether a keyboard is connected.
        if (selectedControl == noControl)
            setIndividualEnabled (false);
        updateAfterTouchOptions();

        if (full)
        {
            const bool firstValueOptions = firmware::isAbove (version, firmware::v125) || version == 0.0f;
            fullAssign208.setVisible (firstValueOptions);
            fullAssign207.setVisible (firstValueOptions);
        }
    }

    void AssignmentsClass::keyboardChanged()
    {
        recordsKnown.reset();
    }

    //==============================================================================
    juce::uint32 AssignmentsClass::getGlobalOptionsWord (float firmwareVersion) const
    {
        GlobalOptions options;
        options.channelIndex = selectedIndex (fullAssign222);
        options.legacyChannelIndex = selectedIndex (midiChannelSegmentComboBox);
        options.afterTouchType = fullAssign209.getSelectedItemIndex();
        options.transpose = fullAssign206.getToggleState();
        options.firstAfterTouchValue = selectedIndex (fullAssign208);
        options.followsCurve = fullAssign207.getToggleState();

        // A type the selector does not offer shows nothing: the keyboard keeps the one it
        // holds until the user picks another.
        if (options.afterTouchType < 0)
        {
            GlobalOptions held;
            if (auto* link = getLink())
                unpackGlobalOptions (link->paramMirror[params::globalOptions][0], firmwareVersion, held);
            options.afterTouchType = held.afterTouchType;
        }

        return packGlobalOptions (options, firmwareVersion);
    }

    juce::uint32 AssignmentsClass::getVelocityCurveIndexWord() const
    {
        return fullAssign205.getToggleState() ? (juce::uint32) selectedIndex (fullAssign230) : 255u;
    }

    // Runs under the message-manager lock, on either thread.
    int AssignmentsClass::packParamWords (int index, float firmwareVersion, juce::uint32* words)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        const auto count = params::getWordCount (index);

        if (index == params::globalOptions)
            words[0] = getGlobalOptionsWord (firmwareVersion);
        else if (index == params::velocityCurveIndex)
            words[0] = getVelocityCurveIndexWord();
        else if (index >= params::assignment0 && index <= params::assignment30)
            packAssignment (assignmentTable[index - params::assignment0], words);

        return count;
    }

    void AssignmentsClass::showGlobalOptionsWord (juce::uint32 word, float firmwareVersion)
    {
        GlobalOptions options;
        options.afterTouchType = selectedIndex (fullAssign209);
        options.transpose = fullAssign206.getToggleState();
        options.firstAfterTouchValue = selectedIndex (fullAssign208);
        options.followsCurve = fullAssign207.getToggleState();
        unpackGlobalOptions (word, firmwareVersion, options);

        midiChannelSegmentComboBox.setSelectedItemIndex (options.legacyChannelIndex, juce::dontSendNotification);

        if (firmware::isAbove (firmwareVersion, firmware::v115))
        {
            // A type the selector does not offer shows nothing rather than a wrong choice.
            fullAssign209.setSelectedItemIndex (options.afterTouchType < fullAssign209.getNumItems() ? options.afterTouchType : -1,
                                                juce::dontSendNotification);
            fullAssign206.setToggleState (options.transpose, juce::dontSendNotification);
        }

        if (firmware::isAbove (firmwareVersion, firmware::v125))
        {
            fullAssign208.setSelectedItemIndex (options.firstAfterTouchValue, juce::dontSendNotification);
            fullAssign207.setToggleState (options.followsCurve, juce::dontSendNotification);
        }

        updateAfterTouchOptions();
        updatePatternTexts();
        updateTransposePicture();
    }

    //==============================================================================
    AssignmentRecord AssignmentsClass::getDeviceRecord (int control) const
    {
        return control >= 0 && control < (int) deviceRecords.size() ? deviceRecords[(size_t) control] : AssignmentRecord {};
    }

    bool AssignmentsClass::isModified (int control) const
    {
        return control >= 0 && control < numControls && compareAssignments (getDeviceRecord (control), assignmentTable[control]) != 0;
    }

    void AssignmentsClass::updateMarker (int control)
    {
        if (control < 0 || control >= numControls)
            return;

        const auto modified = compareAssignments (getDeviceRecord (control), assignmentTable[control]);
        const auto notDefault = compareAssignments (assignmentTable[control], getDefaultAssignment (control));

        keyboard.setMarkerText (control, modified != 0 ? modifiedSign : notDefault != 0 ? notDefaultSign : juce::String());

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

    void AssignmentsClass::updateOctaveMarker()
    {
        const bool disabled = compareAssignments (assignmentTable[octaveUpButton], octaveReference) != 0
                           || compareAssignments (assignmentTable[octaveDownButton], octaveReference) != 0;
        fullAssign41.setText (disabled ? octaveDisabledSign : juce::String(), juce::dontSendNotification);
    }

    void AssignmentsClass::updateTransposePicture()
    {
        const bool on = fullAssign206.getToggleState();
        const auto picture = on ? transposeArrows : juce::Image();
        fullAssign38.setImages (false, true, true, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
        fullAssign39.setText (on ? "Transpose" : "", juce::dontSendNotification);
    }

    void AssignmentsClass::updateVelocityRangeText()
    {
        const auto k = fullAssign223.getSelectedItemIndex();
        const auto v = fullAssign230.getSelectedItemIndex();
        const auto n = selectedControl;

        if (k < 0 || k > kindPitchDown)
        {
            fullAssign250.setText ("-", juce::dontSendNotification);
            fullAssign230.setEnabled (false);
            return;
        }

        if (k != kindNote && k != kindControlChange)
        {
            fullAssign250.setText ("-", juce::dontSendNotification);
            fullAssign231.setEnabled (false);
            return;
        }

        if (n == noControl)
            return;

        const auto& record = assignmentTable[n];
        juce::String text;

        if (curves::isUserCurve (v))
            text = "Use Velocity curves to setup range";
        else if (v == curveLinear && k == kindNote && isSwitch (n))
            text = "Single velocity: " + threeDigits (record.getMaximum());
        else if (v == curveLinear)
            text = "Min: " + threeDigits (record.getMinimum()) + " - Max: " + threeDigits (record.getMaximum());
        else if (v == curveOnOff)
            text = "Use On/Off Velocity curve to setup range";
        else
            return;

        fullAssign250.setText (text, juce::dontSendNotification);
    }

    void AssignmentsClass::updatePatternTexts()
    {
        const auto k = fullAssign223.getSelectedItemIndex();
        const auto c = selectedIndex (fullAssign222);
        const auto m = selectedIndex (fullAssign224);
        fullAssign108.setText (catalogue::messagePatternText (k, c, m), juce::dontSendNotification);
        fullAssign107.setText (catalogue::afterTouchPatternText (k, fullAssign209.getSelectedItemIndex(), c, m), juce::dontSendNotification);
    }

    void AssignmentsClass::showCurveRange()
    {
        auto* link = getLink();
        if (link == nullptr || firmware::isBelow (getFirmwareVersion(), firmware::v115))
            return;

        const auto curve = fullAssign230.getSelectedItemIndex();

        if (curve == curveLinear)
        {
            if (selectedControl >= 0 && selectedControl < numControls)
            {
                const auto& record = assignmentTable[selectedControl];
                fullAssign231.setEnabled (true);
                showRange (record.getMinimum(), record.getMaximum());
            }
            else
            {
                fullAssign231.setEnabled (false);
                fullAssign231.setMaxValue (maxValue, juce::dontSendNotification, true);
            }
            return;
        }

        if (curve == curveOnOff)
        {
            const auto value = pageHost != nullptr ? pageHost->getOnOffValue() : maxValue;
            fullAssign231.setMaxValue (value, juce::dontSendNotification, true);
        }
        else if (curves::isUserCurve (curve))
        {
            showRange (curves::curveMinimum (link->curveTable, curve), curves::curveMaximum (link->curveTable, curve));
        }

        if (! fullAssign205.getToggleState())
            fullAssign231.setEnabled (false);
    }

    //==============================================================================
    void AssignmentsClass::controlClicked (int control)
    {
        if (control < 0 || control >= numControls)
            return;

        if (control == selectedControl)
            deselectControl();
        else
            selectControl (control);
    }

    void AssignmentsClass::showCheckPicture (int control, bool shouldShow)
    {
        if (control < 0 || control >= numControls)
            return;

        keyboard.showTick (control, shouldShow);
    }

    void AssignmentsClass::selectControl (int control)
    {
        showCheckPicture (selectedControl, false);
        showCheckPicture (control, true);

        setIndividualEnabled (true);
        selectedControl = control;
        loadControl (control);

        fullAssign52.setEnabled (true);
        if (control < numSensingControls)
        {
            fullAssign55.setEnabled (true);
            if (copiedControl != noControl)
                fullAssign56.setEnabled (true);
        }
        else
        {
            fullAssign55.setEnabled (false);
            fullAssign56.setEnabled (false);
        }
        fullAssign51.setEnabled (true);
    }

    void AssignmentsClass::deselectControl()
    {
        if (selectedControl == noControl)
            return;

        showCheckPicture (selectedControl, false);
        selectedControl = noControl;

        fullAssign223.setSelectedItemIndex (kindNone, juce::dontSendNotification);
        if (! fullAssign205.getToggleState())
            fullAssign230.setSelectedItemIndex (curveLinear, juce::dontSendNotification);

        fullAssign53.setEnabled (false);
        fullAssign54.setEnabled (false);
        fullAssign223.setItemEnabled (pitchUpItemId, true);
        fullAssign223.setItemEnabled (pitchDownItemId, true);
        fullAssign108.setText ("-", juce::dontSendNotification);
        fullAssign107.setText ("-", juce::dontSendNotification);
        for (auto* b : { &fullAssign52, &fullAssign55, &fullAssign56, &fullAssign51 })
            b->setEnabled (false);

        setIndividualEnabled (false);
        refreshModified (allControls);
        fillNumberSelector (kindNone);
    }

    void AssignmentsClass::fillNumberSelector (int kind)
    {
        fullAssign224.clear (juce::dontSendNotification);
        fullAssign224.addItemList (catalogue::numberItems (kind), 1);

        if (kind == kindNote || kind == kindControlChange || kind == kindProgramChange)
        {
            const auto number = selectedControl != noControl ? assignmentTable[selectedControl].getNumber() : 0;
            fullAssign224.setSelectedItemIndex (number, juce::dontSendNotification);
        }
    }

    void AssignmentsClass::loadControl (int control)
    {
        if (control < 0 || control >= numControls)
            return;

        const auto& record = assignmentTable[control];
        const auto kind = record.getKind();

        // Relabelled before selecting: a selector reports its selection only while the
        // shown text matches the item's.
        const bool sensing = control < numSensingControls;
        fullAssign221.changeItemText (1, sensing ? "Single" : "Switch");
        fullAssign221.changeItemText (2, sensing ? "Continuous" : "Push");

        fullAssign221.setSelectedItemIndex (record.getMode(), juce::dontSendNotification);
        // Kinds the page does not know show no message and an empty number list.
        fullAssign223.setSelectedItemIndex (kind <= kindPitchDown ? kind : -1, juce::dontSendNotification);
        fillNumberSelector (kind);
        fullAssign230.setSelectedItemIndex (record.getCurve() < curves::numCurves ? record.getCurve() : -1, juce::dontSendNotification);
        fullAssign222.setSelectedItemIndex (record.getChannel(), juce::dontSendNotification);
        showRange (record.getMinimum(), record.getMaximum());
        fullAssign225.setSelectedItemIndex (record.getInitialValue(), juce::dontSendNotification);

        fullAssign223.setItemEnabled (pitchUpItemId, sensing);
        fullAssign223.setItemEnabled (pitchDownItemId, sensing);

        showCurveRange();
        applyMessageRules();
        applyInitialValueRules();
        applyModeRange();
        updateVelocityRangeText();
        updatePatternTexts();
        refreshModified (allControls);
    }

    //==============================================================================
    // Rule helpers: a forced field shows on its selector and is stored in the record.
    void AssignmentsClass::forceMode (int mode)
    {
        fullAssign221.setSelectedItemIndex (mode, juce::dontSendNotification);
        assignmentTable[selectedControl].setMode (mode);
    }

    void AssignmentsClass::forceCurve (int curve)
    {
        fullAssign230.setSelectedItemIndex (curve, juce::dontSendNotification);
        assignmentTable[selectedControl].setCurve (curve);
    }

    void AssignmentsClass::setRangeLimits (int minimum)
    {
        fullAssign231.setRange (minimum, maxValue, 1.0);
    }

    void AssignmentsClass::showRange (int minimum, int maximum)
    {
        // The slider clamps its thumbs to its limits: a control loaded after a Note key
        // (limits from 1) would show, and later save, a minimum of 1 it never had. The rules
        // that run afterwards narrow the limits again where the record allows it.
        if (minimum < fullAssign231.getMinimum())
            setRangeLimits (juce::jmax (0, minimum));
        fullAssign231.setMinAndMaxValues (minimum, maximum, juce::dontSendNotification);
    }

    void AssignmentsClass::raiseMinimumTo (int minimum)
    {
        auto& record = assignmentTable[selectedControl];
        if (record.getMinimum() < minimum)
        {
            record.setMinimum (minimum);
            fullAssign231.setMinValue (minimum, juce::dontSendNotification, true);
        }
    }

    void AssignmentsClass::forceFullRange()
    {
        auto& record = assignmentTable[selectedControl];
        setRangeLimits (0);
        fullAssign231.setMinAndMaxValues (0, maxValue, juce::dontSendNotification);
        record.setMinimum (0);
        record.setMaximum (maxValue);
        fullAssign231.setEnabled (false);
    }

    void AssignmentsClass::applyMessageRules()
    {
        const auto n = selectedControl;
        if (n < 0 || n >= numControls)
            return;

        auto& record = assignmentTable[n];
        const auto k = fullAssign223.getSelectedItemIndex();
        const bool sw = isSwitch (n);
        const bool linear = fullAssign230.getSelectedItemIndex() == curveLinear;
        const bool initialAllowed = record.getCurve() != curveOnOff;

        if (k < 0 || k > kindPitchDown)
            return;

        fullAssign230.setItemEnabled (onOffItemId, true);

        switch (k)
        {
            case kindNone:
                fullAssign221.setEnabled (false);
                fullAssign222.setEnabled (false);
                fullAssign224.setEnabled (false);
                fullAssign224.setSelectedItemIndex (0, juce::dontSendNotification);
                record.setNumber (0);
                fullAssign230.setEnabled (false);
                forceFullRange();
                fullAssign228.setText ("Min & Max Values", juce::dontSendNotification);
                fullAssign225.setEnabled (false);
                break;

            case kindNote:
                fullAssign222.setEnabled (true);
                fullAssign224.setEnabled (true);

                if (! sw)
                {
                    fullAssign221.setEnabled (false);
                    forceMode (0);
                    fullAssign230.setEnabled (true);
                    setRangeLimits (noteMinimum);
                    raiseMinimumTo (noteMinimum);
                    fullAssign231.setEnabled (linear);
                    fullAssign228.setText ("Velocity range", juce::dontSendNotification);
                    fullAssign225.setEnabled (initialAllowed);
                }
                else
                {
                    fullAssign221.setEnabled (true);
                    fullAssign230.setEnabled (false);
                    forceCurve (curveLinear);
                    fullAssign231.setEnabled (true);
                    setRangeLimits (0);
                    record.setMinimum (0);
                    fullAssign231.setMinValue (0, juce::dontSendNotification, true);
                    fullAssign228.setText ("Note velocity", juce::dontSendNotification);
                    fullAssign225.setEnabled (false);
                }
                break;

            case kindControlChange:
                fullAssign221.setEnabled (true);
                fullAssign222.setEnabled (true);
                fullAssign224.setEnabled (true);
                fullAssign228.setText ("Min & Max Values", juce::dontSendNotification);
                fullAssign225.setEnabled (initialAllowed);

                if (! sw)
                {
                    fullAssign230.setEnabled (true);
                    fullAssign231.setEnabled (linear);

                    // A continuous controller needs a range: the on/off curve has none.
                    if (record.getMode() == 1)
                    {
                        fullAssign230.setItemEnabled (onOffItemId, false);
                        if (fullAssign230.getSelectedItemIndex() == curveOnOff)
                        {
                            forceCurve (curveLinear);
                            refreshModified (n);
                            fullAssign231.setEnabled (true);
                            fullAssign225.setEnabled (true);
                        }
                    }
                }
                else
                {
                    fullAssign230.setEnabled (false);
                    forceCurve (curveLinear);
                    fullAssign231.setEnabled (true);
                }
                break;

            case kindProgramChange:
                fullAssign221.setEnabled (false);
                forceMode (0);
                fullAssign222.setEnabled (true);
                fullAssign224.setEnabled (true);
                fullAssign230.setEnabled (false);
                forceCurve (curveLinear);
                fullAssign228.setText ("Min & Max Values", juce::dontSendNotification);
                fullAssign225.setEnabled (false);
                break;

            case kindPitchUp:
            case kindPitchDown:
                fullAssign221.setEnabled (false);
                forceMode (1);
                fullAssign222.setEnabled (true);
                fullAssign224.setEnabled (false);
                fullAssign224.setSelectedItemIndex (0, juce::dontSendNotification);
                record.setNumber (0);
                fullAssign230.setEnabled (false);
                forceCurve (curveLinear);
                forceFullRange();
                fullAssign228.setText ("Min & Max Values", juce::dontSendNotification);
                fullAssign225.setEnabled (false);
                break;

            default:
                break;
        }

        updateVelocityRangeText();
    }

    void AssignmentsClass::applyInitialValueRules()
    {
        const auto n = selectedControl;
        if (n < 0 || n >= numControls)
            return;

        auto& record = assignmentTable[n];
        const auto kind = record.getKind();
        const bool initialAllowed = record.getCurve() != curveOnOff;

        const auto forceInitialMin = [this, &record]
        {
            fullAssign225.setEnabled (false);
            fullAssign225.setSelectedItemIndex (0, juce::dontSendNotification);
            record.setInitialValue (0);
        };

        if (isSwitch (n))
        {
            if (kind == kindNone)
            {
                fullAssign225.setEnabled (false);
            }
            else if (kind == kindNote)
            {
                setRangeLimits (0);
                record.setMinimum (0);
                fullAssign231.setMinValue (0, juce::dontSendNotification, true);
                updateVelocityRangeText();
                forceInitialMin();
            }
            else if (kind == kindProgramChange)
            {
                forceInitialMin();
            }
            else
            {
                fullAssign225.setEnabled (true);
            }
            return;
        }

        if (kind == kindNote)
        {
            fullAssign225.setEnabled (initialAllowed);
            setRangeLimits (noteMinimum);
            raiseMinimumTo (noteMinimum);
        }
        else if (kind == kindControlChange)
        {
            fullAssign225.setEnabled (initialAllowed);
            setRangeLimits (0);
        }
        else
        {
            forceInitialMin();
            setRangeLimits (0);
        }
    }

    void AssignmentsClass::applyModeRange()
    {
        const auto n = selectedControl;
        if (n < 0 || n >= numControls)
            return;

        auto& record = assignmentTable[n];
        const bool sensing = n < numSensingControls;

        if (fullAssign223.getSelectedItemIndex() == kindNote && sensing)
        {
            setRangeLimits (noteMinimum);
            raiseMinimumTo (noteMinimum);
        }
        else if (fullAssign221.getSelectedItemIndex() == 1 && sensing)
        {
            // A continuous control never has an empty range.
            setRangeLimits (0);
            if (record.getMinimum() == record.getMaximum())
            {
                if (record.getMinimum() > 0)
                {
                    record.setMinimum (0);
                    fullAssign231.setMinValue (0, juce::dontSendNotification, true);
                }
                else
                {
                    record.setMaximum (maxValue);
                    fullAssign231.setMaxValue (maxValue, juce::dontSendNotification, true);
                }
            }
        }
        else
        {
            setRangeLimits (0);
        }
    }

    void AssignmentsClass::setIndividualEnabled (bool shouldBeEnabled)
    {
        for (juce::Component* c : { (juce::Component*) &fullAssign223, (juce::Component*) &fullAssign221,
                                    (juce::Component*) &fullAssign224, (juce::Component*) &fullAssign231 })
            c->setEnabled (shouldBeEnabled);

        if (shouldBeEnabled)
        {
            fullAssign222.setEnabled (true);
            fullAssign225.setEnabled (true);
            fullAssign230.setEnabled (true);
            return;
        }

        auto* link = getLink();
        const bool connected = link != nullptr && link->connectedNormal;
        const bool none = selectedControl == noControl;
        fullAssign222.setEnabled (fullAssign204.getToggleState() && connected && none);
        fullAssign230.setEnabled (fullAssign205.getToggleState() && connected && none);
        fullAssign225.setEnabled (false);
        fullAssign230.setItemEnabled (onOffItemId, true);
    }

    void AssignmentsClass::updateAfterTouchOptions()
    {
        auto* link = getLink();
        const bool on = fullAssign209.getSelectedItemIndex() != afterTouchNone && link != nullptr && link->connectedNormal;
        fullAssign208.setEnabled (on);
        fullAssign207.setEnabled (on);
    }

    void AssignmentsClass::refreshModified (int control)
    {
        if (control == allControls)
        {
            bool any = false;
            for (int n = 0; n < numControls; ++n)
            {
                updateMarker (n);
                any = any || isModified (n);
            }
            fullAssign53.setEnabled (any);
            fullAssign54.setEnabled (any);
        }
        else if (control >= 0 && control < numControls)
        {
            updateMarker (control);
            fullAssign53.setEnabled (isModified (control));
            fullAssign54.setEnabled (isModified (control));
        }
        else
        {
            fullAssign53.setEnabled (false);
            fullAssign54.setEnabled (false);
        }

        if (control == allControls || control < 0 || control >= octaveUpButton)
        {
            transposeGuard();
            updateOctaveMarker();
        }
    }

    //==============================================================================
    // Field edits: the user changed one of the individual selectors or the range.
    void AssignmentsClass::modeChanged()
    {
        const auto n = selectedControl;
        if (n == noControl)
            return;

        assignmentTable[n].setMode (selectedIndex (fullAssign221));
        applyMessageRules();
        applyModeRange();
        updateVelocityRangeText();
        updatePatternTexts();
        refreshModified (n);
    }

    void AssignmentsClass::messageChanged()
    {
        const auto n = selectedControl;
        if (n == noControl)
            return;

        const auto kind = fullAssign223.getSelectedItemIndex();
        if (kind < 0)
            return;

        assignmentTable[n].setKind (kind);
        fillNumberSelector (kind);
        applyMessageRules();
        applyModeRange();
        updateVelocityRangeText();
        applyInitialValueRules();
        updatePatternTexts();
        refreshModified (n);
    }

    void AssignmentsClass::numberChanged()
    {
        const auto n = selectedControl;
        if (n == noControl || fullAssign224.getSelectedItemIndex() < 0)
            return;

        assignmentTable[n].setNumber (fullAssign224.getSelectedItemIndex());
        updatePatternTexts();
        refreshModified (n);
    }

    void AssignmentsClass::initialValueChanged()
    {
        const auto n = selectedControl;
        if (n == noControl)
            return;

        assignmentTable[n].setInitialValue (selectedIndex (fullAssign225));
        refreshModified (n);
    }

    void AssignmentsClass::rangeMoved()
    {
        const auto n = selectedControl;
        if (n == noControl)
            return;

        // Only the thumb the user took changes the record. The slider reports a drag after
        // the event, when the thumb may have been let go already: it is noted at the start.
        if (rangeThumb != 2)
            assignmentTable[n].setMinimum ((int) fullAssign231.getMinValue());
        if (rangeThumb != 1)
            assignmentTable[n].setMaximum ((int) fullAssign231.getMaxValue());
        updateVelocityRangeText();
    }

    void AssignmentsClass::rangeReleased()
    {
        const auto n = selectedControl;
        if (n == noControl)
        {
            refreshModified (noControl);
            return;
        }

        // The drag's last value change may still be on its way.
        rangeMoved();

        if (isSwitch (n) && assignmentTable[n].getKind() == kindNote)
        {
            setRangeLimits (0);
            assignmentTable[n].setMinimum (0);
            fullAssign231.setMinValue (0, juce::dontSendNotification, true);
            updateVelocityRangeText();
        }

        refreshModified (n);
    }

    void AssignmentsClass::channelChanged()
    {
        const auto c = selectedIndex (fullAssign222);
        const bool none = selectedControl == noControl;

        if (fullAssign204.getToggleState())
        {
            fullAssign222.setEnabled (true);
            std::vector<int> toWrite;

            for (int n = 0; n < numControls; ++n)
            {
                auto& record = assignmentTable[n];
                if (record.getChannel() == c)
                    continue;

                // A control with unsaved edits takes the channel too, but waits for "Save".
                const bool hadEdits = isModified (n);
                record.setChannel (c);
                if (none && ! hadEdits && checkAssignment (record) == assignCheck::ok)
                    toWrite.push_back (getAssignmentParam (n));
            }

            for (int n = 0; n < numControls; ++n)
                updateMarker (n);

            if (none)
                startList (toWrite, true);
        }
        else if (none)
        {
            fullAssign222.setEnabled (false);
            return;
        }
        else
        {
            assignmentTable[selectedControl].setChannel (c);
        }

        updatePatternTexts();
        refreshModified (allControls);
    }

    void AssignmentsClass::curveChanged()
    {
        const auto v = fullAssign230.getSelectedItemIndex();
        const bool none = selectedControl == noControl;
        if (v < 0)
            return;

        if (fullAssign205.getToggleState())
        {
            fullAssign230.setEnabled (true);
            std::vector<int> toWrite;

            for (int key = 0; key < numKeys; ++key)
            {
                auto& record = assignmentTable[key];
                const auto kind = record.getKind();
                if ((kind != kindNote && kind != kindControlChange) || record.getCurve() == v)
                    continue;

                const bool hadEdits = isModified (key);
                record.setCurve (v);
                if (none && ! hadEdits && checkAssignment (record) == assignCheck::ok)
                    toWrite.push_back (getAssignmentParam (key));
            }

            for (int key = 0; key < numKeys; ++key)
                updateMarker (key);

            if (pageHost != nullptr)
                pageHost->selectCurveSilently (v);

            if (none)
                startList (toWrite, true);
            else
                refreshModified (allControls);
        }
        else if (none)
        {
            fullAssign230.setEnabled (false);
            return;
        }
        else
        {
            assignmentTable[selectedControl].setCurve (v);
            refreshModified (selectedControl);
        }

        showCurveRange();
        applyMessageRules();
    }

    std::vector<int> AssignmentsClass::applyCurveToAllKeys (int curve)
    {
        std::vector<int> toWrite;

        for (int key = 0; key < numKeys; ++key)
        {
            auto& record = assignmentTable[key];
            if (record.getCurve() == curve)
                continue;

            const bool hadEdits = isModified (key);
            record.setCurve (curve);
            if (! hadEdits && checkAssignment (record) == assignCheck::ok)
                toWrite.push_back (getAssignmentParam (key));
        }

        for (int key = 0; key < numKeys; ++key)
            updateMarker (key);

        if (curve >= 0 && curve < curves::numCurves)
            fullAssign230.setSelectedItemIndex (curve, juce::dontSendNotification);
        showCurveRange();
        refreshModified (allControls);
        return toWrite;
    }

    //==============================================================================
    // Global options.
    void AssignmentsClass::afterTouchTypeChanged()
    {
        updateAfterTouchOptions();
        updatePatternTexts();
        writeGlobalOptions();
    }

    void AssignmentsClass::transposeToggled()
    {
        if (fullAssign206.getToggleState())
        {
            for (int n : { octaveUpButton, octaveDownButton, sustainButton })
            {
                if (compareAssignments (assignmentTable[n], getDefaultAssignment (n)) != 0)
                {
                    fullAssign206.setToggleState (false, juce::dontSendNotification);
                    updateTransposePicture();
                    boxes::show ({ boxes::Icon::info, "Tovi Info",
                                   "Transpose feature cannot be enabled !\n\nTo enable Transpose, SUSTAIN, OCT+ and OCT- buttons "
                                   "must be assigned with their default values" });
                    return;
                }
            }
        }

        updateTransposePicture();
        writeGlobalOptions();
    }

    void AssignmentsClass::transposeGuard()
    {
        if (! fullAssign206.getToggleState())
            return;

        // Parameter 32 is read before the records: until this keyboard's button records are
        // in, the page may still hold another keyboard's.
        for (int n : { octaveUpButton, octaveDownButton, sustainButton })
            if (! recordsKnown[(size_t) n])
                return;

        for (int n : { octaveUpButton, octaveDownButton, sustainButton })
        {
            if (compareAssignments (assignmentTable[n], getDefaultAssignment (n)) != 0)
            {
                fullAssign206.setToggleState (false, juce::dontSendNotification);
                updateTransposePicture();
                writeGlobalOptionsWhenIdle();
                return;
            }
        }
    }

    //==============================================================================
    // Actions.
    void AssignmentsClass::saveModified()
    {
        std::vector<int> toWrite;

        for (int n = 0; n < numControls; ++n)
        {
            if (! isModified (n))
                continue;

            if (const auto code = checkAssignment (assignmentTable[n]); code != assignCheck::ok)
            {
                showAssignError (code);
                return;
            }

            toWrite.push_back (getAssignmentParam (n));
        }

        startList (toWrite, true);
    }

    void AssignmentsClass::resetSelected()
    {
        const auto n = selectedControl;
        if (n == noControl)
            return;

        assignmentTable[n] = getDefaultAssignment (n);
        loadControl (n);

        // Only the control the user reset is written; other unsaved edits wait for "Save".
        if (isModified (n))
            writeSingle (getAssignmentParam (n));
    }

    void AssignmentsClass::readSelected()
    {
        if (selectedControl != noControl)
            startList ({ getAssignmentParam (selectedControl) }, false);
    }

    void AssignmentsClass::cancelSelected()
    {
        const auto n = selectedControl;
        if (n == noControl)
            return;

        assignmentTable[n] = getDeviceRecord (n);
        loadControl (n);
    }

    void AssignmentsClass::copySelected()
    {
        // Switches are neither copied nor pasted onto: their records mean other things.
        if (selectedControl != noControl && selectedControl < numSensingControls)
            copiedControl = selectedControl;
    }

    void AssignmentsClass::pasteToSelected()
    {
        const auto s = selectedControl, c = copiedControl;
        if (s >= numSensingControls || c >= numSensingControls || s == c)
            return;

        assignmentTable[s] = assignmentTable[c];
        loadControl (s);
    }

    std::vector<int> AssignmentsClass::buildGlobalList (float firmwareVersion)
    {
        std::vector<int> list { params::globalOptions };
        if (firmware::isAbove (firmwareVersion, firmware::v115))
            for (int index = params::assignment0; index <= params::assignment30; ++index)
                list.push_back (index);
        return list;
    }

    void AssignmentsClass::resetAll()
    {
        // The page shows the defaults at once, but the device copies and the cached global
        // word stay what the keyboard holds until it acknowledges each write: a write that
        // fails leaves its control modified.
        const auto keptRecords = deviceRecords;
        auto* link = getLink();
        const auto keptWord = link != nullptr ? link->paramMirror[params::globalOptions][0] : 0u;

        resetPageToDefaults();

        deviceRecords = keptRecords;
        if (link != nullptr)
            link->paramMirror[params::globalOptions][0] = keptWord;
        refreshModified (allControls);

        startList (buildGlobalList (getFirmwareVersion()), true);
    }

    void AssignmentsClass::readAll()
    {
        startList (buildGlobalList (getFirmwareVersion()), false);
    }

    void AssignmentsClass::resetPageToDefaults()
    {
        resetGlobalDisplay();

        if (auto* link = getLink())
            link->paramMirror[params::globalOptions][0] = resetGlobalWord;

        if (deviceRecords.size() < (size_t) numControls)
            deviceRecords.resize ((size_t) numControls);

        for (int n = 0; n < numControls; ++n)
        {
            assignmentTable[n] = getDefaultAssignment (n);
            deviceRecords[(size_t) n] = assignmentTable[n];
            updateMarker (n);
            recordsKnown.set ((size_t) n);
        }

        showCheckPicture (selectedControl, false);
        copiedControl = noControl;
        selectedControl = noControl;

        for (auto* b : { &fullAssign52, &fullAssign53, &fullAssign54, &fullAssign55, &fullAssign56, &fullAssign51 })
            b->setEnabled (false);

        fullAssign204.setToggleState (true, juce::dontSendNotification);
        fullAssign205.setToggleState (true, juce::dontSendNotification);
        fullAssign206.setToggleState (false, juce::dontSendNotification);
        updateTransposePicture();

        setIndividualEnabled (false);
        fullAssign223.setSelectedItemIndex (kindNone, juce::dontSendNotification);
        fullAssign223.setItemEnabled (pitchUpItemId, true);
        fullAssign223.setItemEnabled (pitchDownItemId, true);
        fullAssign108.setText ("-", juce::dontSendNotification);
        fullAssign107.setText ("-", juce::dontSendNotification);

        updateAfterTouchOptions();

        for (int n = 0; n < numControls; ++n)
            showCheckPicture (n, false);
        fillNumberSelector (kindNone);

        // The per-field markers of a page with nothing selected.
        updateMarker (0);
        updateOctaveMarker();
    }

    void AssignmentsClass::resetGlobalDisplay()
    {
        midiChannelSegmentComboBox.setSelectedItemIndex (0, juce::dontSendNotification);
        fullAssign209.setSelectedItemIndex (afterTouchPoly, juce::dontSendNotification);
        fullAssign208.setSelectedItemIndex (1, juce::dontSendNotification);
        fullAssign207.setToggleState (true, juce::dontSendNotification);
        fullAssign230.setSelectedItemIndex (curveLinear, juce::dontSendNotification);
        fullAssign222.setSelectedItemIndex (0, juce::dontSendNotification);
        fullAssign41.setText ({}, juce::dontSendNotification);
    }

    void AssignmentsClass::assignmentsResetDone (int code)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

        if (code != 0)
        {
            boxes::show ({ boxes::Icon::warning, "Tovi Error", MidiController::errorText (code) });
            return;
        }

        if (fullAssign205.getToggleState() && pageHost != nullptr)
            pageHost->showLinearGlobalCurve();

        fullAssign205.setToggleState (true, juce::dontSendNotification);
        fullAssign204.setToggleState (true, juce::dontSendNotification);
        deselectControl();
        resetGlobalDisplay();
        readAll();
    }

    //==============================================================================
    // Both run under the message-manager lock, usually on the MIDI input thread.
    void AssignmentsClass::handleParamRead (int index, const juce::uint32* words)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

        auto* link = getLink();
        if (link == nullptr)
            return;

        if (index == params::globalOptions)
        {
            link->paramMirror[index][0] = words[0];
            showGlobalOptionsWord (words[0], getFirmwareVersion());
        }
        else if (index >= params::assignment0 && index <= params::assignment30)
        {
            const auto control = index - params::assignment0;
            assignmentTable[control] = unpackAssignment (words);
            recordsKnown.set ((size_t) control);
            if (control < (int) deviceRecords.size())
                deviceRecords[(size_t) control] = assignmentTable[control];

            if (control == selectedControl)
                loadControl (control);
            updateMarker (control);
        }

        refreshModified (allControls);
    }

    void AssignmentsClass::handleParamWritten (int index, int code)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

        auto* link = getLink();
        if (link == nullptr)
            return;

        if (index >= params::assignment0 && index <= params::assignment30)
        {
            const auto control = index - params::assignment0;
            if (code == 0)
            {
                // What the keyboard acknowledged, which is what the link sent.
                if (control < (int) deviceRecords.size())
                    deviceRecords[(size_t) control] = unpackAssignment (link->paramMirror[index]);
                updateMarker (control);
            }
            else if (control == selectedControl)
            {
                loadControl (control);
            }
        }
        else if (index == params::globalOptions && code != 0)
        {
            showGlobalOptionsWord (link->paramMirror[index][0], getFirmwareVersion());
        }

        refreshModified (allControls);
    }

    //==============================================================================
    MidiController* AssignmentsClass::getLink() const
    {
        return MidiController::getInstance();
    }

    float AssignmentsClass::getFirmwareVersion() const
    {
        auto* link = getLink();
        return link != nullptr ? link->identity.firmwareVersion : 0.0f;
    }

    void AssignmentsClass::writeGlobalOptions()
    {
        globalWriter.cancel (params::globalOptions);
        writeSingle (params::globalOptions);
    }

    void AssignmentsClass::writeGlobalOptionsWhenIdle()
    {
        // The guard also runs inside reply handlers and during lists: the word goes out
        // once the running transaction is over, with the controls' values then. The writer
        // lives on the message thread; a reply handler on the MIDI input thread posts to it.
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        {
            globalWriter.changed (params::globalOptions);
            return;
        }

        juce::MessageManager::callAsync ([page = juce::Component::SafePointer<AssignmentsClass> (this)]
        {
            if (page != nullptr)
                page->globalWriter.changed (params::globalOptions);
        });
    }

    void AssignmentsClass::writeSingle (int index)
    {
        if (auto* link = getLink())
            link->writeSingle (index);
    }

    void AssignmentsClass::startList (const std::vector<int>& indexes, bool write)
    {
        auto* link = getLink();
        if (link == nullptr || indexes.empty())
            return;

        if (write)
            link->startWriteList (indexes);
        else
            link->startReadList (indexes);
    }
}
