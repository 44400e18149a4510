#pragma once

#include "device/FirmwareTransfer.h"

#include <functional>

namespace tovi
{
    // The firmware upgrade once the boot loader answers: every status reply decides the next
    // command (erase, the next block, the end of programming) or the upgrade's end. It sends
    // through the link and reports to an observer; it shows nothing itself. The transfer it
    // drives (state, image, address) belongs to the link, which the information page reads.
    //
    // Threads: the link hands the statuses to the message thread, so everything here runs
    // there, with the link's lock held.
    class FirmwareUpgradeOperation final
    {
    public:
        class Observer
        {
        public:
            virtual ~Observer() = default;

            virtual void upgradeErasing() = 0;
            // Another 256 bytes of the image went out.
            virtual void upgradeProgressed() = 0;
            // 0 = success, else the error that ended it.
            virtual void upgradeFinished (int code) = 0;
        };

        // Builds a boot-loader command with these words and sends it, awaiting its status:
        // 0 when it went out, else an error code.
        using SendCommand = std::function<int (int command, const juce::uint32* words, int count)>;

        FirmwareUpgradeOperation (FirmwareTransfer& transferToDrive, Observer& observerToTell, SendCommand sender);

        // A status reply of the boot loader (0 = done).
        void handleStatus (int status);

    private:
        void sendFlashErase();
        void sendNextBlock();
        void sendEnd();

        FirmwareTransfer& transfer;
        Observer& observer;
        SendCommand send;

        JUCE_DECLARE_NON_COPYABLE (FirmwareUpgradeOperation)
    };
}
