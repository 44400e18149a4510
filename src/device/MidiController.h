#pragma once

#include <map>
#include "model/ModelTexts.h"

#include "device/ChannelMessageRelay.h"
#include "model/DeviceIdentity.h"
#include "device/FirmwareTransfer.h"
#include "device/FactoryResetOperation.h"
#include "device/FirmwareUpgradeOperation.h"
#include "device/LinkHost.h"
#include "device/MidiPortBackend.h"
#include "device/PageLink.h"
#include "model/ParamTable.h"
#include "model/PortNames.h"
#include "device/PortScanStrategy.h"
#include "device/ReplyLock.h"
#include "device/RequestQueue.h"
#include "model/SysExCodec.h"
#include "model/DeviceState.h"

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
    // line's session.
    //
    // Threads: the scan, the time-outs and the first request of every transaction run on
    // the message thread; replies arrive on the MIDI input thread, which takes the
    // message-manager lock once, through the reply gate, before it touches any state of the
    // link or calls a page. So every field below is written and read with the message
    // thread's lock held, and pages read them freely through the accessors from the message
    // thread; nothing else needs a lock of its own (the outstanding-request claim has its
    // mutex because the watchdog and the reply race for it).
    class MidiController final : private juce::Timer,
                                 private juce::AsyncUpdater,
                                 private FirmwareUpgradeOperation::Observer,
                                 private FactoryResetOperation::Observer,
                                 public juce::MidiInputCallback,
                                 public KeyboardLink
    {
    public:
        //==============================================================================
        // A link over the given ports: the system's MIDI devices when none are given, or
        // another backend (the simulated keyboard, in tests and in the demo). Whoever makes
        // it owns it; a process may hold several, one per keyboard.
        explicit MidiController (std::unique_ptr<MidiPortBackend> ports = nullptr);
        ~MidiController() override;

        //==============================================================================
        static constexpr const char* normalPortName = portnames::normalPortName;
        static constexpr const char* bootLoaderPortName = portnames::bootLoaderPortName;

        static constexpr int scanPeriodMs = 1000;
        static constexpr int firstScanDelayMs = 1;
        static constexpr int paramReplyTimeoutMs = 2000;
        static constexpr int factoryResetTimeoutMs = 5000;
        static constexpr int bootLoaderTimeoutMs = 10000;
        static constexpr int identityTimeoutMs = 2000;

        void initialise();
        int getScanIntervalMs() const noexcept      { return getTimerInterval(); }

        //==============================================================================
        // Connection state, identity and ports; written by the link alone.

        // The port the scan probes this tick answers: it reads false on every boot-loader
        // probe while a keyboard is connected normally, so no decision about the keyboard
        // may rest on it; those ask getConnection().
        bool isConnected() const noexcept override              { return connected; }

        // The one true state of the connection (PageLink::Connection).
        Connection getConnection() const noexcept override;
        bool isConnectedNormal() const noexcept override        { return connectedNormal; }
        bool isConnectedBootLoader() const noexcept override    { return connectedBootLoader; }

        // A verified image is armed: a keyboard coming back in its boot loader is programmed.
        bool isFirmwareReady() const noexcept                   { return firmwareReady; }

        // A probe is under way: the next tick waits for it.
        bool isScanBusy() const noexcept                        { return scanBusy; }

        // Who answered the last probe; empty while no keyboard is connected.
        const DeviceIdentity& getIdentity() const noexcept override { return identity; }

        // The window the link reports to; none in tests that drive the link alone.
        void setHost (LinkHost* newHost) noexcept               { host = newHost; }
        LinkHost* getHost() const noexcept                      { return host; }

        // The user picked other ports (Windows XP) or rescanned: the keyboard found on the
        // old ones counts as gone, without ending what ran on it, so that the next probe
        // identifies whatever answers now.
        void forgetKeyboard() override;

        void scanNow() override;

        // The last probe of either mode found the keyboard's ports listed but held by another
        // program; the scan keeps trying each tick, and the window says it once
        // (linkTexts::portsHeldText).
        bool arePortsHeldElsewhere() const noexcept override   { return heldNormal || heldBootLoader; }

        // Lets the next tick probe again, whatever the probe under way still awaits.
        void releaseScan() noexcept override                    { scanBusy = false; }

        // Closes the ports and stops the scan; a keyboard connected counts as gone (what it
        // still awaited ends as if it were unplugged). connectAgain probes at once.
        void release() override;
        void connectAgain() override;
        bool isReleased() const noexcept override               { return released; }

        void refreshInputPortList() override;
        void refreshOutputPortList() override;

        // Asks the ports whether the system's MIDI service can be used and tells the log and
        // the information page once per change, not once per tick. While it cannot, the scan
        // lists no ports and a connected keyboard counts as gone (linkTexts::midiUnavailable).
        // The command line asks before it lists the ports.
        bool checkMidiService();

        // Message thread: the MIDI ports the editor sees, none while MIDI is unavailable.
        void getPortNames (juce::StringArray& inputs, juce::StringArray& outputs) override;

        //==============================================================================
        // What pages use (message thread): a read list, a write list, a single write, and
        // whether anything is outstanding. The list state below belongs to the link. A
        // request made while the link is busy never replaces the one awaiting its reply: it
        // waits, in order, and goes out once the link is idle; it is dropped when the
        // keyboard goes, so nothing meant for one keyboard reaches the next.
        // Each request's completion, if given, hears how that request ended: 0 after its
        // last step, else the failing step's code (keyboardNotFound when it was dropped). It
        // runs under the message-manager lock, on the message thread or the MIDI input thread,
        // before the owning page hears of the failing step.
        void startReadList (const std::vector<int>& indexes, Completion completion = {}, Failures failures = Failures::shown) override;
        void startWriteList (const std::vector<int>& indexes, Completion completion = {}) override;
        void writeSingle (int index, Completion completion = {}) override;
        bool isBusy() const noexcept override;
        int getNumWaitingRequests() const noexcept override { return requests.getNumWaiting(); }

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
        std::vector<int> getListStepsLeft() const override;

        // How many steps the running list has; -1 until its first step counts them.
        int getListLength() const noexcept                      { return listCount; }

        // What the keyboard holds and what is being edited; the link confirms reads and
        // acknowledged writes into it.
        DeviceState& getDeviceState() noexcept override         { return deviceState; }

        // The parameter of the last read or write sent; a failed list stops on it.
        int getCurrentParam() const noexcept                    { return currentParam; }

        // From the restart into the boot loader until the upgrade ends, programmed or not.
        bool isUpgradeInProgress() const noexcept override      { return upgradeInProgress; }

        // From the reset command until its acknowledge, its time-out or the keyboard's loss.
        bool isFactoryResetInProgress() const noexcept          { return factoryResetInProgress; }

        // A read or a write awaits the keyboard's reply.
        bool isReadInProgress() const noexcept                  { return readInProgress; }
        bool isWriteInProgress() const noexcept                 { return writeInProgress; }

        // The last upgrade has ended, programmed or not (cleared when the next one starts).
        bool isTransferFinished() const noexcept                { return transferFinished; }

        // The firmware upgrade: the boot loader's steps and the image being sent.
        const FirmwareTransfer& getTransfer() const noexcept override { return transfer; }

        // One read or write outside any list (tests use them to reach a transaction directly).
        void sendReadRequest (int index);
        void writeParam (int index);

        // Empties the list so that a single write or read can follow.
        void clearParamList();

        //==============================================================================
        // Firmware upgrade and factory reset, started on the message thread by the
        // information page. Every later step runs where the keyboard's reply arrives.

        // Hands the verified image over and arms it.
        void setFirmwareImage (juce::MemoryBlock image) override;

        // Disarms the image handed over before: while a new one is fetched or checked, a
        // keyboard coming back in its boot loader waits instead of being programmed.
        void disarmFirmware() noexcept override                 { firmwareReady = false; }

        // 0 or 17; restarts a keyboard in normal mode into its boot loader. Asked for while the
        // link is busy, the restart waits its turn behind the running request and those
        // waiting, as they do. `completion` hears once whether the command went out (0) or
        // not (17, also when it was dropped with the keyboard); a keyboard already in its boot
        // loader needs no command and hears 0 at once.
        int restartInBootLoader (Completion completion = {}) override;

        // Sends the boot loader's init command; its status reply drives the transfer.
        int sendBootLoaderInit() override;

        // Ends an upgrade (0 = success): the information page hears of it, then the upgrade
        // is over and the cable warning hidden.
        void firmwareUpgradeFinished (int code);

        // Sends the factory reset (with its scope byte above firmware 1.15); 0 or an error.
        // Asked for while the link is busy, the reset waits its turn like a read or a write
        // (0 is returned), and no request is sent between it and its acknowledge. The host's
        // information page hears how it ended; `completion` hears it too, once: 0 after the
        // acknowledge of a whole reset, else the code (17 when it was dropped with the keyboard).
        int sendFactoryReset (Completion completion = {}) override;

        //==============================================================================
        void setPagesEnabled (bool shouldBeEnabled);
        static juce::String errorText (int code)        { return modelTexts::errorText (code); }

        //==============================================================================
        // The notes, controllers and bends the keyboard sends while it is played, on the
        // message thread; the replies never wait for them.
        ChannelMessageRelay& getChannelMessages() noexcept     { return channelMessages; }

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


        //==============================================================================
        // Connection state and identity (see the accessors above).
        bool connected = false;
        bool connectedBootLoader = false;
        bool connectedNormal = false;
        bool firmwareReady = false;
        bool scanBusy = false;
        bool released = false;
        DeviceIdentity identity;

        LinkHost* host = nullptr;

        bool upgradeInProgress = false;
        bool factoryResetInProgress = false;
        juce::uint8 currentParam = 0;

        // The firmware upgrade: the boot loader's steps and the image being sent.
        FirmwareTransfer transfer;

        //==============================================================================
        // The scan (message thread).
        bool probeBootLoader = false;
        bool isWindowsXp = false;

        int findInputPort (const juce::String& name);
        int findOutputPort (const juce::String& name);
        int openInputPort (int index);
        int openOutputPort (int index);
        void closePorts();

        // Per probed mode: its ports were listed but held by another program.
        bool heldNormal = false, heldBootLoader = false;
        void setPortsHeld (bool held);

        void identityReceived();
        void connectionLost (bool report);

        //==============================================================================
        // The steps of reads and writes.
        bool readInProgress = false;
        bool writeInProgress = false;
        juce::uint8 pendingReadParam = 0;
        juce::uint32 readValues[params::maxWords] {};

        void readParamList();
        void readCompleted (int code);
        void paramRead (int code, const juce::uint32* values);
        void advanceReadList();

        void writeParamList();
        void writeCompleted (int code);
        void revertUnwrittenEdits();
        void paramWritten (int code);
        void advanceWriteList();

        ParameterPage* getOwningPage (int index) const;

        //==============================================================================
        // Building and sending a request.
        int buildMessage (int code, int index, const juce::uint32* values, int count);
        bool sendPendingMessage();
        juce::MidiMessage pendingMessage;

        void disableInfoActions();
        void updateInfoActions();
        static void showInfo (const juce::String& text);

        // Decodes receiveBuffer; runs on the MIDI input thread, inside the reply gate.
        void handleReply (int length);

        void timerCallback() override;
        void handleAsyncUpdate() override;

        using Awaiting = RequestQueue::Awaiting;

        // The outstanding request and the ones waiting for it to end.
        RequestQueue requests;
        bool mustWait();
        void startWhenIdle (RequestQueue::Request request);
        void transactionEnded();
        void startRequest (RequestQueue::Request request);

        // The keyboard-wide commands, once their turn has come.
        int startFactoryResetNow (Completion completion);
        void restartNow (Completion completion);

        // The running factory reset's completion; endReset calls it once.
        Completion resetCompletion;
        void endReset (int code);

        // Waiting for the link to be idle (callWhenIdle); called from handleAsyncUpdate.
        std::vector<std::function<void()>> idleCallbacks;
        void callIdleCallbacks();

        // The completions of the running list and of the running single write.
        Completion listCompletion, singleWriteCompletion;
        bool failuresToldByRequester = false;      // the running request's failure shows no box of the link's

        // FactoryResetOperation::Observer. factoryResetEnded clears the reset's state and gives
        // the pages back (they stay disabled while it runs); the others tell the window.
        void factoryResetEnded() override;
        void keyboardResetFinished (int code) override;
        void assignmentsResetFinished (int code) override;

        FactoryResetOperation factoryReset { *this };

        bool expectReply (Awaiting what, int timeoutMs);
        // Sends pendingMessage and waits for its reply; 17 when the port cannot send, and
        // wrongSequence (nothing sent) while another request's reply is still awaited.
        int sendAwaitingReply (Awaiting what, int timeoutMs);
        bool claimReply (Awaiting what);
        void checkReplyTimeout();

        // The list steps shared by reads and writes: beginListStep finishes a list that is
        // done or counts a new one (true when an entry is due); advanceList moves to the next
        // entry (true) or finishes the list.
        bool beginListStep();
        bool advanceList();
        void finishList();
        void notifyListEnded (int code);
        std::map<int, std::vector<juce::uint32>> listWords;
        void startList (const std::vector<int>& indexes, bool write);

        // A list started by a page runs until its last step or its first failure.
        bool listActive = false;

        // The running list, ended by params::endOfList; listCount is -1 until the first step
        // counts it.
        juce::uint8 paramList[params::numParams + 1] {};
        int listCount = -1;
        int listPos = 0;

        void handleIdentityReply (int length);
        void handleReadReply (int length);
        void handleWriteAck (int length);
        void handleBootLoaderStatus (int length);

        // FirmwareUpgradeOperation::Observer: what the information page shows of the upgrade.
        void upgradeErasing() override;
        void upgradeProgressed() override;
        void upgradeFinished (int code) override        { firmwareUpgradeFinished (code); }

        FirmwareUpgradeOperation upgrade;
        bool transferFinished = false;
        void showErrorBox (const juce::String& title, int code, const juce::String& detail = {});
        // "Of the 5 parameters written together, the Tovi took the first 3; ..."
        static juce::String partlyWrittenText (int written, int listed);

        ChannelMessageRelay channelMessages;
        std::unique_ptr<MidiPortBackend> ports;
        PortSwitch* portSwitch = nullptr;       // the same object as ports

        // How the scan finds the keyboard's ports: by name, or as chosen on Windows XP.
        std::unique_ptr<PortScanStrategy> portChoice;
        ReplyLockGate replyGate;

        // What the keyboard holds and what is being edited.
        DeviceState deviceState;

        // The words a write of a parameter sends: a caller's list words, else the edited ones.
        int gatherParamWords (int index, juce::uint32* words);

        // The words of the write in flight; they become the confirmed ones only when the
        // keyboard acknowledges them, so that side always holds what the keyboard holds.
        juce::uint32 writeWords[params::maxWords] {};
        int writeWordCount = 0;

        juce::uint8 sendBuffer[sysex::bufferSize] {};
        juce::uint8 receiveBuffer[sysex::bufferSize] {};

        struct Watchdog final : public juce::Timer
        {
            std::function<void()> onTick;
            void timerCallback() override       { if (onTick) onTick(); }
        };

        Watchdog watchdog;

        // Message thread only: why MIDI was unusable at the last tick, empty while it is usable.
        juce::String midiUnavailableReason;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiController)
    };
}
