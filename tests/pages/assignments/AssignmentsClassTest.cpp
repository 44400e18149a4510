/*
 * Drives the assignments page over a simulated keyboard link: a test connects, optionally with a
 * firmware version, clicks selectors on the keyboard picture, picks items in the control editor
 * and global options, then pumps messages and checks the page's record table, markers and widgets
 * against what the simulated keyboard received and stored. The fixture's helpers share the page
 * and link set up by LinkFixture, and every action that sends is followed by waitIdle before
 * anything is checked. Record parameters start at 43 (control 5 writes parameter 48), so range
 * (43, 73) lists all 31 records and range (43, 67) the controls 0 to 24.
 */
#include "support/LinkFixture.h"
#include "support/MidiControllerTestAccess.h"
#include "pages/assignments/AssignmentsClass.h"
#include "model/CurveModel.h"
#include "pages/velocity/VelocityCurvesClass.h"

using namespace tovi;
using tovi::test::LinkFixture;

namespace
{
    // Marker text of a control whose edited record differs from what the keyboard confirmed; "o"
    // marks a confirmed record other than the default, and an empty marker the default.
    const juce::String modifiedSign (juce::CharPointer_UTF8 ("\xe2\x80\xa2"));

    // Both ends are included: range (43, 73) gives 31 numbers, 43 first and 73 last.
    std::vector<int> range (int first, int last)
    {
        std::vector<int> v;
        for (int i = first; i <= last; ++i)
            v.push_back (i);
        return v;
    }

    // Fixture whose helpers act as the user would and wait as the page needs; they reach the page
    // through the window content that LinkFixture creates.
    class AssignmentsPageTest : public LinkFixture
    {
    protected:
        AssignmentsClass& page() const      { return *content->getAssignmentsPage(); }

        // The version is set before connecting so the handshake reports it; the received messages
        // are cleared afterwards, so the connection's read-all does not show in receivedReads or
        // receivedWrites.
        void connect (const juce::String& version = "1.6")
        {
            keyboard().setFirmwareVersion (version);
            startConnected();
            simulated->clearReceivedMessages();
        }

        // The field markers in a fixed order: mode, channel, message, number, initial value,
        // curve, range. An "o" in fourth place is the number field.
        std::vector<juce::String> fieldMarkers() const
        {
            auto& p = page();
            return { p.controlEditor.modeMarker.getText(), p.controlEditor.channelMarker.getText(), p.controlEditor.messageMarker.getText(), p.controlEditor.numberMarker.getText(),
                     p.controlEditor.initialValueMarker.getText(), p.controlEditor.curveMarker.getText(), p.controlEditor.rangeMarker.getText() };
        }

        // The marker shown under a control on the keyboard picture.
        juce::String marker (int control) const     { return page().keyboard.getMarker (control).getText(); }

        // A click on the control's selector on the keyboard picture.
        void click (int control)
        {
            // The selector is found by its component ID, "keyButton" followed by the control
            // number.
            auto* selector = dynamic_cast<juce::Button*> (page().keyboard.findChildWithID ("keyButton" + juce::String (control)));
            ASSERT_NE (selector, nullptr);
            const auto before = page().selectedControl;
            selector->triggerClick();
            // A click is delivered through the message loop, so the test pumps until the selection
            // changes; clicking the selected control deselects it, which is also a change.
            ASSERT_TRUE (pumpUntil ([&] { return page().selectedControl != before; }, 2000));
        }

        // The user picks an item of a selector or flips a toggle.
        static void choose (juce::ComboBox& box, int index)     { box.setSelectedItemIndex (index, juce::sendNotificationSync); }
        // A synchronous notification runs the page's handlers before the call returns, so the
        // effects can be checked at once.
        static void flip (juce::Button& b, bool on)             { b.setToggleState (on, juce::sendNotificationSync); }

        void press (juce::Button& b)
        {
            // A press on a disabled button would do nothing; asserting here makes the test fail at
            // the press, naming the button.
            ASSERT_TRUE (b.isEnabled()) << b.getName();
            b.triggerClick();
            // The click is delivered through the message loop, so a short pump lets its handler
            // run.
            pumpFor (20);
        }

        // The link's list done, the pages enabled again and no global-options word waiting to go
        // out.
        bool idle() const       { return listIdle() && pagesEnabled() && ! page().isGlobalWritePending(); }

        // A second wait after a short pump catches a write that starts only after the first idle
        // moment, such as the delayed global-options word.
        void waitIdle()
        {
            ASSERT_TRUE (pumpUntil ([this] { return idle(); }, 8000));
            pumpFor (30);
            ASSERT_TRUE (pumpUntil ([this] { return idle(); }, 8000));
        }

        // Unpacks what the simulated keyboard itself holds for the control, so it shows what a
        // write actually stored rather than what the page shows.
        AssignmentRecord stored (int control) const
        {
            const auto words = keyboard().getParam (params::assignment0 + control);
            return unpackAssignment (words.data());
        }
    };
}

//==============================================================================
TEST_F (AssignmentsPageTest, ConstructionLaysOutTheComponentsWithEmptyIndicators)
{
    // Started without connecting a keyboard, so the page stays as constructed.
    start();
    auto& p = page();

    EXPECT_EQ (p.getName(), "assignmentsClass");
    // Without a keyboard the page is disabled and drawn at about 70 % opacity.
    EXPECT_FALSE (p.isEnabled());
    p.setSize (980, 680);       // the tab gives it less; the button rows follow the height
    EXPECT_NEAR (p.getAlpha(), 0.7f, 0.01f);

    // Component name, bounds in page coordinates, and the text a combo box, label or text button
    // shows; components of other kinds have only their bounds checked.
    struct Place { const char* name; juce::Rectangle<int> bounds; const char* text; };
    const Place places[] {
        { "fullAssign200", { 36, 8, 627, 99 }, "Aftertouch" },
        { "fullAssign209", { 52, 54, 150, 24 }, "Poly. key pressure" },
        { "fullAssign208", { 248, 54, 150, 24 }, "Note velocity" },
        { "fullAssign207", { 455, 45, 187, 40 }, "AT follows Velocity curve" },
        { "fullAssign206", { 709, 75, 160, 25 }, "Enable transpose" },
        { "fullAssign221", { 58, 157, 100, 24 }, "" },
        { "fullAssign222", { 184, 157, 80, 24 }, "1" },
        { "fullAssign223", { 301, 157, 150, 24 }, "None" },
        { "fullAssign224", { 477, 157, 150, 24 }, "" },
        { "fullAssign230", { 788, 157, 100, 24 }, "Linear" },
        { "fullAssign231", { 200, 205, 480, 24 }, "" },
        { "fullAssign228", { 56, 202, 128, 24 }, "Min & Max values" },
        { "fullAssign250", { 324, 188, 348, 24 }, "-" },
        { "fullAssign41", { 59, 279, 24, 16 }, "" },
        { "fullAssign38", { 18, 259, 36, 263 }, "" },
        { "fullAssign39", { 7, 381, 64, 24 }, "" },
        { "fullAssign51", { 117, 616, 168, 24 }, "Reset selected to default" },
        { "fullAssign56", { 813, 616, 64, 24 }, "Paste" },
        { "resetDefaultButton", { 317, 646, 136, 24 }, "Reset all to default" },
        { "readParamsFromTovi", { 501, 646, 136, 24 }, "Read all from Tovi" },
        { "midiChannelSegmentComboBox", { 471, 92, 80, 24 }, "1" },
    };

    // Both panels take the page's whole area, which is what lets their children's bounds be
    // compared as page coordinates.
    EXPECT_EQ (p.globalOptions.getBounds(), p.getLocalBounds());
    EXPECT_EQ (p.controlEditor.getBounds(), p.getLocalBounds());
    for (auto& place : places)
    {
        SCOPED_TRACE (place.name);
        // The panels cover the page, so their children sit at page coordinates.
        juce::Component* found = nullptr;
        // The page and both panels are searched; when a name occurs more than once, the last match
        // is checked.
        for (auto* parent : { (juce::Component*) &p, (juce::Component*) &p.globalOptions, (juce::Component*) &p.controlEditor })
            for (auto* child : parent->getChildren())
                if (child->getName() == place.name)
                    found = child;
        ASSERT_NE (found, nullptr);
        EXPECT_EQ (found->getBounds(), place.bounds);
        // The same bounds converted from the parent into page coordinates; this fails if a panel
        // ever leaves the page's origin.
        EXPECT_EQ (p.getLocalArea (found->getParentComponent(), found->getBounds()), place.bounds);

        if (auto* box = dynamic_cast<juce::ComboBox*> (found))
        {
            EXPECT_EQ (box->getText(), place.text);
        }
        else if (auto* label = dynamic_cast<juce::Label*> (found))
        {
            EXPECT_EQ (label->getText(), place.text);
        }
        else if (auto* b = dynamic_cast<juce::TextButton*> (found))
        {
            EXPECT_EQ (b->getButtonText(), place.text);
        }
    }

    // Selectors lie over their keys on the picture; markers below them.
    const std::tuple<int, juce::Rectangle<int>, juce::Point<int>> keys[] {
        { 0, { 130, 421, 40, 96 }, { 140, 499 } }, { 1, { 162, 257, 20, 159 }, { 161, 392 } },
        { 24, { 850, 264, 40, 253 }, { 859, 499 } }, { 25, { 79, 444, 32, 14 }, { 54, 443 } },
        { 28, { 79, 264, 32, 14 }, { 54, 263 } }, { 30, { 79, 499, 32, 14 }, { 54, 498 } },
    };
    // Each entry is a control number, its selector's bounds on the picture and the top-left of its
    // label.
    for (auto& [n, bounds, at] : keys)
    {
        auto* selector = p.keyboard.findChildWithID ("keyButton" + juce::String (n));
        ASSERT_NE (selector, nullptr) << n;
        EXPECT_EQ (selector->getName(), "fullAssign" + juce::String (n));
        EXPECT_EQ (selector->getBounds(), bounds) << n;
        EXPECT_EQ (p.keyboard.findChildWithID ("label" + juce::String (n))->getPosition(), at) << n;
    }

    // Before any read every record is the factory default, so no control shows a marker.
    for (int n = 0; n < numControls; ++n)
    {
        EXPECT_EQ (page().assignmentTable[n], getDefaultAssignment (n)) << n;
        EXPECT_EQ (marker (n), "") << n;
    }
    EXPECT_EQ (fieldMarkers(), std::vector<juce::String> (7, ""));
    EXPECT_TRUE (p.globalOptions.globalChannelToggle.getToggleState());
    EXPECT_TRUE (p.globalOptions.globalCurveToggle.getToggleState());
    EXPECT_FALSE (p.globalOptions.transposeToggle.getToggleState());
    EXPECT_FALSE (p.saveModifiedButton.isEnabled());
    // Before a keyboard tells its firmware, only the channel of the factory word is known.
    EXPECT_EQ (link().getDeviceState().getConfirmed (params::globalOptions)[0], factoryGlobalOptionsWord (0.0f));
    // With no firmware version known the factory word is 0: no option bits set and the channel
    // bits at 0.
    EXPECT_EQ (factoryGlobalOptionsWord (0.0f), 0u);
}

//==============================================================================
struct GatingCase
{
    // The name prints the case and names the instantiated test.
    const char* name;
    float version;
    // full: the page's complete editor; firstValueOptions: the first-aftertouch selector and the
    // follows-curve toggle.
    bool full, firstValueOptions;
};

// GoogleTest calls PrintTo to show a parameter, so a failure names the case instead of dumping its
// bytes.
void PrintTo (const GatingCase& c, std::ostream* os)    { *os << c.name; }

// The page fixture combined with GoogleTest's parameter access, so each GatingCase runs the same
// body.
class AssignmentsGatingTest : public AssignmentsPageTest, public ::testing::WithParamInterface<GatingCase> {};

TEST_P (AssignmentsGatingTest, FirmwareDecidesWhatShows)
{
    const auto& c = GetParam();
    start();
    // The version is set on the link directly after start-up, and gating is applied again so the
    // page reflects it without a new handshake.
    test::MidiControllerTestAccess::setFirmwareVersion (link(), c.version);
    page().applyFirmwareGating();
    auto& p = page();

    EXPECT_EQ (p.globalOptions.globalCurveToggle.isVisible(), c.full);
    EXPECT_EQ (p.controlEditor.messageSelector.isVisible(), c.full);
    EXPECT_EQ (p.keyboard.getSelector (3).isVisible(), c.full);
    EXPECT_EQ (p.saveModifiedButton.isVisible(), c.full);
    EXPECT_EQ (p.globalOptions.firstAfterTouchCaption.isVisible(), c.full) << "the caption stays with the full page";
    EXPECT_EQ (p.globalOptions.firstAfterTouchSelector.isVisible(), c.firstValueOptions);
    EXPECT_EQ (p.globalOptions.afterTouchFollowsCurveToggle.isVisible(), c.firstValueOptions);

    // The simpler page has its own channel combo box and a note about more assignments later; both
    // vanish with the full editor.
    EXPECT_EQ (p.globalOptions.midiChannelSegmentComboBox.isVisible(), ! c.full);
    EXPECT_EQ (p.globalOptions.midiChannelLabel.isVisible(), ! c.full);
    EXPECT_EQ (p.moreAssignLaterLabel.isVisible(), ! c.full);
    EXPECT_TRUE (p.resetDefaultButton.isVisible());
    EXPECT_TRUE (p.readParamsFromTovi.isVisible());
}

// Below 1.20 the page is simple; from 1.20 it is full, and from 1.30 it also offers the
// first-aftertouch options.
INSTANTIATE_TEST_SUITE_P (Versions, AssignmentsGatingTest,
    ::testing::Values (GatingCase { "v1_10", 1.10f, false, false },
                       GatingCase { "v1_15", 1.15f, false, false },
                       GatingCase { "v1_20", 1.20f, true, false },
                       GatingCase { "v1_25", 1.25f, true, false },
                       GatingCase { "v1_30", 1.30f, true, true }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
TEST_F (AssignmentsPageTest, SelectingAKeyLoadsItsRecord)
{
    connect();
    auto& p = page();

    // Key 0's factory record is a note on channel 1 with note 48, linear curve and range 1 to 127;
    // its mode is fixed, so the selector is disabled.
    click (0);
    EXPECT_EQ (p.selectedControl, 0);
    EXPECT_EQ (p.controlEditor.modeSelector.getText(), "Single");
    EXPECT_FALSE (p.controlEditor.modeSelector.isEnabled());
    EXPECT_EQ (p.controlEditor.messageSelector.getText(), "Note");
    EXPECT_EQ (p.controlEditor.numberSelector.getText(), "Note 48 [ C4 ]");
    EXPECT_EQ (p.controlEditor.channelSelector.getText(), "1");
    EXPECT_EQ (p.controlEditor.curveSelector.getText(), "Linear");
    EXPECT_TRUE (p.controlEditor.rangeSlider.isEnabled());
    EXPECT_EQ (p.controlEditor.rangeSlider.getMinValue(), 1.0);
    EXPECT_EQ (p.controlEditor.rangeSlider.getMaxValue(), 127.0);
    EXPECT_EQ (p.controlEditor.rangeSlider.getMinimum(), 1.0);
    EXPECT_EQ (p.controlEditor.initialValueSelector.getText(), "Min");
    EXPECT_TRUE (p.controlEditor.initialValueSelector.isEnabled());
    EXPECT_EQ (p.controlEditor.rangeCaption.getText(), "Velocity range");
    EXPECT_EQ (p.controlEditor.rangeText.getText(), "Min: 001 - Max: 127");
    // In MIDI, 0x90 is note-on on channel 1 and 0x30 is 48, the key's note; the aftertouch pattern
    // uses 0xA0, polyphonic key pressure, with the same note.
    EXPECT_EQ (p.controlEditor.messagePatternLabel.getText(), "90 30 vv (vv=value)");
    EXPECT_EQ (p.globalOptions.afterTouchPatternLabel.getText(), "A0 30 vv (vv=value)");
    EXPECT_EQ (marker (0), "");
    EXPECT_TRUE (p.keyboard.isTickShown (0)) << "the check picture";
    EXPECT_TRUE (p.copyButton.isEnabled());
    EXPECT_FALSE (p.pasteButton.isEnabled()) << "nothing copied yet";

    // Control 30 is a switch: its mode offers "Switch" first, two message kinds are disabled, and
    // it cannot be copied from, so paste is off too.
    click (30);
    EXPECT_FALSE (p.keyboard.isTickShown (0));
    EXPECT_EQ (p.controlEditor.modeSelector.getText(), "Push");
    EXPECT_EQ (p.controlEditor.modeSelector.getItemText (0), "Switch");
    EXPECT_FALSE (p.controlEditor.messageSelector.isItemEnabled (5));
    EXPECT_FALSE (p.controlEditor.messageSelector.isItemEnabled (6));
    EXPECT_FALSE (p.copyButton.isEnabled());
    EXPECT_FALSE (p.pasteButton.isEnabled());
    EXPECT_EQ (p.controlEditor.numberSelector.getText(), "CC64: Hold Pedal On/Off");

    // A second click on the selected control deselects it: no record is edited, so the message
    // shows "None", reading one control is impossible and the pattern is "-".
    click (30);
    EXPECT_EQ (p.selectedControl, AssignmentsClass::noControl);
    EXPECT_EQ (p.controlEditor.messageSelector.getText(), "None");
    EXPECT_FALSE (p.controlEditor.messageSelector.isEnabled());
    EXPECT_FALSE (p.readSelectedButton.isEnabled());
    EXPECT_EQ (p.controlEditor.messagePatternLabel.getText(), "-");
    // Selection alone only shows a record; the keyboard receives nothing.
    EXPECT_EQ (receivedWrites(), std::vector<int> {}) << "selecting sends nothing";
}

//==============================================================================
// One row per message kind and kind of control: what the rules enable and force.
struct RuleCase
{
    // The name labels the row in test output.
    const char* name;
    // control: which control the row edits; kind: the index picked in the message selector.
    int control, kind;
    // Whether the mode, number, curve, range and initial-value fields are enabled after the pick.
    bool mode, number, curve, slider, initial;
    const char* caption;
    int forcedMode, forcedCurve, minimum, maximum;      // -1: left as it was
    // The range text shown after the pick, "-" where the range does not apply.
    const char* rangeText;
};

// Prints the row by name in GoogleTest output.
void PrintTo (const RuleCase& c, std::ostream* os)      { *os << c.name; }

// Combines the page fixture with GoogleTest's parameter access for the rule rows.
class AssignmentsRulesTest : public AssignmentsPageTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P (AssignmentsRulesTest, MessageRules)
{
    const auto& c = GetParam();
    connect();
    auto& p = page();

    // A record of a kind the page does not offer, with every field away from what the
    // rules force; loading it forces nothing.
    auto start = getDefaultAssignment (c.control);
    // Mode 1, number 20, range 0 to 100 and the linear curve are each set away from what a rule
    // might force, so a forced value differs from where it started.
    start.setKind (7);
    start.setMode (1);
    start.setNumber (20);
    start.setMinimum (0);
    start.setMaximum (100);
    start.setCurve (curves::linearCurve);
    juce::uint32 words[params::maxWords] {};
    packAssignment (start, words);
    // Stored as the keyboard's confirmed words, so selecting the control loads this record instead
    // of the default.
    link().getDeviceState().confirmRead (getAssignmentParam (c.control), words, params::getWordCount (getAssignmentParam (c.control)));

    click (c.control);
    // The rules run on the pick, so what they force appears both in the record and in the
    // selectors.
    choose (p.controlEditor.messageSelector, c.kind);
    const auto& r = page().assignmentTable[c.control];

    EXPECT_EQ (r.getKind(), c.kind);
    EXPECT_EQ (p.controlEditor.modeSelector.isEnabled(), c.mode);
    EXPECT_EQ (p.controlEditor.numberSelector.isEnabled(), c.number);
    EXPECT_EQ (p.controlEditor.curveSelector.isEnabled(), c.curve);
    EXPECT_EQ (p.controlEditor.rangeSlider.isEnabled(), c.slider);
    EXPECT_EQ (p.controlEditor.initialValueSelector.isEnabled(), c.initial);
    // The channel is editable for every kind except None.
    EXPECT_TRUE (p.controlEditor.channelSelector.isEnabled() == (c.kind != kindNone));
    EXPECT_EQ (p.controlEditor.rangeCaption.getText(), c.caption);
    EXPECT_EQ (p.controlEditor.rangeText.getText(), c.rangeText);

    // A field the row gives as -1 is left unchecked, since the rule leaves it as it was.
    if (c.forcedMode >= 0)  { EXPECT_EQ (r.getMode(), c.forcedMode);   EXPECT_EQ (p.controlEditor.modeSelector.getSelectedItemIndex(), c.forcedMode); }
    if (c.forcedCurve >= 0) { EXPECT_EQ (r.getCurve(), c.forcedCurve); EXPECT_EQ (p.controlEditor.curveSelector.getSelectedItemIndex(), c.forcedCurve); }
    if (c.minimum >= 0)     { EXPECT_EQ (r.getMinimum(), c.minimum);   EXPECT_EQ ((int) p.controlEditor.rangeSlider.getMinValue(), c.minimum); }
    if (c.maximum >= 0)     { EXPECT_EQ (r.getMaximum(), c.maximum);   EXPECT_EQ ((int) p.controlEditor.rangeSlider.getMaxValue(), c.maximum); }

    // None and the kinds from pitch up onwards send no number, so the record's number is cleared
    // to 0.
    if (c.kind == kindNone || c.kind >= kindPitchUp)
    {
        EXPECT_EQ (r.getNumber(), 0);
    }
    // The kind changed from 7, so the record now differs from the confirmed one and the control
    // shows the modified marker.
    EXPECT_EQ (marker (c.control), modifiedSign);
    EXPECT_EQ (receivedWrites(), std::vector<int> {}) << "an edit writes nothing";
}

// A Note key forces mode 0 and a minimum of 1 while keeping the maximum of 100; a switch sending a
// note shows a single velocity; program change forces curve 4 and disables the range.
INSTANTIATE_TEST_SUITE_P (Rows, AssignmentsRulesTest, ::testing::Values (
    //         name                       ctl kind mode   number curve  slider initial caption               mode curve min  max  range text
    RuleCase { "key_none",                 3, 0,   false, false, false, false, false, "Min & Max Values",    -1,  -1,   0, 127, "-" },
    RuleCase { "key_note",                 3, 1,   false, true,  true,  true,  true,  "Velocity range",       0,  -1,   1, 100, "Min: 001 - Max: 100" },
    RuleCase { "key_control_change",       3, 2,   true,  true,  true,  true,  true,  "Min & Max Values",     1,  -1,   0, 100, "Min: 000 - Max: 100" },
    RuleCase { "key_program_change",       3, 3,   false, true,  false, false, false, "Min & Max Values",     0,   4,  -1,  -1, "-" },
    RuleCase { "key_pitch_up",             3, 4,   false, false, false, false, false, "Min & Max Values",     1,   4,   0, 127, "-" },
    RuleCase { "modulation_pitch_down",   27, 5,   false, false, false, false, false, "Min & Max Values",     1,   4,   0, 127, "-" },
    RuleCase { "switch_none",             30, 0,   false, false, false, false, false, "Min & Max Values",    -1,  -1,   0, 127, "-" },
    RuleCase { "switch_note",             30, 1,   true,  true,  false, true,  false, "Note velocity",       -1,   4,   0, 100, "Single velocity: 100" },
    RuleCase { "switch_control_change",   28, 2,   true,  true,  false, true,  true,  "Min & Max Values",    -1,   4,   0, 100, "Min: 000 - Max: 100" },
    RuleCase { "switch_program_change",   29, 3,   false, true,  false, false, false, "Min & Max Values",     0,   4,  -1,  -1, "-" }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
TEST_F (AssignmentsPageTest, OnOffCurveIsRefusedForContinuousControllersAndModeKeepsARange)
{
    connect();
    auto& p = page();

    // The modulation button sends Control Change 1, "Continuous".
    click (27);
    // The on/off curve is offered only when the mode is not continuous.
    EXPECT_FALSE (p.controlEditor.curveSelector.isItemEnabled (6));
    flip (p.globalOptions.globalCurveToggle, false);          // the curve of this control only
    // Mode index 0 is not "Continuous", which makes the on/off curve available.
    choose (p.controlEditor.modeSelector, 0);
    EXPECT_TRUE (p.controlEditor.curveSelector.isItemEnabled (6));
    choose (p.controlEditor.curveSelector, curves::onOffCurve);
    EXPECT_EQ (page().assignmentTable[27].getCurve(), curves::onOffCurve);
    // An on/off control has no initial value to choose.
    EXPECT_FALSE (p.controlEditor.initialValueSelector.isEnabled()) << "no initial value on the on/off curve";

    // Back to "Continuous": the curve returns to linear.
    choose (p.controlEditor.modeSelector, 1);
    // Leaving the on/off mode puts the curve back to linear, since the on/off curve is refused in
    // continuous mode.
    EXPECT_EQ (page().assignmentTable[27].getCurve(), curves::linearCurve);
    EXPECT_EQ (p.controlEditor.curveSelector.getText(), "Linear");
    EXPECT_TRUE (p.controlEditor.rangeSlider.isEnabled());

    // Both thumbs on one value is kept while dragging and releasing, and opened up at the
    // next load: the minimum drops to 0, or the maximum rises to 127 when both are 0.
    p.controlEditor.rangeSlider.setMinAndMaxValues (60, 60, juce::sendNotificationSync);
    // A release keeps minimum and maximum equal: 60 and 60.
    p.controlEditor.rangeReleased();
    EXPECT_EQ (page().assignmentTable[27].getMinimum(), 60);
    EXPECT_EQ (page().assignmentTable[27].getMaximum(), 60);
    // Loading the control again opens the range: the minimum drops from 60 to 0 and the maximum
    // stays 60.
    p.loadControl (27);
    EXPECT_EQ (page().assignmentTable[27].getMinimum(), 0);
    EXPECT_EQ (page().assignmentTable[27].getMaximum(), 60);

    p.controlEditor.rangeSlider.setMinAndMaxValues (0, 0, juce::sendNotificationSync);
    // With both thumbs at 0 the minimum cannot drop, so the maximum rises to 127.
    p.loadControl (27);
    EXPECT_EQ (page().assignmentTable[27].getMinimum(), 0);
    EXPECT_EQ (page().assignmentTable[27].getMaximum(), 127);

    // A switch sending a note keeps minimum 0 after a release.
    click (29);
    choose (p.controlEditor.messageSelector, kindNote);
    // For a switch sending a note only the maximum counts as its velocity; after the release the
    // minimum 20 is set back to 0.
    p.controlEditor.rangeSlider.setMinAndMaxValues (20, 90, juce::sendNotificationSync);
    p.controlEditor.rangeReleased();
    EXPECT_EQ (page().assignmentTable[29].getMinimum(), 0);
    EXPECT_EQ (page().assignmentTable[29].getMaximum(), 90);
    // The velocity is shown with three digits, so 90 reads "090".
    EXPECT_EQ (p.controlEditor.rangeText.getText(), "Single velocity: 090");
}

//==============================================================================
TEST_F (AssignmentsPageTest, MarkersFollowEditSaveAndReset)
{
    connect();
    auto& p = page();

    click (5);
    // Number item 70 differs from the factory number, so the control is modified and the number
    // field carries the "o" in fourth place.
    choose (p.controlEditor.numberSelector, 70);
    EXPECT_EQ (marker (5), modifiedSign);
    EXPECT_EQ (fieldMarkers(), (std::vector<juce::String> { "", "", "", "o", "", "", "" }));
    EXPECT_TRUE (p.saveModifiedButton.isEnabled());

    // Another control selected, the edit stays visible and unsaved.
    click (7);
    EXPECT_EQ (marker (5), modifiedSign);
    EXPECT_TRUE (p.saveModifiedButton.isEnabled());
    // Selecting another control writes nothing; edits go out only with Save.
    EXPECT_EQ (receivedWrites(), std::vector<int> {});

    press (p.saveModifiedButton);
    waitIdle();
    // One write, parameter 48 = 43 + 5, control 5's record.
    EXPECT_EQ (receivedWrites(), std::vector<int> { 48 });
    EXPECT_EQ (stored (5).getNumber(), 70);
    // Confirmed and not the default, so the marker changes from modified to "o".
    EXPECT_EQ (marker (5), "o");
    EXPECT_FALSE (p.saveModifiedButton.isEnabled());

    click (5);
    // Cleared after the click so only the reset's writes are checked.
    simulated->clearReceivedMessages();
    press (p.resetSelectedButton);
    waitIdle();
    EXPECT_EQ (receivedWrites(), std::vector<int> { 48 });
    // The reset writes the factory record again, and a default record has an empty marker.
    EXPECT_EQ (stored (5), getDefaultAssignment (5));
    EXPECT_EQ (marker (5), "");
}

TEST_F (AssignmentsPageTest, ResetSelectedWritesOnlyTheSelectedControl)
{
    connect();
    auto& p = page();

    click (4);
    // Control 4 is saved with a non-default number first, so resetting it has something to write.
    choose (p.controlEditor.numberSelector, 11);
    press (p.saveModifiedButton);
    waitIdle();

    // Control 9 is given an unsaved edit before control 4 is selected again.
    click (9);
    choose (p.controlEditor.numberSelector, 10);
    click (4);
    simulated->clearReceivedMessages();
    press (p.resetSelectedButton);
    waitIdle();

    // One write, parameter 47 = 43 + 4: only the selected control, even though control 9 is
    // modified.
    EXPECT_EQ (receivedWrites(), std::vector<int> { 47 });
    EXPECT_EQ (marker (4), "");
    EXPECT_EQ (marker (9), modifiedSign) << "key 9's unsaved edit is neither written nor lost";
    EXPECT_EQ (page().assignmentTable[9].getNumber(), 10);
    // Control 9's record still holds the default on the keyboard, while the page keeps number 10.
    EXPECT_EQ (stored (9), getDefaultAssignment (9));
}

TEST_F (AssignmentsPageTest, SaveStoppedByAFailingCheckWritesNothing)
{
    connect();
    auto& p = page();

    click (3);
    choose (p.controlEditor.numberSelector, 40);
    click (7);
    // Control 7 is made to send Control Change, whose range starts at 0.
    choose (p.controlEditor.messageSelector, kindControlChange);
    p.controlEditor.rangeSlider.setMinAndMaxValues (80, 100, juce::sendNotificationSync);
    auto upsideDown = page().assignmentTable[7];
    upsideDown.setMaximum (64);        // minimum above maximum
    // The record is edited directly, because the slider keeps its own minimum at or below its
    // maximum; markers are refreshed for every control afterwards.
    page().editRecord (7, upsideDown);
    p.refreshModified (AssignmentsClass::allControls);

    press (p.saveModifiedButton);
    pumpFor (50);
    EXPECT_EQ (receivedWrites(), std::vector<int> {});
    // A single warning box with only an OK button, and nothing written: the check runs over all
    // modified controls before any write.
    EXPECT_EQ (recorder->size(), 1);
    EXPECT_TRUE (hasBox ("Tovi Assign Error", "Min value is higher than Max value"));
    EXPECT_EQ (recorder->getBoxes()[0].icon, boxes::Icon::warning);
    EXPECT_FALSE (recorder->getBoxes()[0].okCancel);
    EXPECT_EQ (marker (3), modifiedSign);
    EXPECT_EQ (marker (7), modifiedSign);
    EXPECT_TRUE (p.saveModifiedButton.isEnabled());

    // Mended, both go in one list in control order.
    p.controlEditor.rangeSlider.setMinAndMaxValues (10, 100, juce::sendNotificationSync);
    press (p.saveModifiedButton);
    waitIdle();
    // Parameters 46 = 43 + 3 and 50 = 43 + 7, in ascending control order.
    EXPECT_EQ (receivedWrites(), (std::vector<int> { 46, 50 }));
    EXPECT_EQ (marker (3), "o");
    EXPECT_EQ (marker (7), "o");
}

// Like every page, the assignments page goes back to what the keyboard holds when it refuses
// a write (its box says so).
TEST_F (AssignmentsPageTest, AFailedWriteShowsWhatTheKeyboardHolds)
{
    connect();
    auto& p = page();

    click (10);
    choose (p.controlEditor.numberSelector, 99);
    // The keyboard answers the next write command with status 5, a refusal.
    keyboard().forceStatus (5, sysex::cmdWriteParam);
    press (p.saveModifiedButton);
    waitIdle();

    // The write went out as parameter 53 = 43 + 10, but the keyboard still holds the default.
    EXPECT_EQ (receivedWrites(), std::vector<int> { 53 });
    EXPECT_EQ (stored (10), getDefaultAssignment (10));
    EXPECT_EQ (marker (10), "");
    EXPECT_FALSE (p.saveModifiedButton.isEnabled());
    // The refused edit is dropped: no marker, Save disabled, and the number selector shows the
    // default record's item 58.
    EXPECT_EQ (p.controlEditor.numberSelector.getSelectedItemIndex(), 58);

    // Reading the key shows the same.
    press (p.readSelectedButton);
    // Reading the control back confirms the same default, so nothing changes on the page.
    waitIdle();
    EXPECT_EQ (page().assignmentTable[10], getDefaultAssignment (10));
    EXPECT_EQ (marker (10), "");
    EXPECT_EQ (p.controlEditor.numberSelector.getSelectedItemIndex(), 58);
}

TEST_F (AssignmentsPageTest, HeardMessagesNameTheControlWhoseRecordTheKeyboardConfirmed)
{
    connect();
    auto& p = page();
    const auto noteOf = [] (const AssignmentRecord& r, int note)
    {
        // JUCE numbers MIDI channels from 1 while the record stores them from 0, hence the + 1.
        return juce::MidiMessage::noteOn (r.getChannel() + 1, note, (juce::uint8) 100);
    };

    // Before any read, the keyboard is taken to hold its factory records.
    const auto factory = getDefaultAssignment (10);
    // The identification below relies on control 10 being a note key by default.
    ASSERT_EQ (factory.getKind(), kindNote);
    // Without a read the confirmed record is the factory one, and a heard note is matched against
    // confirmed records.
    EXPECT_EQ (p.deviceWords.getConfirmed (10), factory);
    EXPECT_EQ (p.identifyHeard (noteOf (factory, factory.getNumber())).control, 10);

    // An edit not yet written names nothing new.
    auto edited = factory;
    edited.setNumber (99);
    p.editRecord (10, edited);
    // The edit exists only on the page, so note 99 names no control (-1).
    EXPECT_EQ (p.identifyHeard (noteOf (factory, 99)).control, -1);
    EXPECT_TRUE (p.deviceWords.isModified (10));

    // Once the keyboard holds it, the new note is that control's.
    juce::uint32 words[params::maxWords] {};
    packAssignment (edited, words);
    // The keyboard is given the edited record and it is read back, which makes it confirmed.
    keyboard().setParam (getAssignmentParam (10), { words, words + params::getWordCount (getAssignmentParam (10)) });
    startReadList ({ getAssignmentParam (10) });
    waitIdle();
    EXPECT_EQ (p.deviceWords.getConfirmed (10), edited);
    // The confirmed record now sends note 99, so the heard note names control 10, and the page's
    // edit equals it, so it is not modified.
    EXPECT_EQ (p.identifyHeard (noteOf (factory, 99)).control, 10);
    EXPECT_FALSE (p.deviceWords.isModified (10));
}

TEST_F (AssignmentsPageTest, CancelCopyAndPaste)
{
    connect();
    auto& p = page();

    // Cancel on a control never written restores its default.
    click (3);
    choose (p.controlEditor.numberSelector, 12);
    // The control has never been written, so cancelling falls back to its factory record.
    press (p.cancelButton);
    EXPECT_EQ (page().assignmentTable[3], getDefaultAssignment (3));
    EXPECT_EQ (marker (3), "");

    // Cancel after a save restores what was written.
    choose (p.controlEditor.numberSelector, 20);
    press (p.saveModifiedButton);
    waitIdle();
    // Saved with number 20, then edited to 21 and cancelled: the saved 20 comes back, still marked
    // "o".
    choose (p.controlEditor.numberSelector, 21);
    press (p.cancelButton);
    EXPECT_EQ (page().assignmentTable[3].getNumber(), 20);
    EXPECT_EQ (marker (3), "o");

    // Copy key 3, paste onto key 5: all five bytes, note number included.
    choose (p.controlEditor.initialValueSelector, 1);
    // Initial value item 1, "Max", is set before copying so the paste can be seen to carry it.
    press (p.copyButton);
    click (5);
    EXPECT_TRUE (p.pasteButton.isEnabled());
    press (p.pasteButton);
    // The pasted record equals the copied one in every field.
    EXPECT_EQ (page().assignmentTable[5], page().assignmentTable[3]);
    EXPECT_EQ (marker (5), modifiedSign);
    EXPECT_EQ (p.controlEditor.initialValueSelector.getText(), "Max");
}

//==============================================================================
TEST_F (AssignmentsPageTest, GlobalChannelWithoutSelectionWritesEveryControlThatChanges)
{
    connect();
    auto& p = page();
    // With nothing selected the channel and curve selectors act on all controls at once.
    EXPECT_TRUE (p.controlEditor.channelSelector.isEnabled()) << "editable with nothing selected once a keyboard is connected";
    EXPECT_TRUE (p.controlEditor.curveSelector.isEnabled());

    // Key 9 has an unsaved edit: it takes the channel but waits for "Save".
    click (9);
    choose (p.controlEditor.numberSelector, 10);
    // The second click deselects control 9 while its edit stays unsaved.
    click (9);
    simulated->clearReceivedMessages();

    EXPECT_TRUE (p.controlEditor.channelSelector.isEnabled());
    // Channel item 4 on every control; with nothing selected each changed record is written at
    // once, except control 9, which keeps waiting for Save.
    choose (p.controlEditor.channelSelector, 4);

    std::vector<int> expected;
    for (int n = 0; n < numControls; ++n)
        if (n != 9)
            expected.push_back (params::assignment0 + n);

    waitIdle();
    // One write per control in ascending order, control 9 left out.
    EXPECT_EQ (receivedWrites(), expected);
    for (int n = 0; n < numControls; ++n)
    {
        EXPECT_EQ (page().assignmentTable[n].getChannel(), 4) << n;
        // Channel 4 is not the factory channel, so each written record shows "o"; control 9 stays
        // modified.
        EXPECT_EQ (marker (n), n == 9 ? modifiedSign : "o") << n;
    }
    EXPECT_EQ (stored (30).getChannel(), 4);
    // Control 9's stored record still has channel 0, since its edit was not saved.
    EXPECT_EQ (stored (9).getChannel(), 0);

    // With a control selected, the change stays on the page.
    click (1);
    simulated->clearReceivedMessages();
    // With the global toggle on, the channel still changes on every control (control 20 too), but
    // is not written.
    choose (p.controlEditor.channelSelector, 7);
    EXPECT_EQ (page().assignmentTable[20].getChannel(), 7);
    // Channel index 7 gives note-on status 0x97, and 0x31 is 49, control 1's note.
    EXPECT_EQ (p.controlEditor.messagePatternLabel.getText(), "97 31 vv (vv=value)");
    pumpFor (50);
    EXPECT_EQ (receivedWrites(), std::vector<int> {});
    EXPECT_TRUE (p.saveModifiedButton.isEnabled());

    // Global off: only the selected control.
    flip (p.globalOptions.globalChannelToggle, false);
    choose (p.controlEditor.channelSelector, 2);
    // With the global toggle off only the selected control changes; control 20 keeps 7.
    EXPECT_EQ (page().assignmentTable[1].getChannel(), 2);
    EXPECT_EQ (page().assignmentTable[20].getChannel(), 7);

    click (1);
    // The click deselects, and with the global toggle off the channel selector has nothing to act
    // on.
    EXPECT_FALSE (p.controlEditor.channelSelector.isEnabled()) << "global off and nothing selected";
}

TEST_F (AssignmentsPageTest, GlobalCurveWithAndWithoutSelection)
{
    connect();
    auto& p = page();

    click (9);
    // Curve 1 goes to every key whose default sends a note or a control change; the other controls
    // keep linear, and the velocity page's selector follows.
    choose (p.controlEditor.curveSelector, 1);
    for (int n = 0; n < numControls; ++n)
    {
        const auto kind = getDefaultAssignment (n).getKind();
        const bool changes = n < numKeys && (kind == kindNote || kind == kindControlChange);
        EXPECT_EQ (page().assignmentTable[n].getCurve(), changes ? 1 : curves::linearCurve) << n;
    }
    EXPECT_EQ (content->getVelocityPage()->getCurveSelectorIndex(), 1);
    EXPECT_TRUE (p.saveModifiedButton.isEnabled());
    pumpFor (50);
    // A selected control keeps the curve change on the page until Save.
    EXPECT_EQ (receivedWrites(), std::vector<int> {});

    // Without a selection the keys are written at once.
    press (p.cancelButton);
    // Control 9 is deselected and the remaining curve edits are saved, so the next change starts
    // from a clean state.
    click (9);
    press (p.saveModifiedButton);
    waitIdle();
    simulated->clearReceivedMessages();
    // With nothing selected, curve 2 is written at once to controls 0 to 24, parameters 43 to 67.
    choose (p.controlEditor.curveSelector, 2);
    waitIdle();
    EXPECT_EQ (receivedWrites(), range (43, 67));
    EXPECT_EQ (stored (12).getCurve(), 2);
    // Control 27 lies outside the keys, so its curve stays linear.
    EXPECT_EQ (stored (27).getCurve(), curves::linearCurve);

    flip (p.globalOptions.globalCurveToggle, false);
    choose (p.controlEditor.curveSelector, 3);
    // With the global curve off and nothing selected the selector is disabled, and the pick leaves
    // control 12 at curve 2.
    EXPECT_FALSE (p.controlEditor.curveSelector.isEnabled());
    EXPECT_EQ (page().assignmentTable[12].getCurve(), 2);
}

//==============================================================================
TEST_F (AssignmentsPageTest, TransposeCheckAndGuard)
{
    connect();
    auto& p = page();

    // The toggle writes the options word at once; bit 0x100 is transpose on.
    flip (p.globalOptions.transposeToggle, true);
    waitIdle();
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::globalOptions });
    EXPECT_EQ (keyboard().getParam (params::globalOptions)[0] & 0x100u, 0x100u);
    EXPECT_EQ (p.transposeCaption.getText(), "Transpose");
    EXPECT_TRUE (p.transposePicture.isShown());

    // OCT+ given a note: transpose goes off and is written off, no box.
    simulated->clearReceivedMessages();
    // OCT+ is control 28; giving it a note conflicts with transpose.
    click (28);
    choose (p.controlEditor.messageSelector, kindNote);
    EXPECT_FALSE (p.globalOptions.transposeToggle.getToggleState());
    EXPECT_EQ (p.octaveDisabledLabel.getText(), "x");
    waitIdle();
    // The guard writes the word with transpose cleared by itself, with no box.
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::globalOptions });
    EXPECT_EQ (keyboard().getParam (params::globalOptions)[0] & 0x100u, 0u);
    EXPECT_EQ (p.transposeCaption.getText(), "");
    EXPECT_EQ (recorder->size(), 0);
    EXPECT_EQ (marker (28), modifiedSign) << "the OCT+ edit itself is not written";

    press (p.cancelButton);
    // Cancelling OCT+'s edit removes the conflict, and with it the "x".
    EXPECT_EQ (p.octaveDisabledLabel.getText(), "");

    // SUSTAIN sending Control Change 65: the check refuses transpose.
    click (30);
    // SUSTAIN (control 30) is given number 65 instead of its default.
    choose (p.controlEditor.numberSelector, 65);
    simulated->clearReceivedMessages();
    flip (p.globalOptions.transposeToggle, true);
    pumpFor (50);
    EXPECT_FALSE (p.globalOptions.transposeToggle.getToggleState());
    EXPECT_TRUE (hasBox ("Tovi Info", "Transpose feature cannot be enabled !\n\nTo enable Transpose, SUSTAIN, OCT+ and OCT- buttons "
                                      "must be assigned with their default values"));
    // The refusal is shown as a box; the toggle goes back off and nothing is written.
    EXPECT_EQ (receivedWrites(), std::vector<int> {});
}

//==============================================================================
TEST_F (AssignmentsPageTest, ResetAllWritesTheGlobalWordThenEveryRecord)
{
    // Firmware 1.3 has the full record set, so a reset writes the records as well.
    connect ("1.3");
    auto& p = page();

    click (4);
    choose (p.controlEditor.numberSelector, 5);
    press (p.saveModifiedButton);
    waitIdle();
    // Aftertouch type item 2 is written at once, giving the reset an option to undo.
    choose (p.globalOptions.afterTouchTypeSelector, 2);
    waitIdle();
    simulated->clearReceivedMessages();

    // Replies are held so the page can be checked while the reset's writes are still unanswered.
    keyboard().setHoldingReplies (true);
    press (p.resetDefaultButton);
    EXPECT_EQ (p.selectedControl, AssignmentsClass::noControl);
    EXPECT_EQ (page().assignmentTable[4], getDefaultAssignment (4));
    // The table already shows the default, but until the keyboard confirms it the marker stays
    // modified.
    EXPECT_EQ (marker (4), modifiedSign) << "shown as the default, not yet confirmed";
    keyboard().setHoldingReplies (false);
    keyboard().releaseHeldReplies();
    waitIdle();

    auto expected = range (43, 73);
    expected.insert (expected.begin(), params::globalOptions);
    // The options word goes first, then the 31 records, parameters 43 to 73.
    EXPECT_EQ (receivedWrites(), expected);
    // 1552 is 0x610, the factory options word.
    EXPECT_EQ (link().getDeviceState().getConfirmed (params::globalOptions)[0], 1552u);
    EXPECT_EQ (keyboard().getParam (params::globalOptions)[0], 1552u);
    EXPECT_EQ (stored (4), getDefaultAssignment (4));
    EXPECT_EQ (marker (4), "");
    EXPECT_EQ (p.globalOptions.afterTouchTypeSelector.getText(), "Poly. key pressure");
}

TEST_F (AssignmentsPageTest, ResetAllOnOlderFirmwareWritesOnlyTheGlobalWord)
{
    // Firmware 1.1 lacks the record set, so the reset writes only the options word.
    connect ("1.1");
    press (page().resetDefaultButton);
    waitIdle();
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::globalOptions });
}

TEST_F (AssignmentsPageTest, AFailedGlobalWriteRestoresTheControlsFromTheCachedWord)
{
    connect ("1.3");
    auto& p = page();
    const auto before = link().getDeviceState().getConfirmed (params::globalOptions)[0];

    // The keyboard refuses the next write with status 5.
    keyboard().forceStatus (5, sysex::cmdWriteParam);
    choose (p.globalOptions.afterTouchTypeSelector, 2);
    waitIdle();
    EXPECT_EQ (link().getDeviceState().getConfirmed (params::globalOptions)[0], before);
    // The refused word is not confirmed, and the selector is set again from bits 4 to 7 of the
    // cached word.
    EXPECT_EQ (p.globalOptions.afterTouchTypeSelector.getSelectedItemIndex(), (int) ((before >> 4) & 0x0F));
}

TEST_F (AssignmentsPageTest, ReadAllShowsTheKeyboardsRecordsAndOptions)
{
    keyboard().setFirmwareVersion ("1.3");
    auto custom = getDefaultAssignment (12);
    custom.setKind (kindProgramChange);
    custom.setNumber (5);
    custom.setChannel (9);
    juce::uint32 words[2] {};
    packAssignment (custom, words);
    // The record is placed in the keyboard before connecting, so the connection's read-all loads
    // it.
    keyboard().setParam (params::assignment0 + 12, { words[0], words[1] });
    // 3 sits in the channel bits, 32 = 2 << 4 selects aftertouch type 2, and 512 is the bit the
    // first-aftertouch selector reads as "Note velocity".
    keyboard().setParam (params::globalOptions, { 3 + 32 + 512 });
    startConnected();
    auto& p = page();

    EXPECT_EQ (page().assignmentTable[12], custom);
    // The read record is confirmed and not the default, so it shows "o" without a write.
    EXPECT_EQ (marker (12), "o");
    EXPECT_EQ (p.globalOptions.afterTouchTypeSelector.getText(), "Channel pressure");
    EXPECT_EQ (p.globalOptions.firstAfterTouchSelector.getText(), "Note velocity");
    EXPECT_FALSE (p.globalOptions.afterTouchFollowsCurveToggle.getToggleState());
    EXPECT_EQ (p.globalOptions.midiChannelSegmentComboBox.getSelectedItemIndex(), 3);
    EXPECT_EQ (link().getDeviceState().getConfirmed (params::globalOptions)[0], 3u + 32u + 512u);

    click (12);
    // 0xC0 + 9 is program change on channel index 9, and 05 the program; 0xD9 is channel pressure
    // on the same channel.
    EXPECT_EQ (p.controlEditor.messagePatternLabel.getText(), "C9 05");
    EXPECT_EQ (p.globalOptions.afterTouchPatternLabel.getText(), "D9 vv (vv=value)");
    EXPECT_EQ (marker (12), "o");

    // Read all from the page: a list of 32 and the 31 records, and nothing written.
    simulated->clearReceivedMessages();
    press (p.readParamsFromTovi);
    waitIdle();
    auto expected = range (43, 73);
    expected.insert (expected.begin(), params::globalOptions);
    // Parameter 32, the options word, is read first, then records 43 to 73.
    EXPECT_EQ (receivedReads(), expected);
    EXPECT_EQ (receivedWrites(), std::vector<int> {});
}

TEST_F (AssignmentsPageTest, AssignmentsResetReplyReadsEverythingBackOrReportsTheError)
{
    connect();
    auto& p = page();

    {
        const juce::MessageManagerLock lock;
        // A nonzero status reports its error and reads nothing; the call runs with the message
        // thread locked.
        p.assignmentsResetDone (3);
    }
    EXPECT_TRUE (hasBox ("Tovi Error", MidiController::errorText (3)));
    EXPECT_EQ (receivedReads(), std::vector<int> {});

    click (6);
    flip (p.globalOptions.globalChannelToggle, false);
    {
        const juce::MessageManagerLock lock;
        // Status 0 deselects, turns the global channel toggle back on and reads everything back.
        p.assignmentsResetDone (0);
    }
    EXPECT_EQ (p.selectedControl, AssignmentsClass::noControl);
    EXPECT_TRUE (p.globalOptions.globalChannelToggle.getToggleState());
    waitIdle();
    auto expected = range (43, 73);
    expected.insert (expected.begin(), params::globalOptions);
    EXPECT_EQ (receivedReads(), expected);
}

TEST_F (AssignmentsPageTest, TheRangeSliderShowsTheChosenCurvesRange)
{
    connect();
    auto& p = page();
    auto& slider = p.controlEditor.rangeSlider;

    // User curve 4 as the keyboard holds it, read by the velocity page: outputs 12..99.
    std::vector<juce::uint8> points (curves::numPoints);
    for (int i = 0; i < curves::numPoints; ++i)
        points[(size_t) i] = (juce::uint8) (12 + i * 87 / 127);
    std::vector<juce::uint32> words (curves::numWords);
    params::packCurveRow (points.data(), words.data());
    keyboard().setParam (params::userCurve4, words);
    // Only the velocity page reads the curve here; the range comes from the device state they
    // share.
    startReadList ({ params::userCurve4 });
    waitIdle();

    // Item 3 is user curve 4, set without notifying, then the range is shown for it on demand.
    p.controlEditor.curveSelector.setSelectedItemIndex (3, juce::dontSendNotification);
    p.showCurveRange();
    EXPECT_EQ (slider.getMinValue(), 12.0);
    EXPECT_EQ (slider.getMaxValue(), 99.0);

    { const juce::uint32 ninety = 90; link().getDeviceState().edit (params::onOffCurveValue, &ninety, 1); }
    // The on/off curve's maximum is the on/off value edited into the device state, here 90.
    p.controlEditor.curveSelector.setSelectedItemIndex (curves::onOffCurve, juce::dontSendNotification);
    p.showCurveRange();
    EXPECT_EQ (slider.getMaxValue(), 90.0);

    p.globalOptions.globalCurveToggle.setToggleState (false, juce::dontSendNotification);
    p.showCurveRange();
    // Global curves off with nothing selected leaves no control to show a range for.
    EXPECT_FALSE (slider.isEnabled());

    p.controlEditor.curveSelector.setSelectedItemIndex (curves::linearCurve, juce::dontSendNotification);
    p.showCurveRange();
    EXPECT_FALSE (slider.isEnabled()) << "no control selected";
    // The linear curve's range tops out at 127, shown even while the slider is disabled.
    EXPECT_EQ (slider.getMaxValue(), 127.0);
}

TEST_F (AssignmentsPageTest, ACurveChosenOnTheVelocityPageLeavesUnsavedEditsUnwritten)
{
    connect();
    auto& p = page();

    click (9);
    choose (p.controlEditor.numberSelector, 10);
    // Control 9 is deselected with its number edit unsaved.
    click (9);
    simulated->clearReceivedMessages();

    auto& velocity = *content->getVelocityPage();
    // A curve picked on the velocity page flows to the assignment records as a global curve
    // change.
    velocity.curveIndexSegment.setSelectedItemIndex (2, juce::sendNotificationSync);
    waitIdle();

    auto expected = range (43, 67);
    expected.erase (std::find (expected.begin(), expected.end(), 52));
    // Keys 0 to 24 are written except parameter 52 = 43 + 9, control 9, which waits for Save.
    EXPECT_EQ (receivedWrites(), expected);
    EXPECT_EQ (page().assignmentTable[9].getCurve(), 2);
    EXPECT_EQ (page().assignmentTable[9].getNumber(), 10);
    EXPECT_EQ (marker (9), modifiedSign);
    EXPECT_EQ (stored (9), getDefaultAssignment (9));
    // Item 2 is "User 3", matching item 3 as user curve 4.
    EXPECT_EQ (p.controlEditor.curveSelector.getText(), "User 3");
}

TEST_F (AssignmentsPageTest, TheGuardWaitsForTheReadAllBeforeItWritesTransposeOff)
{
    // The keyboard holds transpose on while OCT+ sends a note.
    auto octaveUp = getDefaultAssignment (octaveUpButton);
    octaveUp.setKind (kindNote);
    juce::uint32 words[2] {};
    packAssignment (octaveUp, words);
    keyboard().setParam (params::assignment0 + octaveUpButton, { words[0], words[1] });
    // 256 is the transpose bit; 16 = 1 << 4 sets aftertouch type 1.
    keyboard().setParam (params::globalOptions, { 16 + 256 });

    startConnected();
    waitIdle();

    EXPECT_FALSE (page().globalOptions.transposeToggle.getToggleState());
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::globalOptions });
    // The guard found OCT+ sending a note and wrote the word with transpose cleared.
    EXPECT_EQ (keyboard().getParam (params::globalOptions)[0] & 0x100u, 0u);

    // The whole read-all went out first, in one piece.
    const auto commands = receivedCommands();
    const auto firstWrite = std::find (commands.begin(), commands.end(), (int) sysex::cmdWriteParam);
    // All 73 reads come before the first write, so the guard judged every record that was read.
    EXPECT_EQ (std::count (commands.begin(), firstWrite, (int) sysex::cmdReadParam), 73);
    // The read-all ends with the on/off curve value.
    EXPECT_EQ (receivedReads().back(), params::onOffCurveValue);
}

//==============================================================================
// The range slider limits Note keys to 1-127. A control with a minimum of 0 selected after one
// shows its 0, selecting changes nothing, and a drag of the maximum thumb alone changes only the
// maximum: saving writes the record with its minimum 0.
TEST_F (AssignmentsPageTest, ARangeDragAfterANoteKeyChangesOnlyTheMaximum)
{
    connect();
    auto& p = page();
    auto& slider = p.controlEditor.rangeSlider;

    // Both are controls whose range starts at 0, unlike a Note key's 1.
    for (int control : { modulationButton, sustainButton })
    {
        SCOPED_TRACE (control);
        simulated->clearReceivedMessages();
        // Note key 0 is selected first, so the slider is left with its 1 to 127 limits.
        click (0);
        click (control);
        EXPECT_EQ (slider.getMinValue(), 0.0);
        EXPECT_EQ (p.controlEditor.rangeText.getText(), "Min: 000 - Max: 127");
        // Selecting after a Note key changes no record.
        EXPECT_EQ (marker (control), "");

        const auto y = slider.getHeight() / 2;
        const juce::Point<int> from { (int) slider.getPositionOfValue (127.0), y };
        const juce::Point<int> to { (int) slider.getPositionOfValue (100.0), y };
        // Synthetic mouse events drag the maximum thumb from 127 towards 100 without touching the
        // minimum thumb.
        slider.mouseDown (mouseEvent (slider, from, from));
        slider.mouseDrag (mouseEvent (slider, to, from));
        slider.mouseUp (mouseEvent (slider, to, from));
        // The record's maximum follows the slider, and the drag really moved it.
        ASSERT_EQ (page().assignmentTable[control].getMaximum(), (int) slider.getMaxValue());
        ASSERT_LT (slider.getMaxValue(), 127.0);

        press (p.saveModifiedButton);
        waitIdle();
        EXPECT_EQ (stored (control).getMinimum(), 0);
        EXPECT_EQ (stored (control).getMaximum(), (int) slider.getMaxValue());
        // The control's own record is the first write.
        EXPECT_EQ (receivedWrites().front(), params::assignment0 + control);
    }
}

// Parameter 32 is read before the records. A keyboard with transpose on, plugged in after one
// whose SUSTAIN was not the default, keeps transpose: the guard judges this keyboard's records.
TEST_F (AssignmentsPageTest, TheGuardIgnoresThePreviousKeyboardsRecords)
{
    auto sustain = getDefaultAssignment (sustainButton);
    // The first keyboard's SUSTAIN sends number 65, which keeps transpose off.
    sustain.setNumber (65);
    juce::uint32 words[2] {};
    packAssignment (sustain, words);
    keyboard().setParam (params::assignment0 + sustainButton, { words[0], words[1] });
    connect();
    ASSERT_FALSE (page().globalOptions.transposeToggle.getToggleState());

    // The keyboard is unplugged and the page waits until the link reports it gone.
    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([this] { return ! link().isConnectedNormal(); }));
    packAssignment (getDefaultAssignment (sustainButton), words);
    keyboard().setParam (params::assignment0 + sustainButton, { words[0], words[1] });
    keyboard().setParam (params::globalOptions, { 16 + 256 });
    // A different serial number makes the plugged-in keyboard a new one.
    keyboard().setSerial (1, 2, 3);
    simulated->clearReceivedMessages();
    keyboard().plugIn();

    // Reconnecting runs the full read-all of 73 parameters.
    ASSERT_TRUE (pumpUntil ([this] { return receivedReads().size() == 73; }, 8000));
    waitIdle();
    EXPECT_EQ (receivedWrites(), std::vector<int> {});
    EXPECT_TRUE (page().globalOptions.transposeToggle.getToggleState());
    // No guard write: transpose stays on and the word is unchanged.
    EXPECT_EQ (keyboard().getParam (params::globalOptions)[0], 16u + 256u);
}

// An aftertouch type the selector does not offer shows nothing and is written back as the
// keyboard holds it, until the user picks a type.
TEST_F (AssignmentsPageTest, AnAfterTouchTypeTheSelectorLacksIsKeptOnWrite)
{
    // Aftertouch type 3, which the selector does not offer.
    keyboard().setParam (params::globalOptions, { 3u << 4 });
    connect();
    auto& p = page();
    EXPECT_EQ (p.globalOptions.afterTouchTypeSelector.getSelectedItemIndex(), -1);

    flip (p.globalOptions.transposeToggle, true);
    waitIdle();
    EXPECT_EQ (receivedWrites(), std::vector<int> { params::globalOptions });
    // Transpose is added while type 3 is kept in bits 4 to 7.
    EXPECT_EQ (keyboard().getParam (params::globalOptions)[0], (3u << 4) | 0x100u);

    choose (p.globalOptions.afterTouchTypeSelector, 2);
    waitIdle();
    // Once a type is picked it replaces 3 in the word.
    EXPECT_EQ (keyboard().getParam (params::globalOptions)[0], (2u << 4) | 0x100u);
}

//==============================================================================
// What the page will write is in the device state's edited words from the moment of the
// change, before anything is sent: a record edit (sent only by "Save"), an option (sent at
// once), the transpose guard's delayed word, and parameter 33 that the global curve decides.
TEST_F (AssignmentsPageTest, EveryEditIsInTheDeviceStateBeforeItIsWritten)
{
    connect();
    auto& p = page();
    auto& state = link().getDeviceState();
    // The first word of a parameter as edited on the page, and as last confirmed by the keyboard.
    const auto edited = [&state] (int index) { return state.getEdited (index)[0]; };
    const auto confirmed = [&state] (int index) { return state.getConfirmed (index)[0]; };

    click (5);
    choose (p.controlEditor.numberSelector, 70);
    auto expected = getDefaultAssignment (5);
    expected.setNumber (70);
    EXPECT_EQ (unpackAssignment (state.getEdited (params::assignment0 + 5)), expected);
    EXPECT_TRUE (state.isModified (params::assignment0 + 5));
    // The edit is in the device state at once, while the confirmed record stays the default.
    EXPECT_EQ (unpackAssignment (state.getConfirmed (params::assignment0 + 5)), getDefaultAssignment (5));

    // The keyboard holds its answer back: the option is edited, not yet confirmed.
    keyboard().setHoldingReplies (true);
    flip (p.globalOptions.transposeToggle, true);
    EXPECT_EQ (edited (params::globalOptions), 0x710u);
    // The edited word is 0x710, the confirmed 0x610 plus the transpose bit 0x100.
    EXPECT_EQ (confirmed (params::globalOptions), 0x610u);
    keyboard().setHoldingReplies (false);
    keyboard().releaseHeldReplies();
    waitIdle();
    // After the reply the confirmed word catches up with the edited one.
    EXPECT_EQ (confirmed (params::globalOptions), 0x710u);

    // The guard switches transpose off at once; the word waits for the link, already edited.
    click (28);
    simulated->clearReceivedMessages();
    choose (p.controlEditor.messageSelector, kindNote);
    // OCT+ given a note makes the guard clear transpose; the word is edited to 0x610 at once but
    // its write is still pending.
    EXPECT_TRUE (p.isGlobalWritePending());
    EXPECT_EQ (edited (params::globalOptions), 0x610u);
    EXPECT_EQ (receivedWrites(), std::vector<int> {});
    waitIdle();
    // The pending word goes out once the link is idle, carrying 0x610.
    EXPECT_EQ (receivedWriteValues(), (std::vector<test::Write> { { params::globalOptions, 0x610u } }));

    // The channel shown goes into the word's channel bits; the global curve into parameter 33.
    choose (p.controlEditor.channelSelector, 6);
    // Channel 6 replaces the channel bits: 0x610 becomes 0x616.
    EXPECT_EQ (edited (params::globalOptions), 0x616u);
    choose (p.controlEditor.curveSelector, 2);
    EXPECT_EQ (edited (params::velocityCurveIndex), 2u);
    flip (p.globalOptions.globalCurveToggle, false);
    // With global curves off the curve index becomes 255.
    EXPECT_EQ (edited (params::velocityCurveIndex), 255u);

    // "Reset all" edits every record and the word back to the factory state before its writes.
    waitIdle();
    keyboard().setHoldingReplies (true);
    press (p.resetDefaultButton);
    // The reset edits the options word back to 0x610 and every record to its default before any
    // reply arrives.
    EXPECT_EQ (edited (params::globalOptions), 0x610u);
    EXPECT_EQ (unpackAssignment (state.getEdited (params::assignment0 + 5)), getDefaultAssignment (5));
    EXPECT_EQ (unpackAssignment (state.getEdited (params::assignment0 + 28)), getDefaultAssignment (28));
    EXPECT_EQ (edited (params::velocityCurveIndex), (juce::uint32) curves::linearCurve) << "global curves on again, linear";
    keyboard().setHoldingReplies (false);
    keyboard().releaseHeldReplies();
    waitIdle();
}

// Whoever changes the device state (a read, an undo, a refused write, a test), the page shows
// the edited words: the selected control's fields, the markers, and the options.
TEST_F (AssignmentsPageTest, ChangesOfTheDeviceStateFromOutsideShowOnThePage)
{
    connect();
    auto& p = page();
    auto& state = link().getDeviceState();
    click (5);

    auto record = getDefaultAssignment (5);
    // A record edited into the device state from outside the page.
    record.setKind (kindControlChange);
    record.setNumber (7);
    juce::uint32 words[params::maxWords] {};
    packAssignment (record, words);
    state.edit (params::assignment0 + 5, words, 2);
    EXPECT_EQ (p.assignmentTable[5].getKind(), kindControlChange);
    EXPECT_EQ (p.assignmentTable[5].getNumber(), 7);
    EXPECT_EQ (p.controlEditor.messageSelector.getText(), "Control Change");
    EXPECT_EQ (p.controlEditor.numberSelector.getSelectedItemIndex(), 7);
    // The page shows the new record in the selected control's fields and marks it modified.
    EXPECT_EQ (marker (5), modifiedSign);
    EXPECT_TRUE (p.saveModifiedButton.isEnabled());

    // Confirmed as the keyboard's (as the rules left it): no longer modified, and not the default.
    packAssignment (p.assignmentTable[5], words);
    state.confirmRead (params::assignment0 + 5, words, 2);
    EXPECT_EQ (marker (5), "o");
    // Confirmed as equal to the edit, so the marker changes to "o" and Save turns off.
    EXPECT_FALSE (p.saveModifiedButton.isEnabled());

    // A control not selected: its marker only, and the octave sign for OCT+.
    auto octaveUp = getDefaultAssignment (octaveUpButton);
    octaveUp.setKind (kindNote);
    packAssignment (octaveUp, words);
    state.edit (params::assignment0 + octaveUpButton, words, 2);
    // An unselected control gets only its marker, and OCT+ sending a note shows the "x".
    EXPECT_EQ (marker (octaveUpButton), modifiedSign);
    EXPECT_EQ (p.octaveDisabledLabel.getText(), "x");
    EXPECT_EQ (p.controlEditor.messageSelector.getText(), "Control Change") << "the selected control's fields stay";

    // The options word, confirmed or edited.
    const juce::uint32 word = 0x100u | (2u << 4);
    // The transpose bit with aftertouch type 2, confirmed; bit 0x200 is clear, so the first
    // aftertouch shows "Zero".
    state.confirmRead (params::globalOptions, &word, 1);
    EXPECT_EQ (p.globalOptions.afterTouchTypeSelector.getText(), "Channel pressure");
    EXPECT_TRUE (p.globalOptions.transposeToggle.getToggleState());
    EXPECT_EQ (p.transposeCaption.getText(), "Transpose");
    EXPECT_EQ (p.globalOptions.firstAfterTouchSelector.getText(), "Zero");

    const juce::uint32 none = 0x600u;
    // Type 0 is "None", which disables the first-aftertouch selector; the transpose bit is clear.
    state.edit (params::globalOptions, &none, 1);
    EXPECT_EQ (p.globalOptions.afterTouchTypeSelector.getText(), "None");
    EXPECT_FALSE (p.globalOptions.firstAfterTouchSelector.isEnabled());
    EXPECT_FALSE (p.globalOptions.transposeToggle.getToggleState());
    EXPECT_EQ (receivedWrites(), std::vector<int> {}) << "showing sends nothing";
}

// A record goes out as it packs, whatever else the keyboard's second word held: the bits above
// its byte are not kept, and the control is not taken as modified for them.
TEST_F (AssignmentsPageTest, ARecordReadWithStrayBitsIsWrittenAsItPacks)
{
    juce::uint32 words[params::maxWords] {};
    packAssignment (getDefaultAssignment (3), words);
    // The second word keeps its packed value, with other bits set above it.
    keyboard().setParam (params::assignment0 + 3, { words[0], 0xABCDEF00u | words[1] });
    connect();

    EXPECT_EQ (page().assignmentTable[3], getDefaultAssignment (3));
    EXPECT_EQ (marker (3), "");
    // The stray bits do not make the record differ from the default.
    EXPECT_FALSE (page().deviceWords.isModified (3));

    const auto* edited = link().getDeviceState().getEdited (params::assignment0 + 3);
    EXPECT_EQ (edited[0], words[0]);
    // The edited words equal the packed ones, so the stray bits are gone from what a save would
    // write.
    EXPECT_EQ (edited[1], words[1]);
}
