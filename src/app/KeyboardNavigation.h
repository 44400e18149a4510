#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tovi
{
    class CompareView;
    class EditorCommands;
    class FocusRing;
    class HistoryKeeper;
    class ReleaseControl;

    // Working the window from the keyboard: Tab and Shift+Tab move through the controls in
    // reading order (the first Tab to the first control), Space presses the focused button or
    // opens the focused selector; every other key of the window is a command's shortcut, from
    // one table (undo, redo, the next and previous page, the library, the release). A ring
    // shows where the focus is once the keyboard moved it. The window's key listener.
    // Message thread.
    class KeyboardNavigation final : public juce::KeyListener
    {
    public:
        // What the commands act on, besides the pages.
        struct Actions
        {
            HistoryKeeper& history;
            ReleaseControl& release;
            juce::Button& releaseButton;
            std::function<void()> showLibrary;
        };

        // `content` is the window's content, whose controls Tab visits: the header's
        // `headerButtons` and the shown page of `tabs`, or, while one shows, the compare view
        // that `compareView` gives, laid over them. The ring is laid over the content.
        KeyboardNavigation (juce::Component& content, juce::TabbedComponent& tabs, std::function<CompareView*()> compareView,
                            std::initializer_list<juce::Button*> headerButtons, Actions actions);
        ~KeyboardNavigation() override;

        // Keys anywhere in the window: Tab moves the focus, the rest are the commands' shortcuts.
        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

        // Tab, Shift+Tab and the keys that press the focused control; Ctrl+Tab and
        // Ctrl+Shift+Tab, which show the next and previous page, are commands. `focused` is
        // the control that has the keyboard focus, if any. True when the key was used.
        bool handleNavigationKey (const juce::KeyPress& key, juce::Component* focused);
        // The order Tab follows, for the content.
        std::unique_ptr<juce::ComponentTraverser> createTraverser();
        // Shows page `index` and moves the focus to its first control.
        void showPageFromKeyboard (int index);

        FocusRing& getFocusRing() noexcept                     { return *focusRing; }
        // Every action with a shortcut: its name, keys and whether it can act now.
        EditorCommands& getCommands() noexcept                 { return *commands; }
        // The window goes: the shortcuts, which act on the pages and the link, go first; the
        // focus order and the ring stay until the pages have gone.
        void stopCommands();

    private:
        // Where Tab moves: the compare view while it covers the pages, the content otherwise.
        juce::Component& focusRoot();

        juce::Component& content;
        juce::TabbedComponent& tabs;
        const std::function<CompareView*()> compareView;
        std::unique_ptr<FocusRing> focusRing;
        std::unique_ptr<EditorCommands> commands;

        JUCE_DECLARE_NON_COPYABLE (KeyboardNavigation)
    };
}
