/*
 * Builds the individual-parameter widgets, lays them out and shows a control's record in them.
 * showRecordFields loads the selectors and the range from the table. applyRules reads every field
 * into a FieldState, runs rule functions over a copy, and has showFields write back only what
 * changed; a changed record goes out through changeRecord. Widgets are always set without
 * notification, so the onChange handlers see only user edits. setRangeLimits and showRange keep
 * the slider's floor and thumbs in step, and updateVelocityRangeText writes the text beside the
 * range from the message kind and the curve.
 */
#include "pages/assignments/ControlEditorPanel.h"
#include "pages/assignments/AssignmentsTexts.h"
#include "model/ModelTexts.h"
#include "pages/assignments/PanelWidgets.h"
#include "pages/assignments/AssignmentsLayout.h"
#include "pages/PageStyle.h"
#include "model/MidiCatalogue.h"
#include "model/CurveModel.h"

#include <iterator>
#include <type_traits>

namespace tovi
{
    using panelWidgets::selectedIndex;

    namespace
    {
        // This text is shown by a marker whose field bit is set. Every marker starts with it until
        // showFieldMarkers runs.
        const juce::String notDefaultSign ("o");

        // The top of the range slider; the slider steps by 1 from its floor up to this value.
        constexpr int maxValue = 127;

        juce::String threeDigits (int value)
        {
            // The value is padded with zeros to three digits: 5 gives "005" and 127 stays "127". A
            // longer number is not cut.
            return juce::String (value).paddedLeft ('0', 3);
        }

    }

    ControlEditorPanel::ControlEditorPanel (const AssignmentTable& table) : assignmentTable (table)
    {
        setName ("controlEditorPanel");
        // The panel takes no clicks itself but its children do, so covering the page does not
        // block the page's own widgets.
        setInterceptsMouseClicks (false, true);

        const auto setUpLabel = [this] (juce::Label& label, const char* name, const juce::String& text)
        {
            panelWidgets::setUpLabel (*this, label, name, text);
        };

        const auto setUpSelector = [this] (juce::ComboBox& box, const char* name, const juce::StringArray& items, const juce::String& tooltip)
        {
            panelWidgets::setUpSelector (*this, box, name, items, tooltip);
        };

        // The items show 1 to 16, while the selected index, 0 to 15, is the record's channel.
        juce::StringArray channels;
        for (int c = 1; c <= 16; ++c)
            channels.add (juce::String (c));

        // Individual parameters group.
        individualGroup.setName ("fullAssign210");
        individualGroup.setText (assignmentsTexts::individualGroup());
        addAndMakeVisible (individualGroup);

        // The non-sensing mode names come first; showRecordFields relabels the first two items for
        // each control.
        setUpSelector (modeSelector, "fullAssign221", modelTexts::modeNames (false), assignmentsTexts::modeTooltip());
        setUpSelector (channelSelector, "fullAssign222", channels, assignmentsTexts::channelTooltip());
        setUpSelector (messageSelector, "fullAssign223", modelTexts::messageKindNames(), assignmentsTexts::messageTooltip());
        // The number selector starts empty; fillNumberSelector fills it for the kind shown.
        setUpSelector (numberSelector, "fullAssign224", {}, assignmentsTexts::numberTooltip());
        setUpSelector (initialValueSelector, "fullAssign225", { modelTexts::initialValueName (0), modelTexts::initialValueName (1) },
                       assignmentsTexts::initialValueTooltip());
        setUpSelector (curveSelector, "fullAssign230", modelTexts::recordCurveNames(), assignmentsTexts::curveTooltip());

        setUpLabel (modeCaption, "fullAssign211", assignmentsTexts::modeCaption());
        setUpLabel (channelCaption, "fullAssign213", assignmentsTexts::channelCaption());
        setUpLabel (messageCaption, "fullAssign215", assignmentsTexts::messageCaption());
        setUpLabel (numberCaption, "fullAssign217", assignmentsTexts::numberCaption());
        setUpLabel (initialValueCaption, "fullAssign219", assignmentsTexts::initialValueCaption());
        setUpLabel (curveCaption, "fullAssign226", assignmentsTexts::curveCaption());

        // A screen reader names each selector by its caption.
        for (auto [box, caption] : { std::pair { &modeSelector, &modeCaption }, { &channelSelector, &channelCaption },
                                     { &messageSelector, &messageCaption }, { &numberSelector, &numberCaption },
                                     { &initialValueSelector, &initialValueCaption }, { &curveSelector, &curveCaption } })
            box->setTitle (caption->getText());

        rangeSlider.setName ("fullAssign231");
        rangeSlider.setTitle (assignmentsTexts::rangeCaption());
        rangeSlider.setTooltip (assignmentsTexts::rangeTooltip());
        // The floor starts at 0; setRangeLimits raises or lowers it later.
        rangeSlider.setRange (0.0, maxValue, 1.0);
        rangeSlider.setMinAndMaxValues (0.0, maxValue, juce::dontSendNotification);
        addAndMakeVisible (rangeSlider);

        setUpLabel (rangeCaption, "fullAssign228", assignmentsTexts::rangeCaption());
        setUpLabel (rangeText, "fullAssign250", "-");
        rangeText.setJustificationType (juce::Justification::centredRight);
        setUpLabel (messagePatternLabel, "fullAssign108", "-");
        setUpLabel (heardLabel, "heardMessageLabel", {});
        // The label gets a component ID as well as a name.
        heardLabel.setComponentID ("heardMessageLabel");
        heardLabel.setFont (juce::Font (13.0f, juce::Font::italic));
        heardLabel.setColour (juce::Label::textColourId, style::textOrange);
        heardLabel.setTooltip (assignmentsTexts::heardTooltip());

        setUpLabel (modeMarker, "fullAssign212", notDefaultSign);
        setUpLabel (channelMarker, "fullAssign214", notDefaultSign);
        setUpLabel (messageMarker, "fullAssign216", notDefaultSign);
        setUpLabel (numberMarker, "fullAssign218", notDefaultSign);
        setUpLabel (initialValueMarker, "fullAssign220", notDefaultSign);
        setUpLabel (curveMarker, "fullAssign227", notDefaultSign);
        setUpLabel (rangeMarker, "fullAssign229", notDefaultSign);

        // Only user actions reach these: code sets every control without notification.
        modeSelector.onChange = [this] { modeChanged(); };
        // Channel and curve changes go straight to the page; the panel changes no record for them.
        channelSelector.onChange = [this] { if (onChannelChanged) onChannelChanged(); };
        messageSelector.onChange = [this] { messageChanged(); };
        numberSelector.onChange = [this] { numberChanged(); };
        initialValueSelector.onChange = [this] { initialValueChanged(); };
        curveSelector.onChange = [this] { if (onCurveChanged) onCurveChanged(); };
        // getThumbBeingDragged gives 1 for the minimum thumb and 2 for the maximum thumb. The
        // value is kept after the drag ends, for rangeMoved.
        rangeSlider.onDragStart = [this] { rangeThumb = rangeSlider.getThumbBeingDragged(); };
        rangeSlider.onValueChange = [this] { rangeMoved(); };
        // On release, rangeReleased runs rangeMoved once more before it reports the change.
        rangeSlider.onDragEnd = [this] { rangeReleased(); };
    }

    ControlEditorPanel::~ControlEditorPanel() = default;

    void ControlEditorPanel::resized()
    {
        namespace layout = assignmentsLayout::controlEditor;
        using assignmentsLayout::markerWidth, assignmentsLayout::markerHeight;

        individualGroup.setBounds (layout::individualGroup);
        modeSelector.setBounds (layout::modeSelector);
        modeCaption.setBounds (layout::modeCaption);
        channelSelector.setBounds (layout::channelSelector);
        channelCaption.setBounds (layout::channelCaption);
        messageSelector.setBounds (layout::messageSelector);
        messageCaption.setBounds (layout::messageCaption);
        numberSelector.setBounds (layout::numberSelector);
        numberCaption.setBounds (layout::numberCaption);
        initialValueSelector.setBounds (layout::initialValueSelector);
        initialValueCaption.setBounds (layout::initialValueCaption);
        curveSelector.setBounds (layout::curveSelector);
        curveCaption.setBounds (layout::curveCaption);

        rangeSlider.setBounds (layout::rangeSlider);
        rangeCaption.setBounds (layout::rangeCaption);
        rangeText.setBounds (layout::rangeText);
        messagePatternLabel.setBounds (layout::messagePatternLabel);
        heardLabel.setBounds (layout::heardLabel);

        // This order must match layout::fieldMarkers. The static_assert checks only that the two
        // counts agree.
        juce::Label* fieldMarkers[] { &modeMarker, &channelMarker, &messageMarker, &numberMarker,
                                      &initialValueMarker, &curveMarker, &rangeMarker };
        static_assert (std::extent_v<decltype (fieldMarkers)> == std::size (layout::fieldMarkers));
        for (size_t i = 0; i < std::size (fieldMarkers); ++i)
            fieldMarkers[i]->setBounds (juce::Rectangle<int> (markerWidth, markerHeight).withPosition (layout::fieldMarkers[i]));
    }

    //==============================================================================
    void ControlEditorPanel::showRecordFields()
    {
        // The fields are left as they are unless control is an index into the table.
        if (control < 0 || control >= numControls)
            return;

        const auto& record = assignmentTable[control];
        const auto kind = record.getKind();

        // Relabelled before selecting: a selector reports its selection only while the
        // shown text matches the item's.
        const bool sensing = control < numSensingControls;
        // changeItemText takes item IDs, so IDs 1 and 2 are the first two mode items, at indexes 0
        // and 1.
        modeSelector.changeItemText (1, modelTexts::modeNames (sensing)[0]);
        modeSelector.changeItemText (2, modelTexts::modeNames (sensing)[1]);

        modeSelector.setSelectedItemIndex (record.getMode(), juce::dontSendNotification);
        // Kinds the page does not know show no message and an empty number list.
        messageSelector.setSelectedItemIndex (kind <= kindPitchDown ? kind : -1, juce::dontSendNotification);
        fillNumberSelector (kind);
        // A curve index beyond the known curves shows no curve.
        curveSelector.setSelectedItemIndex (record.getCurve() < curves::numCurves ? record.getCurve() : -1, juce::dontSendNotification);
        channelSelector.setSelectedItemIndex (record.getChannel(), juce::dontSendNotification);
        // showRange may lower the slider's floor so that the record's minimum is not clamped.
        showRange (record.getMinimum(), record.getMaximum());
        initialValueSelector.setSelectedItemIndex (record.getInitialValue(), juce::dontSendNotification);

        // Item IDs are index + 1. The pitch up and down items open only for sensing controls.
        messageSelector.setItemEnabled (pitchUpItemId, sensing);
        messageSelector.setItemEnabled (pitchDownItemId, sensing);
    }

    void ControlEditorPanel::clearFields (bool keepCurve)
    {
        messageSelector.setSelectedItemIndex (kindNone, juce::dontSendNotification);
        // With keepCurve set, the curve selector keeps what the global curve set in it.
        if (! keepCurve)
            curveSelector.setSelectedItemIndex (curveLinear, juce::dontSendNotification);
        // With no control selected, no sensing rule applies, so both pitch items reopen.
        messageSelector.setItemEnabled (pitchUpItemId, true);
        messageSelector.setItemEnabled (pitchDownItemId, true);
        messagePatternLabel.setText ("-", juce::dontSendNotification);
    }

    void ControlEditorPanel::setFieldsEnabled (bool shouldBeEnabled, bool channelOpen, bool curveOpen)
    {
        // These four widgets follow shouldBeEnabled directly; the rules may close some of them
        // again afterwards.
        for (juce::Component* c : { (juce::Component*) &messageSelector, (juce::Component*) &modeSelector,
                                    (juce::Component*) &numberSelector, (juce::Component*) &rangeSlider })
            c->setEnabled (shouldBeEnabled);

        if (shouldBeEnabled)
        {
            channelSelector.setEnabled (true);
            initialValueSelector.setEnabled (true);
            curveSelector.setEnabled (true);
            return;
        }

        // With no control, the channel and curve open only as the page asks, the initial value
        // stays closed, and the On/Off curve item is reopened.
        channelSelector.setEnabled (channelOpen);
        curveSelector.setEnabled (curveOpen);
        initialValueSelector.setEnabled (false);
        curveSelector.setItemEnabled (onOffItemId, true);
    }

    void ControlEditorPanel::showCurveRange (const CurveRange& range)
    {
        // The curve is read from the selector, not from the record, so a global curve showing in
        // the selector counts.
        const auto curve = curveSelector.getSelectedItemIndex();

        if (curve == curveLinear)
        {
            // On the linear curve the slider shows the control's own range. With no control it
            // closes and shows the full 0 to 127 range.
            if (control >= 0 && control < numControls)
            {
                const auto& record = assignmentTable[control];
                rangeSlider.setEnabled (true);
                showRange (record.getMinimum(), record.getMaximum());
            }
            else
            {
                rangeSlider.setEnabled (false);
                rangeSlider.setMaxValue (maxValue, juce::dontSendNotification, true);
            }
            return;
        }

        // For On/Off, only the maximum moves, to the On/Off value; true lets it push the minimum
        // thumb.
        if (curve == curveOnOff)
            rangeSlider.setMaxValue (range.onOffValue, juce::dontSendNotification, true);
        else if (curves::isUserCurve (curve))
            showRange (range.userMinimum, range.userMaximum);

        // For a non-linear curve, the slider keeps its enabled state only when the curve is global
        // and is closed otherwise.
        if (! range.globalCurve)
            rangeSlider.setEnabled (false);
    }

    void ControlEditorPanel::showFieldMarkers (uint8 mask)
    {
        // A marker shows the sign when any of its bits is in mask. The range marker shows when the
        // minimum or the maximum bit is set.
        const auto show = [mask] (juce::Label& label, uint8 bits)
        {
            label.setText ((mask & bits) != 0 ? notDefaultSign : juce::String(), juce::dontSendNotification);
        };

        show (modeMarker, fieldBits::mode);
        show (channelMarker, fieldBits::channel);
        show (messageMarker, fieldBits::kind);
        show (numberMarker, fieldBits::number);
        show (initialValueMarker, fieldBits::initialValue);
        show (curveMarker, fieldBits::curve);
        show (rangeMarker, fieldBits::minimum | fieldBits::maximum);
    }

    void ControlEditorPanel::showHeard (const juce::String& bytes, int shownMs)
    {
        heardLabel.setText (assignmentsTexts::played (bytes), juce::dontSendNotification);
        // Each message takes a new count, and its timer clears the label only if no newer message
        // came. Example: messages 1 and 2 arrive close together. Timer 1 sees heardCount 2 and
        // leaves the label alone; timer 2 clears it.
        const auto shown = ++heardCount;
        // If the panel is deleted before the delay ends, the SafePointer is null and the timer
        // does nothing.
        juce::Component::SafePointer<ControlEditorPanel> safeThis (this);
        juce::Timer::callAfterDelay (shownMs, [safeThis, shown]
        {
            if (safeThis != nullptr && safeThis->heardCount == shown)
                safeThis->clearHeard();
        });
    }

    void ControlEditorPanel::fillNumberSelector (int kind)
    {
        // The list is cleared without notification, so numberChanged does not run while it is
        // refilled.
        numberSelector.clear (juce::dontSendNotification);
        // Item IDs start at 1, so item index n has ID n + 1.
        numberSelector.addItemList (catalogue::numberItems (kind), 1);

        // Only Note, Control Change and Program Change select a number. Other kinds leave the
        // refilled list with no selection, index -1.
        if (kind == kindNote || kind == kindControlChange || kind == kindProgramChange)
        {
            // With no control, the first item is selected.
            const auto number = control != noControl ? assignmentTable[control].getNumber() : 0;
            numberSelector.setSelectedItemIndex (number, juce::dontSendNotification);
        }
    }

    //==============================================================================
    void ControlEditorPanel::setRangeLimits (int minimum)
    {
        // Only the floor changes; the top stays 127 and the step stays 1.
        rangeSlider.setRange (minimum, maxValue, 1.0);
    }

    void ControlEditorPanel::showRange (int minimum, int maximum)
    {
        // The slider clamps its thumbs to its limits: a control loaded after a Note key
        // (limits from 1) would show, and later save, a minimum of 1 it never had. The rules
        // that run afterwards narrow the limits again where the record allows it.
        if (minimum < rangeSlider.getMinimum())
            setRangeLimits (juce::jmax (0, minimum));
        rangeSlider.setMinAndMaxValues (minimum, maximum, juce::dontSendNotification);
    }

    // The rules work on the fields as they stand and the page shows what they leave.
    assignmentRules::FieldState ControlEditorPanel::readFields() const
    {
        assignmentRules::FieldState s;
        // Callers must make sure that control is an index into the table first; applyRules checks
        // this before calling.
        s.record = assignmentTable[control];
        s.mode = modeSelector.getSelectedItemIndex();
        s.kind = messageSelector.getSelectedItemIndex();
        s.number = numberSelector.getSelectedItemIndex();
        s.initialValue = initialValueSelector.getSelectedItemIndex();
        s.curve = curveSelector.getSelectedItemIndex();
        s.modeEnabled = modeSelector.isEnabled();
        s.channelEnabled = channelSelector.isEnabled();
        s.numberEnabled = numberSelector.isEnabled();
        s.initialValueEnabled = initialValueSelector.isEnabled();
        s.curveEnabled = curveSelector.isEnabled();
        s.rangeEnabled = rangeSlider.isEnabled();
        s.onOffCurveAllowed = curveSelector.isItemEnabled (onOffItemId);
        // The range is stored as the floor and the two thumb values, all as whole numbers.
        s.range = { (int) rangeSlider.getMinimum(), (int) rangeSlider.getMinValue(), (int) rangeSlider.getMaxValue() };
        s.rangeCaption = rangeCaption.getText();
        return s;
    }

    // Only what the rules changed is shown again: a selector keeps a text that no item matches.
    void ControlEditorPanel::showFields (const assignmentRules::FieldState& was, const assignmentRules::FieldState& s)
    {
        // A record is sent through onEdit only when the rules changed it.
        if (s.record != assignmentTable[control])
            changeRecord (control, [&s] (AssignmentRecord& record) { record = s.record; });

        const auto showItem = [] (juce::ComboBox& box, int before, int after)
        {
            if (after != before)
                box.setSelectedItemIndex (after, juce::dontSendNotification);
        };
        showItem (modeSelector, was.mode, s.mode);
        showItem (numberSelector, was.number, s.number);
        showItem (initialValueSelector, was.initialValue, s.initialValue);
        showItem (curveSelector, was.curve, s.curve);

        // Enabled states are always written again, changed or not.
        modeSelector.setEnabled (s.modeEnabled);
        channelSelector.setEnabled (s.channelEnabled);
        numberSelector.setEnabled (s.numberEnabled);
        initialValueSelector.setEnabled (s.initialValueEnabled);
        curveSelector.setEnabled (s.curveEnabled);
        rangeSlider.setEnabled (s.rangeEnabled);
        if (s.onOffCurveAllowed != was.onOffCurveAllowed)
            curveSelector.setItemEnabled (onOffItemId, s.onOffCurveAllowed);

        // The floor is set before the thumbs because the slider clamps them to its limits.
        // Example: lowering the floor from 1 to 0 with a new low of 0 would leave the thumb at 1
        // if the thumbs were set first.
        if (! (s.range == was.range))
        {
            setRangeLimits (s.range.floor);
            rangeSlider.setMinAndMaxValues (s.range.low, s.range.high, juce::dontSendNotification);
        }

        if (s.rangeCaption != was.rangeCaption)
            rangeCaption.setText (s.rangeCaption, juce::dontSendNotification);

        // Without notification, the curve selector's onChange does not fire, so the page is told
        // here that the record changed.
        if (s.curveForcedOffOnOff)
            modified (control);
        if (s.rangeTextStale)
            updateVelocityRangeText();
    }

    void ControlEditorPanel::applyMessageRules()         { applyRules ({ assignmentRules::applyMessageRules }); }
    void ControlEditorPanel::applyInitialValueRules()    { applyRules ({ assignmentRules::applyInitialValueRules }); }
    void ControlEditorPanel::applyModeRange()            { applyRules ({ assignmentRules::applyModeRange }); }

    void ControlEditorPanel::applyRules (std::initializer_list<void (*) (assignmentRules::FieldState&, int)> rules)
    {
        if (control < 0 || control >= numControls)
            return;

        const auto was = readFields();
        // The rules work on a copy so that showFields can compare it with the fields as they were
        // read.
        auto fields = was;
        for (auto* rule : rules)
            rule (fields, control);
        showFields (was, fields);
    }

    void ControlEditorPanel::updateVelocityRangeText()
    {
        // k is the message kind, v the curve index and n the control.
        const auto k = messageSelector.getSelectedItemIndex();
        const auto v = curveSelector.getSelectedItemIndex();
        const auto n = control;

        // A kind this page does not know shows "-" and closes the curve selector.
        if (k < 0 || k > kindPitchDown)
        {
            rangeText.setText ("-", juce::dontSendNotification);
            curveSelector.setEnabled (false);
            return;
        }

        // Kinds other than Note and Control Change have no velocity range, so the slider is
        // closed.
        if (k != kindNote && k != kindControlChange)
        {
            rangeText.setText ("-", juce::dontSendNotification);
            rangeSlider.setEnabled (false);
            return;
        }

        // With no control, the text is left as it was.
        if (n == noControl)
            return;

        const auto& record = assignmentTable[n];
        juce::String text;

        // Example: on the linear curve with minimum 0 and maximum 100, a Note switch shows only
        // "100", and any other control shows "000" and "100". Any other curve outside these cases
        // leaves the text as it was.
        if (curves::isUserCurve (v))
            text = assignmentsTexts::useUserCurvesForRange();
        else if (v == curveLinear && k == kindNote && isSwitch (n))
            text = assignmentsTexts::singleVelocity (threeDigits (record.getMaximum()));
        else if (v == curveLinear)
            text = assignmentsTexts::minMax (threeDigits (record.getMinimum()), threeDigits (record.getMaximum()));
        else if (v == curveOnOff)
            text = assignmentsTexts::useOnOffCurveForRange();
        else
            return;

        rangeText.setText (text, juce::dontSendNotification);
    }
}
