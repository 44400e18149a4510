/*
 * Routes the window's keys. Tab and Shift+Tab move the focus in reading order over the header and
 * the shown page, or only over the compare view while it is visible; other keys go to the focused
 * control first and then to the EditorCommands shortcuts built in the constructor. focusRoot picks
 * the area for both handleNavigationKey and createTraverser, so the two follow the same order. A
 * FocusRing covering the content is told after each keyboard move. After stopCommands, keyPressed
 * still moves the focus but runs no shortcut.
 */
#include "app/KeyboardNavigation.h"
#include "app/AppTexts.h"
#include "app/CompareView.h"
#include "app/EditorCommands.h"
#include "app/FocusRing.h"
#include "app/HistoryKeeper.h"
#include "app/ReleaseControl.h"
#include "pages/KeyboardAccess.h"

namespace tovi
{
    KeyboardNavigation::KeyboardNavigation (juce::Component& windowContent, juce::TabbedComponent& pageTabs,
                                            std::function<CompareView*()> shownCompareView,
                                            std::initializer_list<juce::Button*> headerButtons, Actions actions)
        : content (windowContent), tabs (pageTabs), compareView (std::move (shownCompareView))
    {
        // Tab visits every control of the window, the header's and the shown page's, as one
        // reading order.
        content.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

        // The header's buttons are reached with Tab; a click on them leaves the focus where it was.
        for (auto* button : headerButtons)
        {
            button->setWantsKeyboardFocus (true);
            button->setMouseClickGrabsKeyboardFocus (false);
        }

        focusRing = std::make_unique<FocusRing>();
        // Added after the other children, the ring lies above them in z-order.
        content.addAndMakeVisible (*focusRing);
        focusRing->setBounds (content.getLocalBounds());

        using ID = EditorCommands::ID;
        const auto ctrl = juce::ModifierKeys::commandModifier;
        const auto ctrlShift = juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier;
        // Page keys work only while focusRoot is the content, that is, while no compare view is
        // visible.
        const auto pagesShown = [this] { return &focusRoot() == &content; };
        const auto stepPage = [this] (int step)
        {
            // The step wraps around: with 4 tabs and the first shown, a step of -1 gives (0 - 1 +
            // 4) % 4 = 3, the last page; with no tabs nothing happens.
            const auto n = tabs.getNumTabs();
            if (n > 0)
                showPageFromKeyboard ((tabs.getCurrentTabIndex() + step + n) % n);
        };
        auto& history = actions.history;
        auto& release = actions.release;
        auto& releaseButton = actions.releaseButton;

        // Undo and redo are enabled only while history.canMove(), and the release command only
        // while its button is visible and enabled; library and release have no default key, and
        // redo answers to both of its keys.
        commands = std::make_unique<EditorCommands> (std::vector<EditorCommands::Command> {
            { ID::undo, appTexts::undoName(), appTexts::undoDescription(), appTexts::editCategory(),
              { juce::KeyPress ('z', ctrl, 0) },
              [&history] { return history.canMove(); }, [&history] { history.undo(); } },
            { ID::redo, appTexts::redoName(), appTexts::redoDescription(), appTexts::editCategory(),
              { juce::KeyPress ('y', ctrl, 0), juce::KeyPress ('z', ctrlShift, 0) },
              [&history] { return history.canMove(); }, [&history] { history.redo(); } },
            // Not while the compare view covers the pages: no page is switched under it, or its
            // first control would take the focus out of the view and the keys would go to it.
            { ID::nextPage, appTexts::nextPageName(), appTexts::nextPageDescription(), appTexts::viewCategory(),
              { juce::KeyPress (juce::KeyPress::tabKey, ctrl, 0) },
              pagesShown, [stepPage] { stepPage (1); } },
            { ID::previousPage, appTexts::previousPageName(), appTexts::previousPageDescription(), appTexts::viewCategory(),
              { juce::KeyPress (juce::KeyPress::tabKey, ctrlShift, 0) },
              pagesShown, [stepPage] { stepPage (-1); } },
            { ID::library, appTexts::libraryName(), appTexts::libraryDescription(), appTexts::fileCategory(),
              {}, {}, std::move (actions.showLibrary) },
            { ID::releaseOrConnectAgain, appTexts::releaseName(), appTexts::releaseDescription(), appTexts::editCategory(),
              {}, [&releaseButton] { return releaseButton.isVisible() && releaseButton.isEnabled(); },
              [&release] { release.releaseOrConnectAgain(); } },
        });
    }

    KeyboardNavigation::~KeyboardNavigation() = default;

    void KeyboardNavigation::stopCommands()
    {
        // keyPressed checks for null, so keys still move the focus after this.
        commands = nullptr;
    }

    bool KeyboardNavigation::keyPressed (const juce::KeyPress& key, juce::Component*)
    {
        // Tab moves the focus; every other key of the window is a command's shortcut.
        if (handleNavigationKey (key, juce::Component::getCurrentlyFocusedComponent()))
            return true;
        // The shortcuts receive the content as the component the key came from.
        return commands != nullptr && commands->getShortcuts().keyPressed (key, &content);
    }

    std::unique_ptr<juce::ComponentTraverser> KeyboardNavigation::createTraverser()
    {
        // Rooted at focusRoot, the traverser keeps focus searches inside the compare view while it
        // is shown.
        return std::make_unique<access::ReadingOrderTraverser> (focusRoot());
    }

    juce::Component& KeyboardNavigation::focusRoot()
    {
        // The compare view covers the pages: while it shows, Tab stays among its controls.
        if (auto* view = compareView(); view != nullptr && view->isVisible())
            return *view;
        return content;
    }

    void KeyboardNavigation::showPageFromKeyboard (int index)
    {
        tabs.setCurrentTabIndex (index);
        // The new page's first focus stop takes the focus, so the next Tab continues on that page;
        // the tab's name is then announced.
        if (auto* page = tabs.getCurrentContentComponent())
        {
            const auto stops = access::focusStops (*page);
            if (! stops.empty())
                stops.front()->grabKeyboardFocus();
        }

        focusRing->keyboardMoved();
        access::announce (tabs.getCurrentTabName());
    }

    bool KeyboardNavigation::handleNavigationKey (const juce::KeyPress& key, juce::Component* focused)
    {
        const auto mods = key.getModifiers();

        // Tab with Command or Alt is left to the commands, so Ctrl+Tab reaches nextPage and
        // previousPage.
        if (key.getKeyCode() == juce::KeyPress::tabKey && ! mods.isAltDown() && ! mods.isCommandDown())
        {
            // A focus outside the window content (none yet) starts at its first control.
            auto& root = focusRoot();
            access::ReadingOrderTraverser traverser (root);
            // A focus outside the root, or none, passes nullptr to stepFrom.
            const auto inside = focused != nullptr && root.isParentOf (focused);
            if (auto* next = traverser.stepFrom (inside ? focused : nullptr, mods.isShiftDown() ? -1 : 1))
                next->grabKeyboardFocus();
            focusRing->keyboardMoved();
            // Tab is consumed even when no next control is found.
            return true;
        }

        const auto* view = compareView();
        // A key is passed to the focused control only when that control is inside the content and
        // not under the compare view.
        const auto covered = view != nullptr && view->covers (focused);
        return focused != nullptr && content.isParentOf (focused) && ! covered && access::handleControlKey (key, focused);
    }
}
