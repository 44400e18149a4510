#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tovi
{
    class MidiController;
    class PortsGate;

    // Who has the keyboard's ports: the editor, or, released, the other programs. Where a MIDI
    // port serves one program at a time (Windows), a DAW cannot play the Tovi while the editor
    // holds them. The header's button writes the pending edits first (or asks, when they
    // cannot be written), then the link closes its ports and the ports lock goes, so
    // tovi-rivi-cli may use them too, until "Connect again", which the same button then reads.
    // Edits that wait for "Save" are kept over the reading that connecting again starts, and
    // still show as unsaved. Only for this run.
    //
    // It also holds the lock on the system's ports from the link's first scan until it goes,
    // except while the Tovi is released: the link scans only once a command of tovi-rivi-cli
    // has let the ports go. Message thread.
    class ReleaseControl final
    {
    public:
        // The button is the owner's, placed by it; this wires it and shows the state on it.
        // portsLockName: the lock to take before the link scans (empty: a simulated keyboard).
        // showWaitingForPorts: says a wait for a command's ports (empty text: it is over).
        ReleaseControl (MidiController& link, juce::TextButton& button, const juce::String& portsLockName,
                        std::function<void (const juce::String&)> showWaitingForPorts);
        ~ReleaseControl();

        // Whether ports are exclusive here: on Windows, or when TOVI_PORTS_EXCLUSIVE=1 is set
        // (tests set it too). Read when a control is made.
        static bool arePortsExclusive();
        static constexpr const char* portsExclusiveVariable = "TOVI_PORTS_EXCLUSIVE";

        // The header's button, or its command.
        void releaseOrConnectAgain();
        // "Connect again", from either button: once the ports lock is the editor's again (a
        // command may hold it meanwhile: that is said and waited for, as at start).
        void connectAgain();

        // The keyboard acknowledged a write: one of the edits a waiting release writes first.
        void writeAcknowledged (int index);
        // The connection changed: the button follows, and the reading after connecting again
        // lets the kept edits go once it is over.
        void connectionChanged();

        // Lets the ports lock go for good: the link has closed its ports.
        void stop();

    private:
        void portsOpened();
        void showState();
        void releaseWhenWritten();
        void askToReleaseAnyway();
        void releaseNow();

        MidiController& link;
        juce::TextButton& button;
        std::unique_ptr<PortsGate> portsGate;

        bool linkStarted = false;
        bool keepingEdits = false;              // from a release until the reading after it has started
        bool releaseWaiting = false;
        std::vector<int> releaseEdits;          // edited when the release was asked for
        std::vector<int> releaseAcknowledged;   // written since

        JUCE_DECLARE_WEAK_REFERENCEABLE (ReleaseControl)
        JUCE_DECLARE_NON_COPYABLE (ReleaseControl)
    };
}
