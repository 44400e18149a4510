#pragma once

#include <juce_core/juce_core.h>

namespace tovi::platform
{
    // The editor holds this lock while it uses the system's MIDI ports, and tovi-rivi-cli for
    // the whole of a command, so the two never talk to one keyboard at once. The ports belong
    // to the machine, not to one user, so neither does the lock: every user's editor and
    // command line meet at the same one. A simulated keyboard needs no lock.
    inline constexpr const char* portsLockName = "ToviRivi.keyboardPorts";

    // One holder of the ports lock, taken without waiting. On Linux it is an flock on a file
    // in /tmp (or `folder`) that its creator leaves readable by all and writable by none (an
    // flock needs no write access, and the sticky folder lets no other user replace the
    // file); on Windows a named mutex in the global namespace that every user may open, and
    // `folder` is not used. The lock goes when its holder does, also when the process ends
    // without cleaning up. Enter and exit on one thread (a Windows mutex belongs to the
    // thread that took it).
    class PortsLock final
    {
    public:
        explicit PortsLock (juce::String name = portsLockName, juce::File folder = {});
        ~PortsLock();

        // True when this holder has the lock now (at once if it already had it), or when no
        // lock can be made here at all (see getUnavailableReason): then there is nothing to
        // share through, and waiting for it would wait for ever. False while another holds it.
        bool tryEnter();
        void exit();
        bool isHeld() const noexcept        { return held; }

        // Why no lock could be made (its file cannot be opened, say), or empty.
        const juce::String& getUnavailableReason() const noexcept   { return unavailableReason; }

    private:
        juce::String name;
        juce::File folder;
        bool held = false;
        juce::String unavailableReason;

       #if JUCE_WINDOWS
        void* mutex = nullptr;
       #else
        int descriptor = -1;
       #endif

        JUCE_DECLARE_NON_COPYABLE (PortsLock)
    };
}
