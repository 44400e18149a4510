#pragma once

#include "device/LinkClock.h"
#include "device/LinkHost.h"
#include "device/MidiPortBackend.h"
#include "device/PageLink.h"
#include "device/PortScanStrategy.h"
#include "device/LinkEvents.h"
#include "device/LinkLock.h"
#include "device/RequestChannel.h"
#include "device/KeyboardSurvey.h"
#include "model/DeviceIdentity.h"
#include "model/PortNames.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace tovi
{
    class PortSwitch;

    // Finds and watches the keyboard: once a second it looks for the keyboard's ports (by
    // name, or as the user chose them on Windows XP), opens them, asks who is there through
    // the RequestChannel and notices when it goes, when another program holds the ports or
    // when the system's MIDI cannot be used. It holds the connection state and the identity;
    // what a keyboard's arrival or loss means for the rest of the link it leaves to its
    // Listener.
    //
    // Threads: the message thread alone, with the link's lock held: the scan, release and
    // connectAgain, and the identity reply, which the link hands over from the MIDI input
    // thread. What the input thread reads of it (whether a keyboard in normal mode is there,
    // its firmware) it reads with the link's lock held.
    class KeyboardScan final
    {
    public:
        using Connection = PageLink::Connection;

        // What the keyboard's arrival and loss mean for the rest of the link.
        class Listener
        {
        public:
            virtual ~Listener() = default;

            // True when this answer ends the upgrade under way (the boot loader started again
            // in the middle of it); upgradeInterrupted then ends it, and the answer goes no
            // further.
            virtual bool interruptsUpgrade (const DeviceIdentity& received) const = 0;
            virtual void upgradeInterrupted() = 0;

            // A keyboard answered: before the identity is taken (identityArrived), and once
            // the connection state says who is there (keyboardIdentified).
            virtual void identityArrived (const DeviceIdentity& received) = 0;
            virtual void keyboardIdentified() = 0;

            // The keyboard went (report: what it awaited ends as unplugged); see connectionLost.
            virtual void keyboardGone (bool report) = 0;

            // A probe of the ports the user chose was answered, or not (and they are forgotten).
            virtual void chosenPortsProbed (bool answered) = 0;

            // Another Tovi than the one wanted answered, and was passed over.
            virtual void otherKeyboardAnswered (const FoundKeyboard&) {}
        };

        static constexpr const char* normalPortName = portnames::normalPortName;
        static constexpr const char* bootLoaderPortName = portnames::bootLoaderPortName;

        static constexpr int scanPeriodMs = 1000;
        static constexpr int firstScanDelayMs = 1;
        static constexpr int identityTimeoutMs = 2000;

        // `portSwitch` is the same object as `portsToScan` (the link wraps its ports in one);
        // the input opened calls `input`, which takes the link's lock for a reply.
        KeyboardScan (MidiPortBackend& portsToScan, PortSwitch* portSwitch, LinkLock& linkLock, LinkEvents& eventsToPost,
                      juce::MidiInputCallback& input, RequestChannel& channel, LinkClock& clock, Listener& listener);

        void setHost (LinkHost* newHost) noexcept               { host = newHost; }

        // Nothing connected; the first scan runs as soon as the message loop does.
        void initialise();
        void stop()                                             { scanTimer.stop(); }
        int getScanIntervalMs() const noexcept                  { return scanTimer.getInterval(); }

        //==============================================================================
        // See MidiController for each.
        bool isConnected() const noexcept                       { return connected; }
        Connection getConnection() const noexcept;
        bool isConnectedNormal() const noexcept                 { return connectedNormal; }
        bool isConnectedBootLoader() const noexcept             { return connectedBootLoader; }
        bool isScanBusy() const noexcept                        { return scanBusy; }
        bool isWindowsXp() const noexcept                       { return windowsXp; }
        const DeviceIdentity& getIdentity() const noexcept      { return identity; }

        void forgetKeyboard();
        void scanNow();
        void choosePorts (PortScanStrategy::ChosenPorts chosen)    { portChoice->choosePorts (std::move (chosen)); }
        PortScanStrategy::ChosenPorts getChosenPorts() const        { return portChoice->getChosenPorts(); }
        bool arePortsHeldElsewhere() const noexcept             { return heldNormal || heldBootLoader; }

        // Which Tovi to connect to among several, by serial (see MidiController::wantKeyboard).
        enum class Wanted { orFirstFound, orTheOnlyTovi, only };
        void wantKeyboard (const juce::String& serial, Wanted how);
        juce::String getWantedKeyboard() const                  { return wantedSerial; }
        Wanted getWantedHow() const noexcept                    { return wanted; }
        // The ports open to the keyboard now, by name; empty while none is connected.
        KeyboardSurvey::Skip getOpenPorts() const               { return connected || connectedNormal || connectedBootLoader ? openPorts : KeyboardSurvey::Skip(); }
        void releaseScan() noexcept                             { scanBusy = false; }
        void release();
        void connectAgain();
        bool isReleased() const noexcept                        { return released; }
        void refreshInputPortList();
        void refreshOutputPortList();
        bool checkMidiService();
        void getPortNames (juce::StringArray& inputs, juce::StringArray& outputs);

        //==============================================================================
        // The identity reply (handed over to the message thread), and a probe that
        // got none in time (message thread): the next tick probes again.
        void handleIdentityReply (const juce::uint8* reply, int length);
        void identityUnanswered();
        void takeIdentity (const juce::uint8* reply, int length);

        // The connection's end as the link's connectionLost makes it: first the modes, then,
        // once what ran on the keyboard has ended, the identity.
        void markDisconnected() noexcept                        { connectedBootLoader = connectedNormal = false; }
        void clearIdentity() noexcept                           { identity = {}; }

        // The restart into the boot loader: the scan stops, the keyboard counts as gone from
        // normal mode, and the scan resumes probing the boot loader's ports first.
        void pauseForRestart()                                  { scanTimer.stop(); }
        void leaveNormalMode() noexcept                         { connectedNormal = connectedBootLoader = false; }
        void resumeAfterRestart();

    private:
        friend struct test::MidiControllerTestAccess;
        using Awaiting = RequestQueue::Awaiting;

        MidiPortBackend& ports;
        PortSwitch* const portSwitch;
        LinkLock& lock;
        LinkEvents& events;
        juce::MidiInputCallback& inputCallback;
        RequestChannel& channel;
        LinkClock& clock;
        Listener& listener;
        LinkHost* host = nullptr;

        //==============================================================================
        // Connection state and identity (see the accessors above).
        bool connected = false;
        bool connectedBootLoader = false;
        bool connectedNormal = false;
        bool scanBusy = false;
        bool released = false;
        DeviceIdentity identity;

        //==============================================================================
        // The scan (message thread).
        bool probeBootLoader = false;
        bool windowsXp = false;

        void scanTick();
        int findInputPort (const juce::String& name);
        int findOutputPort (const juce::String& name);
        int openInputPort (int index);
        void noteSystemPorts();
        juce::String portsNoted, probedPorts;       // for the log
        int openOutputPort (int index);
        void closePorts();
        void connectionLost (bool report)                       { listener.keyboardGone (report); }

        // The keyboard wanted among several (empty: any), whether no other will do, and the
        // serials passed over since the wanted one was last looked for: one seen again means
        // every port has been tried.
        juce::String wantedSerial;
        Wanted wanted = Wanted::orFirstFound;
        juce::StringArray passedOver;
        KeyboardSurvey::Skip openPorts, probedPortNames;
        bool passesOver (const DeviceIdentity& received);

        // Per probed mode: its ports were listed but held by another program.
        bool heldNormal = false, heldBootLoader = false;
        void setPortsHeld (bool held);

        // How the scan finds the keyboard's ports: by name, or as chosen on Windows XP.
        std::unique_ptr<PortScanStrategy> portChoice;

        // Message thread only: why MIDI was unusable at the last tick, empty while it is usable.
        juce::String midiUnavailableReason;

        ClockTimer scanTimer;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardScan)
    };
}
