#include "app/MainContent.h"
#include "app/HistoryKeeper.h"
#include "app/ReleaseControl.h"
#include "app/AppTexts.h"
#include "app/EditorCommands.h"
#include "app/CompareView.h"
#include "app/FocusRing.h"
#include "pages/KeyboardAccess.h"

// Working the window from the keyboard: the order Tab follows, the keys that switch pages
// and press the focused control, and the ring that shows where the focus is.
namespace tovi
{
    void MainContent::createKeyboardAccess()
    {
        // Tab visits every control of the window, the header's and the shown page's, as one
        // reading order.
        setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

        // The header's buttons are reached with Tab; a click on them leaves the focus where it was.
        for (auto* button : { &undoButton, &redoButton, &releaseButton })
        {
            button->setWantsKeyboardFocus (true);
            button->setMouseClickGrabsKeyboardFocus (false);
        }

        focusRing = std::make_unique<FocusRing>();
        addAndMakeVisible (*focusRing);
        focusRing->setBounds (getLocalBounds());
    }

    void MainContent::createCommands()
    {
        using ID = EditorCommands::ID;
        const auto ctrl = juce::ModifierKeys::commandModifier;
        const auto ctrlShift = juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier;
        const auto pagesShown = [this] { return &focusRoot() == this; };
        const auto stepPage = [this] (int step)
        {
            const auto n = tabs.getNumTabs();
            if (n > 0)
                showPageFromKeyboard ((tabs.getCurrentTabIndex() + step + n) % n);
        };

        commands = std::make_unique<EditorCommands> (std::vector<EditorCommands::Command> {
            { ID::undo, appTexts::undoName(), appTexts::undoDescription(), appTexts::editCategory(),
              { juce::KeyPress ('z', ctrl, 0) },
              [this] { return history->canMove(); }, [this] { undo(); } },
            { ID::redo, appTexts::redoName(), appTexts::redoDescription(), appTexts::editCategory(),
              { juce::KeyPress ('y', ctrl, 0), juce::KeyPress ('z', ctrlShift, 0) },
              [this] { return history->canMove(); }, [this] { redo(); } },
            // Not while the compare view covers the pages: no page is switched under it, or its
            // first control would take the focus out of the view and the keys would go to it.
            { ID::nextPage, appTexts::nextPageName(), appTexts::nextPageDescription(), appTexts::viewCategory(),
              { juce::KeyPress (juce::KeyPress::tabKey, ctrl, 0) },
              pagesShown, [stepPage] { stepPage (1); } },
            { ID::previousPage, appTexts::previousPageName(), appTexts::previousPageDescription(), appTexts::viewCategory(),
              { juce::KeyPress (juce::KeyPress::tabKey, ctrlShift, 0) },
              pagesShown, [stepPage] { stepPage (-1); } },
            { ID::library, appTexts::libraryName(), appTexts::libraryDescription(), appTexts::fileCategory(),
              {}, {}, [this] { showLibrary(); } },
            { ID::releaseOrConnectAgain, appTexts::releaseName(), appTexts::releaseDescription(), appTexts::editCategory(),
              {}, [this] { return releaseButton.isVisible() && releaseButton.isEnabled(); }, [this] { release->releaseOrConnectAgain(); } },
        });
    }

    bool MainContent::keyPressed (const juce::KeyPress& key, juce::Component*)
    {
        // Tab moves the focus; every other key of the window is a command's shortcut.
        if (handleNavigationKey (key, juce::Component::getCurrentlyFocusedComponent()))
            return true;
        return commands != nullptr && commands->getShortcuts().keyPressed (key, this);
    }

    std::unique_ptr<juce::ComponentTraverser> MainContent::createKeyboardFocusTraverser()
    {
        return std::make_unique<access::ReadingOrderTraverser> (focusRoot());
    }

    juce::Component& MainContent::focusRoot()
    {
        // The compare view covers the pages: while it shows, Tab stays among its controls.
        if (compareView != nullptr && compareView->isVisible())
            return *compareView;
        return *this;
    }

    void MainContent::showPageFromKeyboard (int index)
    {
        tabs.setCurrentTabIndex (index);
        if (auto* page = tabs.getCurrentContentComponent())
        {
            const auto stops = access::focusStops (*page);
            if (! stops.empty())
                stops.front()->grabKeyboardFocus();
        }

        focusRing->keyboardMoved();
        access::announce (tabs.getCurrentTabName());
    }

    bool MainContent::handleNavigationKey (const juce::KeyPress& key, juce::Component* focused)
    {
        const auto mods = key.getModifiers();

        if (key.getKeyCode() == juce::KeyPress::tabKey && ! mods.isAltDown() && ! mods.isCommandDown())
        {
            // A focus outside the window content (none yet) starts at its first control.
            auto& root = focusRoot();
            access::ReadingOrderTraverser traverser (root);
            const auto inside = focused != nullptr && root.isParentOf (focused);
            if (auto* next = traverser.stepFrom (inside ? focused : nullptr, mods.isShiftDown() ? -1 : 1))
                next->grabKeyboardFocus();
            focusRing->keyboardMoved();
            return true;
        }

        const auto covered = compareView != nullptr && compareView->covers (focused);
        return focused != nullptr && isParentOf (focused) && ! covered && access::handleControlKey (key, focused);
    }
}
