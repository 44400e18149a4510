#pragma once

#include "model/KeyboardNames.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tovi
{
    class ToviClass;
    class PageHost;

    // The box "Name this Tovi": what it asks, the name field holding the current name, OK and
    // Cancel. Return is OK and Escape is Cancel, from the field as from the buttons.
    class NameToviView final : public juce::Component
    {
    public:
        NameToviView (const juce::String& serial, const juce::String& currentName);

        void resized() override;
        void paint (juce::Graphics&) override;

        // OK with the field's text, or Cancel.
        std::function<void (const juce::String& name)> onOk;
        std::function<void()> onCancel;

        juce::TextEditor nameField;
        juce::TextButton okButton, cancelButton;

    private:
        const juce::String prompt;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NameToviView)
    };

    // The names the user gives keyboards, as the window keeps them in its settings (the file
    // tovi-rivi-cli reads too): the connected keyboard as the page, the title and the questions
    // name it, and "Name this Tovi..." that names it. A name is stored at once; listeners hear
    // of it synchronously, after the page shows it. Message thread.
    class NameTovi final : public juce::ChangeBroadcaster
    {
    public:
        NameTovi (ToviClass& page, PageHost* host);
        ~NameTovi() override;

        // The names kept in the settings; none without settings.
        KeyboardNames names() const;

        // The serial of a real Tovi connected (in normal mode or in its boot loader), else empty.
        juce::String connectedSerial() const;

        // The connected Tovi as a question or a chooser names it ("Tovi "Stage" (serial …234567)",
        // "Tovi with serial …234567"); empty while the user has no name for it and knows no
        // other Tovi (by a name or by backups), so that a single Tovi's sentences stay as they were.
        juce::String whichTovi() const;

        // `text`, headed by the Tovi it is about when whichTovi() names one.
        juce::String aboutConnectedTovi (const juce::String& text) const;

        // Opens the box for the connected Tovi; nothing without one.
        void showDialog();
        NameToviView* getView() const;
        void closeDialog();

        // Gives `serial` the name (an empty name takes it away), saves the settings at once,
        // shows it on the page and tells the listeners.
        void store (const juce::String& serial, const juce::String& name);

    private:
        class Window;

        ToviClass& page;
        PageHost* pageHost;
        std::unique_ptr<Window> window;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NameTovi)
    };
}
