#pragma once

#include <map>

#include "device/ChannelMessageRelay.h"
#include "model/DeviceIdentity.h"
#include "device/FirmwareTransfer.h"
#include "device/FactoryResetOperation.h"
#include "device/FirmwareUpgradeOperation.h"
#include "device/KeyboardOperations.h"
#include "device/KeyboardScan.h"
#include "device/LinkClock.h"
#include "device/LinkHost.h"
#include "device/MidiPortBackend.h"
#include "device/PageLink.h"
#include "model/ParamTable.h"
#include "model/PortNames.h"
#include "device/PortScanStrategy.h"
#include "device/LinkEvents.h"
#include "device/LinkLock.h"
#include "device/ParameterTransactions.h"
#include "device/RequestChannel.h"
#include "device/RequestQueue.h"
#include "model/SysExCodec.h"
#include "model/DeviceState.h"
#include "model/ModelTexts.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace tovi::test
{
    struct MidiControllerTestAccess;
}

namespace tovi
{
    class PortSwitch;

    // The editor's only path to the keyboard: finds it among the MIDI ports, identifies it,
    // and runs the one-at-a-time request/reply transactions that read and write its
    // parameters. Created and deleted by the editor's main content, or by the command
    // line's session. It owns and wires the collaborators that do the work: KeyboardScan
    // (ports, identity, connection), RequestChannel (sending, the awaited reply, turns),
    // ParameterTransactions (reads, writes, lists) and KeyboardOperations (restart into the
    // boot loader, upgrade, factory reset); it routes each reply and time-out to the one
    // that awaits it and carries a lost keyboard's end across them.
    //
    // Threads: the link never waits for the window. Every field of the link and its
    // collaborators is written and read with the link's own lock held (LinkLock): each call
    // from the window and each tick of the scan and the watchdog takes it on the message
    // thread, and a read's or a write's reply takes it on the MIDI input thread, where the
    // next step of a list is sent at once. The window hears of every change through the
    // link's events (LinkEvents), in order, on the message thread; no page code runs on the
    // input thread. The scan's, the boot loader's and the reset's replies are handed to the
    // message thread whole. The device state the pages edit is the message thread's alone.
    class MidiController final : private RequestChannel::Owner,
                                 private KeyboardScan::Listener,
                                 public juce::MidiInputCallback,
                                 public KeyboardLink
    {
    public:
        //==============================================================================
        // A link over the given ports: the system's MIDI devices when none are given, or
        // another backend (the simulated keyboard, in tests and in the demo). Whoever makes
        // it owns it; a process may hold several, one per keyboard.
        explicit MidiController (std::unique_ptr<MidiPortBackend> ports = nullptr,
                                 LinkClock& clock = LinkClock::system());
        ~MidiController() override;

        //==============================================================================
        static constexpr const char* normalPortName = KeyboardScan::normalPortName;
        static constexpr const char* bootLoaderPortName = KeyboardScan::bootLoaderPortName;

        static constexpr int scanPeriodMs = KeyboardScan::scanPeriodMs;
        static constexpr int firstScanDelayMs = KeyboardScan::firstScanDelayMs;
        static constexpr int paramReplyTimeoutMs = ParameterTransactions::paramReplyTimeoutMs;
        static constexpr int factoryResetTimeoutMs = KeyboardOperations::factoryResetTimeoutMs;
        static constexpr int bootLoaderTimeoutMs = KeyboardOperations::bootLoaderTimeoutMs;
        static constexpr int identityTimeoutMs = KeyboardScan::identityTimeoutMs;

        void initialise();
        int getScanIntervalMs() const noexcept
        {
            const LinkLock::Scoped hold (lock);
            return scan.getScanIntervalMs();
        }

        // The time the link's time-outs and scan run on, and its pages' delayed writes.
        LinkClock& getClock() const noexcept override  { return clock; }

        //==============================================================================
        // Connection state, identity and ports; written by the link alone.

        // The port the scan probes this tick answers: it reads false on every boot-loader
        // probe while a keyboard is connected normally, so no decision about the keyboard
        // may rest on it; those ask getConnection().
        bool isConnected() const noexcept override
        {
            const LinkLock::Scoped hold (lock);
            return scan.isConnected();
        }

        // The one true state of the connection (PageLink::Connection).
        Connection getConnection() const noexcept override
        {
            const LinkLock::Scoped hold (lock);
            return scan.getConnection();
        }
        bool isConnectedNormal() const noexcept override
        {
            const LinkLock::Scoped hold (lock);
            return scan.isConnectedNormal();
        }
        bool isConnectedBootLoader() const noexcept override
        {
            const LinkLock::Scoped hold (lock);
            return scan.isConnectedBootLoader();
        }

        // A verified image is armed: a keyboard coming back in its boot loader is programmed.
        bool isFirmwareReady() const noexcept
        {
            const LinkLock::Scoped hold (lock);
            return operations.isFirmwareReady();
        }

        // A probe is under way: the next tick waits for it.
        bool isScanBusy() const noexcept
        {
            const LinkLock::Scoped hold (lock);
            return scan.isScanBusy();
        }

        // Who answered the last probe; empty while no keyboard is connected.
        const DeviceIdentity& getIdentity() const noexcept override
        {
            const LinkLock::Scoped hold (lock);
            return scan.getIdentity();
        }

        // The window the link reports to; none in tests that drive the link alone.
        void setHost (LinkHost* newHost) noexcept;
        LinkHost* getHost() const noexcept                      { return host; }

        // The user picked other ports (Windows XP) or rescanned: the keyboard found on the
        // old ones counts as gone, without ending what ran on it, so that the next probe
        // identifies whatever answers now.
        void forgetKeyboard() override;

        void scanNow() override
        {
            const LinkLock::Scoped hold (lock);
            scan.scanNow();
        }

        // Ports the user chose as the Tovi's, for a keyboard whose ports carry none of its
        // names: the scan probes them with one identity request whenever no port carries the
        // keyboard's name. `heard` is told, on the message thread, whether a probe there was
        // answered; one unanswered forgets them. Empty ports forget the choice.
        using ChosenPorts = PortScanStrategy::ChosenPorts;
        void useChosenPorts (ChosenPorts chosen, std::function<void (bool answered)> heard);
        ChosenPorts getChosenPorts() const;

        // Which Tovi the link connects to when several are plugged in, by serial; empty: the
        // first that answers. With `onlyThatOne` no other is ever taken (a keyboard the user
        // chose, a command's --keyboard, the keyboard being upgraded); without it, that one
        // when it answers on any port, else the first that does (the editor's start, taking
        // the keyboard it edited last if it is there). Takes effect at the next probe; a
        // keyboard connected stays connected.
        void wantKeyboard (const juce::String& serial, bool onlyThatOne);
        juce::String getWantedKeyboard() const;

        // The keyboard connected is kept: when it goes, no other Tovi takes its place while
        // more than one is listed (a spare plugged in beside it); a Tovi alone on the system
        // is taken (the user swapped keyboards). One wanted alone stays so.
        void keepKeyboard (const juce::String& serial);

        // Told, on the message thread, of each Tovi that answered a probe and was passed over
        // for the one wanted.
        std::function<void (const FoundKeyboard&)> onOtherKeyboard;

        // The ports open to the connected keyboard, by name (a survey leaves them alone);
        // empty while none is connected.
        KeyboardSurvey::Skip getOpenPorts() const;

        // A survey over ports of its own onto the same system; none where the ports cannot
        // be opened twice.
        std::unique_ptr<KeyboardSurvey> createSurvey() const;

        // The last probe of either mode found the keyboard's ports listed but held by another
        // program; the scan keeps trying each tick, and the window says it once.
        bool arePortsHeldElsewhere() const noexcept override
        {
            const LinkLock::Scoped hold (lock);
            return scan.arePortsHeldElsewhere();
        }


        // Lets the next tick probe again, whatever the probe under way still awaits.
        void releaseScan() noexcept override
        {
            const LinkLock::Scoped hold (lock);
            scan.releaseScan();
        }

        // Closes the ports and stops the scan; a keyboard connected counts as gone (what it
        // still awaited ends as if it were unplugged). connectAgain probes at once.
        void release() override
        {
            const LinkLock::Scoped hold (lock);
            scan.release();
        }
        void connectAgain() override
        {
            const LinkLock::Scoped hold (lock);
            scan.connectAgain();
        }
        bool isReleased() const noexcept override
        {
            const LinkLock::Scoped hold (lock);
            return scan.isReleased();
        }

        void refreshInputPortList() override
        {
            const LinkLock::Scoped hold (lock);
            scan.refreshInputPortList();
        }
        void refreshOutputPortList() override
        {
            const LinkLock::Scoped hold (lock);
            scan.refreshOutputPortList();
        }

        // Asks the ports whether the system's MIDI service can be used and tells the log and
        // the information page once per change, not once per tick. While it cannot, the scan
        // lists no ports and a connected keyboard counts as gone.
        // The command line asks before it lists the ports.
        bool checkMidiService()
        {
            const LinkLock::Scoped hold (lock);
            return scan.checkMidiService();
        }


        // Message thread: the MIDI ports the editor sees, none while MIDI is unavailable.
        void getPortNames (juce::StringArray& inputs, juce::StringArray& outputs) override
        {
            const LinkLock::Scoped hold (lock);
            scan.getPortNames (inputs, outputs);
        }

        //==============================================================================
        // What pages use (message thread): a read list, a write list, a single write, and
        // whether anything is outstanding. The list state below belongs to the link. A
        // request made while the link is busy never replaces the one awaiting its reply: it
        // waits, in order, and goes out once the link is idle; it is dropped when the
        // keyboard goes, so nothing meant for one keyboard reaches the next.
        // Each request's completion, if given, hears how that request ended: 0 after its
        // last step, else the failing step's code (keyboardNotFound when it was dropped). It
        // runs on the message thread, through the link's events, before the owning page hears
        // of the failing step.
        void startReadList (const std::vector<int>& indexes, Completion completion = {}, Failures failures = Failures::shown) override;
        void startWriteList (const std::vector<int>& indexes, Completion completion = {}) override;
        void writeSingle (int index, Completion completion = {}) override;
        bool isBusy() const noexcept override;
        int getNumWaitingRequests() const noexcept override
        {
            const LinkLock::Scoped hold (lock);
            return channel.getNumWaiting();
        }

        // Calls `callback` on the message thread once nothing is outstanding or waiting: soon
        // when the link is idle now, else when the running transaction and every request
        // waiting behind it have ended. Callers that may go away guard what they capture.
        void callWhenIdle (std::function<void()> callback) override;

        // A write list whose words come from the caller (a setup file), not from the pages.
        void startWriteList (const std::vector<int>& indexes, std::map<int, std::vector<juce::uint32>> words,
                             Completion completion = {}, Failures failures = Failures::shown) override;

        // The parameters of the running list from the step in flight to its last one. A list
        // that a failing step stopped keeps them until the next request, so the page hearing
        // of the failure can show what was never written; empty once a list has finished and
        // for a single write.
        std::vector<int> getListStepsLeft() const override
        {
            const LinkLock::Scoped hold (lock);
            return transactions.getListStepsLeft();
        }

        // How many steps the running list has; -1 until its first step counts them.
        int getListLength() const noexcept
        {
            const LinkLock::Scoped hold (lock);
            return transactions.getListLength();
        }

        // What the keyboard holds and what is being edited; the link confirms reads and
        // acknowledged writes into it.
        DeviceState& getDeviceState() noexcept override
        {
            const LinkLock::Scoped hold (lock);
            return transactions.getDeviceState();
        }

        // The parameter of the last read or write sent; a failed list stops on it.
        int getCurrentParam() const noexcept
        {
            const LinkLock::Scoped hold (lock);
            return transactions.getCurrentParam();
        }

        // From the restart into the boot loader until the upgrade ends, programmed or not.
        bool isUpgradeInProgress() const noexcept override
        {
            const LinkLock::Scoped hold (lock);
            return operations.isUpgradeInProgress();
        }

        // From the reset command until its acknowledge, its time-out or the keyboard's loss.
        bool isFactoryResetInProgress() const noexcept
        {
            const LinkLock::Scoped hold (lock);
            return operations.isFactoryResetInProgress();
        }

        // A read or a write awaits the keyboard's reply.
        bool isReadInProgress() const noexcept
        {
            const LinkLock::Scoped hold (lock);
            return transactions.isReadInProgress();
        }
        bool isWriteInProgress() const noexcept
        {
            const LinkLock::Scoped hold (lock);
            return transactions.isWriteInProgress();
        }

        // The last upgrade has ended, programmed or not (cleared when the next one starts).
        bool isTransferFinished() const noexcept
        {
            const LinkLock::Scoped hold (lock);
            return operations.isTransferFinished();
        }

        // The firmware upgrade: the boot loader's steps and the image being sent.
        const FirmwareTransfer& getTransfer() const noexcept override
        {
            const LinkLock::Scoped hold (lock);
            return operations.getTransfer();
        }

        // One read or write outside any list (tests use them to reach a transaction directly).
        void sendReadRequest (int index)
        {
            const LinkLock::Scoped hold (lock);
            transactions.sendReadRequest (index);
        }
        void writeParam (int index)
        {
            const LinkLock::Scoped hold (lock);
            transactions.writeParam (index);
        }

        // Empties the list so that a single write or read can follow.
        void clearParamList()
        {
            const LinkLock::Scoped hold (lock);
            transactions.clearParamList();
        }

        //==============================================================================
        // Firmware upgrade and factory reset, started on the message thread by the
        // information page. Every later step runs where the keyboard's reply arrives.

        // Hands the verified image over and arms it.
        void setFirmwareImage (juce::MemoryBlock image) override
        {
            const LinkLock::Scoped hold (lock);
            operations.setFirmwareImage (std::move (image));
        }

        // Disarms the image handed over before: while a new one is fetched or checked, a
        // keyboard coming back in its boot loader waits instead of being programmed.
        void disarmFirmware() noexcept override
        {
            const LinkLock::Scoped hold (lock);
            operations.disarmFirmware();
        }

        // 0 or 17; restarts a keyboard in normal mode into its boot loader. Asked for while the
        // link is busy, the restart waits its turn behind the running request and those
        // waiting, as they do. `completion` hears once whether the command went out (0) or
        // not (17, also when it was dropped with the keyboard); a keyboard already in its boot
        // loader needs no command and hears 0 at once.
        // From then on the link takes no other keyboard than the one restarted, so that the
        // upgrade and the reset after it reach it alone.
        int restartInBootLoader (Completion completion = {}) override;

        // Sends the boot loader's init command; its status reply drives the transfer.
        int sendBootLoaderInit() override
        {
            const LinkLock::Scoped hold (lock);
            return operations.sendBootLoaderInit();
        }

        // Ends an upgrade (0 = success): the information page hears of it, then the upgrade
        // is over and the cable warning hidden.
        void firmwareUpgradeFinished (int code)
        {
            const LinkLock::Scoped hold (lock);
            operations.firmwareUpgradeFinished (code);
        }

        // Sends the factory reset (with its scope byte above firmware 1.15); 0 or an error.
        // Asked for while the link is busy, the reset waits its turn like a read or a write
        // (0 is returned), and no request is sent between it and its acknowledge. The host's
        // information page hears how it ended; `completion` hears it too, once: 0 after the
        // acknowledge of a whole reset, else the code (17 when it was dropped with the keyboard).
        int sendFactoryReset (Completion completion = {}) override { return operations.sendFactoryReset (std::move (completion)); }

        //==============================================================================
        void setPagesEnabled (bool shouldBeEnabled);
        static juce::String errorText (int code)        { return modelTexts::errorText (code); }

        //==============================================================================
        // The notes, controllers and bends the keyboard sends while it is played, on the
        // message thread; the replies never wait for them.
        ChannelMessageRelay& getChannelMessages() noexcept     { return channelMessages; }
        // Every message the link sent and received, newest last (the MIDI monitor's).
        MidiTraffic& getTraffic() noexcept                      { return channel.getTraffic(); }

        // MidiInputCallback: runs on the MIDI input thread.
        void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

        // Stops the scan and the input; nothing of the link runs on another thread afterwards.
        void stop();

        // The ports the link scans: the system's, and a stand-in keyboard for a setup file
        // edited without the keyboard (message thread).
        PortSwitch& getPortSwitch() noexcept                    { return *portSwitch; }

    private:
        // Tests and the reply fuzzer stage through it what the simulated keyboard cannot
        // show on its own; it is compiled into them alone.
        friend struct test::MidiControllerTestAccess;

        LinkClock& clock;
        LinkHost* host = nullptr;

        using Awaiting = RequestQueue::Awaiting;

        // Hands a reply to whoever awaits its kind, with the link's lock held.
        void handleReply (const juce::uint8* reply, int length);

        // The watchdog's tick: an overdue reply ends its request, wherever it belongs.
        void checkReplyTimeout();

        // The keyboard went (the scan lost it, it restarts, the user releases it or picks
        // other ports): whatever ran on it ends, in every collaborator, and nothing meant
        // for it reaches the next one. report: what it awaited ends as if it were unplugged.
        void connectionLost (bool report);

        // RequestChannel::Owner.
        bool isLinkBusy() const override                        { return isBusy(); }
        bool canStartWaitingRequests() const override           { return scan.isConnectedNormal(); }
        float getRequestFirmwareVersion() const override        { return scan.getIdentity().firmwareVersion; }
        void startRequest (RequestQueue::Request request) override;

        // KeyboardScan::Listener.
        bool interruptsUpgrade (const DeviceIdentity& received) const override { return operations.interruptsUpgrade (received); }
        void upgradeInterrupted() override                      { operations.firmwareUpgradeFinished (sysex::wrongSequence); }
        void identityArrived (const DeviceIdentity& received) override { operations.identityArrived (received); }
        void keyboardIdentified() override                      { operations.keyboardIdentified(); }
        void keyboardGone (bool report) override                { connectionLost (report); }
        void chosenPortsProbed (bool answered) override;
        void otherKeyboardAnswered (const FoundKeyboard& other) override;
        std::function<void (bool)> chosenPortsHeard;

        ChannelMessageRelay channelMessages;
        std::unique_ptr<MidiPortBackend> ports;
        PortSwitch* portSwitch { asPortSwitch (*ports) };       // the same object as ports
        static PortSwitch* asPortSwitch (MidiPortBackend& wrapped);

        // The link's own lock, and the events that tell the window what happened.
        mutable LinkLock lock;
        LinkEvents events;

        // The way to the keyboard and its turns, and the collaborators that send through it.
        RequestChannel channel { *ports, clock, lock, events, *this };
        ParameterTransactions transactions { channel, events, [this] { return scan.isConnectedNormal(); } };
        KeyboardScan scan { *ports, portSwitch, lock, events, *this, channel, clock, *this };
        KeyboardOperations operations { channel, scan, [this] { connectionLost (false); } };

        // The watchdog that ends requests whose reply is overdue.
        static constexpr int watchdogPeriodMs = 100;
        ClockTimer watchdog;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiController)
    };
}
