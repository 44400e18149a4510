#pragma once

#include "app/OfflineSetup.h"
#include "model/SetupFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tovi
{
    class MidiController;
    class SetupsAndBackups;

    // A setup file edited without the keyboard, from the window's side: opening it (asking
    // first when the open one has unsaved edits), saving it, the window's title, the question
    // when a keyboard comes, and the question before quitting.
    //
    // A keyboard that comes while a file is open is asked about once it has been read: until
    // the answer has been carried out the file stays open; it closes once its setup is on the
    // Tovi, or its unsaved edits are kept in a file of their own (the user is told where), and
    // stays open otherwise. Message thread.
    class SetupFlow final : private juce::ChangeListener
    {
    public:
        // The file's stand-in keyboard is one of the link's ports. `setups` sends, backs up and
        // keeps files; `content` is the window's content, whose window shows getTitle();
        // `callWhenLinkIdle` asks the owner to call linkIdle() once the link is idle again.
        SetupFlow (MidiController& link, SetupsAndBackups& setups, juce::Component& content,
                   std::function<void()> callWhenLinkIdle);
        ~SetupFlow() override;

        // The setup file being edited without the keyboard, if any.
        OfflineSetup& getOfflineSetup() noexcept               { return offlineSetup; }
        // A file is open and the link works on its stand-in.
        bool isEditingWithoutKeyboard() const;

        // Opens `file` without the keyboard; one with unsaved edits in its place asks first.
        void open (const juce::File& file);
        // The setup was saved as `file`.
        void saved (const juce::File& file);
        // Keeps, of `entries`, what the open file holds, and says what the edits added to it.
        juce::String keepWhatTheFileHolds (std::vector<setupfile::Entry>& entries) const;

        // The window's title: the editor and its version, and the file being edited without
        // the keyboard with a mark while it has unsaved changes, or else the connected Tovi's
        // name (or the last digits of its serial). It follows the names the user gives.
        juce::String getTitle() const;
        // Quitting: asks first when a file edited without the keyboard has unsaved changes.
        void confirmQuit (std::function<void()> quit);

        // The keyboard acknowledged a write: an edit of the open file's stand-in marks it.
        void writeAcknowledged (const juce::uint32* before, const juce::uint32* after, int count);
        // The connection changed: a Tovi that came while a file is open is asked about once
        // the link is idle; the title follows.
        void connectionChanged();
        // The link is idle: a question waiting for it is asked.
        void linkIdle();

    private:
        void changeListenerCallback (juce::ChangeBroadcaster*) override     { updateTitle(); }
        void openNow (const juce::File& file);
        void askAboutOpenSetup();
        void sendOpenSetup();
        void keepUnsavedEdits();
        void fileStaysOpen();
        void updateTitle();
        bool keyboardConnected() const;

        MidiController& link;
        SetupsAndBackups& setups;
        juce::Component& content;
        const std::function<void()> callWhenLinkIdle;
        OfflineSetup offlineSetup;

        bool questionWaiting = false;
        bool fileTransferRunning = false;       // from the question until its answer is carried out

        JUCE_DECLARE_WEAK_REFERENCEABLE (SetupFlow)
        JUCE_DECLARE_NON_COPYABLE (SetupFlow)
    };
}
