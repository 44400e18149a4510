#pragma once

#include "device/FactoryResetOperation.h"
#include "device/FirmwareTransfer.h"
#include "device/FirmwareUpgradeOperation.h"
#include "device/KeyboardScan.h"
#include "device/LinkHost.h"
#include "device/RequestChannel.h"

#include <functional>

namespace tovi
{
    // The keyboard-wide commands that outlast a transaction: the restart into the boot loader
    // and the firmware upgrade that follows it (FirmwareUpgradeOperation driving the
    // FirmwareTransfer), and the factory reset (FactoryResetOperation); what a keyboard's
    // arrival starts (the armed upgrade, the reset after an upgrade, or the read-all). They
    // take their turn and send through the RequestChannel, and ask the KeyboardScan about the
    // connection and to pause while the keyboard restarts.
    //
    // Threads: started on the message thread by the information page; every later step runs
    // when the keyboard's reply, handed over by the link, or a time-out comes: on the message
    // thread, with the link's lock held.
    class KeyboardOperations final : private FirmwareUpgradeOperation::Observer,
                                     private FactoryResetOperation::Observer
    {
    public:
        using Completion = RequestQueue::Completion;

        static constexpr int factoryResetTimeoutMs = 5000;
        static constexpr int bootLoaderTimeoutMs = 10000;

        // `loseConnection` ends the connection as if the keyboard had gone, reporting nothing
        // (on Windows XP the user picks the ports again after a restart or an upgrade).
        KeyboardOperations (RequestChannel& channel, KeyboardScan& scan, std::function<void()> loseConnection);

        void setHost (LinkHost* newHost) noexcept               { host = newHost; }

        // Nothing is running or armed (the link's initialise).
        void reset();

        //==============================================================================
        // See MidiController for each.
        bool isBusy() const noexcept                            { return factoryResetInProgress || upgradeInProgress; }
        bool isUpgradeInProgress() const noexcept               { return upgradeInProgress; }
        bool isFactoryResetInProgress() const noexcept          { return factoryResetInProgress; }
        bool isTransferFinished() const noexcept                { return transferFinished; }
        bool isFirmwareReady() const noexcept                   { return firmwareReady; }
        const FirmwareTransfer& getTransfer() const noexcept    { return transfer; }

        void setFirmwareImage (juce::MemoryBlock image);
        void disarmFirmware() noexcept                          { firmwareReady = false; }
        int restartInBootLoader (Completion completion);
        int sendBootLoaderInit();
        void firmwareUpgradeFinished (int code);
        int sendFactoryReset (Completion completion);

        // The keyboard-wide commands, once their turn has come.
        int startFactoryResetNow (Completion completion);
        void restartNow (Completion completion);

        //==============================================================================
        // The replies (handed to the message thread) and the time-outs.
        void handleBootLoaderStatus (const juce::uint8* reply, int length);
        void handleFactoryResetAck (const juce::uint8* reply, int length);
        void factoryResetTimedOut()                             { factoryReset.timedOut(); }
        void bootLoaderTimedOut();

        //==============================================================================
        // A keyboard answered the scan (see KeyboardScan::Listener).
        bool interruptsUpgrade (const DeviceIdentity& received) const;
        void identityArrived (const DeviceIdentity& received);
        void keyboardIdentified();

        // The keyboard went: the running reset ends (report: as unplugged), and the transfer
        // is idle again.
        void endResetOnLoss (bool report);
        void forgetTransfer()                                   { transfer.setState (FirmwareTransfer::idle); }

    private:
        friend struct test::MidiControllerTestAccess;
        using Awaiting = RequestQueue::Awaiting;

        RequestChannel& channel;
        KeyboardScan& scan;
        std::function<void()> connectionLost;
        LinkHost* host = nullptr;

        bool firmwareReady = false;
        bool upgradeInProgress = false;
        bool factoryResetInProgress = false;
        bool transferFinished = false;

        // The firmware upgrade: the boot loader's steps and the image being sent.
        FirmwareTransfer transfer;

        // The running factory reset's completion; endReset calls it once.
        Completion resetCompletion;
        void endReset (int code);

        // FactoryResetOperation::Observer. factoryResetEnded clears the reset's state and gives
        // the pages back (they stay disabled while it runs); the others tell the window.
        void factoryResetEnded() override;
        void keyboardResetFinished (int code) override;
        void assignmentsResetFinished (int code) override;

        FactoryResetOperation factoryReset { *this };

        // FirmwareUpgradeOperation::Observer: what the information page shows of the upgrade.
        void upgradeErasing() override;
        void upgradeProgressed() override;
        void upgradeFinished (int code) override        { firmwareUpgradeFinished (code); }

        FirmwareUpgradeOperation upgrade;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardOperations)
    };
}
