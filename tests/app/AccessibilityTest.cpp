#include "support/LinkFixture.h"
#include "app/KeyboardNavigation.h"
#include "app/FocusRing.h"
#include "pages/KeyboardAccess.h"
#include "pages/KeyboardPicture.h"
#include "pages/assignments/AssignmentsClass.h"
#include "pages/info/ToviClass.h"
#include "pages/sensitivity/SensitivityClass.h"
#include "pages/timings/TimingClass.h"
#include "pages/velocity/VelocityCurvesClass.h"

#include <iostream>
#include <map>

using namespace tovi;
using tovi::test::LinkFixture;

namespace
{
    using Role = juce::AccessibilityRole;

    // The role a screen reader must hear for a control, or nothing for what is not a control.
    std::optional<Role> expectedRole (juce::Component& c)
    {
        if (dynamic_cast<juce::TabBarButton*> (&c) != nullptr)
            return std::nullopt;                        // JUCE's own tabs, switched with Ctrl+Tab
        if (dynamic_cast<juce::Slider*> (&c) != nullptr || dynamic_cast<CurveDrawComponent*> (&c) != nullptr
            || dynamic_cast<OnOffCurveDragComponent*> (&c) != nullptr)
            return Role::slider;
        if (dynamic_cast<juce::ComboBox*> (&c) != nullptr)
            return Role::comboBox;
        if (dynamic_cast<juce::HyperlinkButton*> (&c) != nullptr)
            return Role::hyperlink;
        if (dynamic_cast<juce::ToggleButton*> (&c) != nullptr
            || (dynamic_cast<juce::Button*> (&c) != nullptr && dynamic_cast<KeyboardPicture*> (c.getParentComponent()) != nullptr))
            return Role::toggleButton;
        if (dynamic_cast<juce::Button*> (&c) != nullptr)
            return Role::button;
        return std::nullopt;
    }

    // Every handler a screen reader reaches from the window content, by its component.
    void walk (juce::AccessibilityHandler& handler, std::map<juce::Component*, juce::AccessibilityHandler*>& found)
    {
        for (auto* child : handler.getChildren())
        {
            found[&child->getComponent()] = child;
            walk (*child, found);
        }
    }

    class AccessibilityTest : public LinkFixture
    {
    protected:
        std::map<juce::Component*, juce::AccessibilityHandler*> reachable()
        {
            std::map<juce::Component*, juce::AccessibilityHandler*> found;
            if (auto* root = content->getAccessibilityHandler())
                walk (*root, found);
            return found;
        }

        // A part of the keyboard picture counts as reachable with Tab when the picture is.
        bool reachableWithTab (juce::Component& c)
        {
            const auto stops = access::focusStops (*content);
            const auto inStops = [&] (juce::Component* x) { return std::find (stops.begin(), stops.end(), x) != stops.end(); };
            if (auto* picture = dynamic_cast<KeyboardPicture*> (c.getParentComponent()))
                return inStops (picture->getFocusStop());
            return inStops (&c);
        }

        void say (const char* what, juce::Component& c)
        {
            const auto text = access::spokenText (c);
            std::cout << "[screen reader] " << what << ": \"" << text << "\"" << std::endl;
            RecordProperty (what, text.toStdString());
        }
    };
}

// On every page each visible, enabled control has a handler a screen reader reaches, with
// a title, its role and its tooltip as help, and Tab reaches it. A few controls per page
// are named here with what they must say.
TEST_F (AccessibilityTest, EveryControlOfEveryPageHasATitleARoleAndATabStop)
{
    startConnected();
    content->addToDesktop (0);      // JUCE gives a handler only to a component in a window, on the shown page
    content->getSensitivityPage()->keyboard.getSelector (0).onClick();     // shows the gain slider
    content->undoButton.setEnabled (true);
    content->getAssignmentsPage()->keyboard.getSelector (0).onClick();    // the control editor's selectors
    ASSERT_TRUE (pumpUntil ([this] { return content->getSensitivityPage()->gainSlider.isVisible(); }));

    struct Named { int page; std::function<juce::Component&()> control; Role role; juce::String title; };
    const Named named[] {
        { 0, [this]() -> juce::Component& { return content->getInfoPage()->saveSetupButton; }, Role::button, "Save setup..." },
        { 0, [this]() -> juce::Component& { return content->undoButton; }, Role::button, "Undo" },
        { 0, [this]() -> juce::Component& { return content->helpLink; }, Role::hyperlink, "Online Help" },
        { 0, [this]() -> juce::Component& { return content->getInfoPage()->sizeSelector; }, Role::comboBox, "Size" },
        { 1, [this]() -> juce::Component& { return content->getVelocityPage()->curveIndexSegment; }, Role::comboBox, "Curve to edit" },
        { 1, [this]() -> juce::Component& { return content->getVelocityPage()->curveDraw; }, Role::slider, "Velocity curve, Linear curve" },
        { 2, [this]() -> juce::Component& { return content->getAssignmentsPage()->controlEditor.channelSelector; }, Role::comboBox, "MIDI Channel" },
        { 2, [this]() -> juce::Component& { return content->getAssignmentsPage()->globalCurveToggle; }, Role::toggleButton, "Global velocity curves" },
        { 2, [this]() -> juce::Component& { return content->getAssignmentsPage()->keyboard.getSelector (30); }, Role::toggleButton, "Button SUSTAIN" },
        { 3, [this]() -> juce::Component& { return content->getSensitivityPage()->gainSlider; }, Role::slider, "Selected key(s) gain" },
        { 3, [this]() -> juce::Component& { return content->getSensitivityPage()->filterTypeCombo; }, Role::comboBox, "ADC Filter type" },
        { 3, [this]() -> juce::Component& { return content->getSensitivityPage()->keyboard.getSelector (24); }, Role::toggleButton, "Key C3" },
        { 4, [this]() -> juce::Component& { return content->getTimingPage()->sliders[0]; }, Role::slider, "" },
    };

    for (int page = 0; page < content->tabs.getNumTabs(); ++page)
    {
        SCOPED_TRACE (content->tabs.getTabNames()[page]);
        content->tabs.setCurrentTabIndex (page);
        const auto found = reachable();

        int controls = 0;
        for (auto [component, handler] : found)
        {
            const auto role = expectedRole (*component);
            if (! role.has_value() || ! component->isEnabled())
                continue;

            ++controls;
            SCOPED_TRACE (component->getName() + " " + component->getComponentID());
            EXPECT_EQ (handler->getRole(), *role);
            EXPECT_TRUE (handler->getTitle().trim().isNotEmpty());
            if (auto* tip = dynamic_cast<juce::SettableTooltipClient*> (component); tip != nullptr && tip->getTooltip().isNotEmpty())
            {
                EXPECT_EQ (handler->getHelp(), tip->getTooltip());
            }
            EXPECT_TRUE (reachableWithTab (*component));
        }
        EXPECT_GT (controls, 4);

        for (const auto& n : named)
        {
            if (n.page != page)
                continue;

            auto& c = n.control();
            SCOPED_TRACE (c.getName());
            ASSERT_EQ (found.count (&c), 1u);
            EXPECT_EQ (found.at (&c)->getRole(), n.role);
            EXPECT_EQ (found.at (&c)->getTitle(), n.title.isNotEmpty() ? n.title : c.getTitle());
        }
    }

    EXPECT_EQ (content->getTimingPage()->sliders[0].getTitle(), content->getTimingPage()->captions[0].getText());
}

// What a screen reader says for a timing slider, a key and a curve point, and how it follows
// an edit made with the keyboard.
TEST_F (AccessibilityTest, ValueTextsFollowEdits)
{
    startConnected();
    content->addToDesktop (0);      // JUCE gives a handler only to a component in a window, on the shown page

    content->tabs.setCurrentTabIndex (4);
    auto& timings = *content->getTimingPage();
    auto* interval = &timings.sliders[0];
    interval->setValue (59, juce::sendNotificationSync);
    ASSERT_TRUE (interval->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (access::spokenText (*interval), "Note interval time, 60 ms");
    say ("timing slider", *interval);

    content->tabs.setCurrentTabIndex (3);
    auto& sensitivity = *content->getSensitivityPage();
    auto& key = sensitivity.keyboard.getSelector (24);
    EXPECT_EQ (access::spokenText (key), "Key C3, gain 100 %");
    key.onClick();
    EXPECT_EQ (access::spokenText (key), "Key C3, selected, gain 100 %");
    say ("key", key);

    content->tabs.setCurrentTabIndex (1);
    auto& velocity = *content->getVelocityPage();
    velocity.selectCurveSilently (1);
    auto& curve = velocity.curveDraw;
    curve.keyPressed (juce::KeyPress (juce::KeyPress::homeKey));
    for (int i = 0; i < 63; ++i)
        curve.keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    const auto before = curve.getChosenOutput();
    curve.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (access::spokenText (curve), "Velocity curve 2, point 64 of 128, output " + juce::String (before + 1));
    say ("curve point", curve);
}

// Ctrl+Tab and Ctrl+Shift+Tab switch pages, wrapping, and the new page's name is announced;
// a status line's new text is announced; Tab shows the focus ring, a mouse press hides it.
TEST_F (AccessibilityTest, CtrlTabSwitchesPagesAndChangesAreAnnounced)
{
    startConnected();
    content->addToDesktop (0);      // JUCE gives a handler only to a component in a window, on the shown page
    // What would be said, recorded instead of said, until the test ends.
    std::vector<juce::String> said;
    struct Recording
    {
        explicit Recording (std::vector<juce::String>& into)   { access::setAnnouncer ([&into] (const juce::String& text) { into.push_back (text); }); }
        ~Recording()                                            { access::setAnnouncer ({}); }
    } recording (said);

    const auto ctrlTab = juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::commandModifier, 0);
    const auto ctrlShiftTab = juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);

    EXPECT_EQ (content->tabs.getCurrentTabIndex(), 0);
    EXPECT_TRUE (content->getNavigation().keyPressed (ctrlTab, content.get()));
    EXPECT_EQ (content->tabs.getCurrentTabIndex(), 1);
    EXPECT_TRUE (content->getNavigation().keyPressed (ctrlShiftTab, content.get()));
    EXPECT_TRUE (content->getNavigation().keyPressed (ctrlShiftTab, content.get()));
    EXPECT_EQ (content->tabs.getCurrentTabIndex(), 4);
    EXPECT_TRUE (content->getNavigation().keyPressed (ctrlTab, content.get()));
    EXPECT_EQ (content->tabs.getCurrentTabIndex(), 0);
    EXPECT_TRUE (content->getNavigation().getFocusRing().isShowingRing());

    content->getInfoPage()->setStatus ("Checking for new firmware...", 0xffffffff);
    content->getInfoPage()->setStatus ("Checking for new firmware...", 0xffffffff);
    pumpFor (50);
    EXPECT_EQ (said, (std::vector<juce::String> { "Velocity Curves", "Tovi", "Timings", "Tovi", "Checking for new firmware..." }));

    // Undo and Redo are reached with Tab but a click leaves the focus where it was.
    content->undoButton.setEnabled (true);
    EXPECT_TRUE (content->undoButton.getWantsKeyboardFocus());
    EXPECT_FALSE (content->undoButton.getMouseClickGrabsKeyboardFocus());

    // The ring goes around a visible control of the content, and nowhere else.
    auto& ring = content->getNavigation().getFocusRing();
    auto& save = content->getInfoPage()->saveSetupButton;
    EXPECT_EQ (ring.ringArea (&save), content->getLocalArea (&save, save.getLocalBounds()).expanded (2));
    EXPECT_FALSE (ring.ringArea (&content->getTimingPage()->sliders[0]).has_value()) << "its page is hidden";
    EXPECT_FALSE (ring.ringArea (nullptr).has_value());
}
