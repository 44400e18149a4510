#include "app/MainContent.h"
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

        if (key.getKeyCode() == juce::KeyPress::tabKey && ! mods.isAltDown())
        {
            if (mods.isCommandDown())
            {
                // The compare view covers the pages: no page is switched under it, or its first
                // control would take the focus out of the view and the keys would go to it.
                if (&focusRoot() != this)
                    return true;

                const auto n = tabs.getNumTabs();
                if (n > 0)
                    showPageFromKeyboard ((tabs.getCurrentTabIndex() + (mods.isShiftDown() ? n - 1 : 1)) % n);
                return true;
            }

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
