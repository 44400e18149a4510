/*
 * Turns each boot-loader status into the upgrade's next command. FirmwareTransfer's handleStatus
 * picks the step; this sends it through the SendCommand and tells the observer. A send that
 * returns non-zero ends the upgrade with that code through upgradeFinished, as does a finish step.
 */
#include "device/FirmwareUpgradeOperation.h"
#include "model/SysExCodec.h"

namespace tovi
{
    FirmwareUpgradeOperation::FirmwareUpgradeOperation (FirmwareTransfer& transferToDrive, Observer& observerToTell, SendCommand sender)
        : transfer (transferToDrive), observer (observerToTell), send (std::move (sender))
    {
    }

    void FirmwareUpgradeOperation::handleStatus (int status)
    {
        const auto step = transfer.handleStatus (status);

        switch (step.next)
        {
            case FirmwareTransfer::Next::sendErase:   sendFlashErase(); break;
            case FirmwareTransfer::Next::sendBlock:   sendNextBlock(); break;
            case FirmwareTransfer::Next::sendEnd:     sendEnd(); break;
            // The code is 0 when the upgrade is done, else the status that ended it.
            case FirmwareTransfer::Next::finish:      observer.upgradeFinished (step.code); break;
            case FirmwareTransfer::Next::nothing:     break;
        }
    }

    void FirmwareUpgradeOperation::sendFlashErase()
    {
        observer.upgradeErasing();

        if (const auto code = send (sysex::cmdEraseFlash, nullptr, 0))
            observer.upgradeFinished (code);
    }

    void FirmwareUpgradeOperation::sendNextBlock()
    {
        // Zeroed, so a short last block leaves its unused words at 0; only count of them are sent.
        juce::uint32 words[FirmwareTransfer::maxBlockWords] {};
        bool showProgress = false;
        const auto count = transfer.takeNextBlock (words, showProgress);

        if (const auto code = send (sysex::cmdFirmwareBlock, words, count))
        {
            observer.upgradeFinished (code);
            return;
        }

        // Progress is reported only after the block went out; a failed send reports the end
        // instead.
        if (showProgress)
            observer.upgradeProgressed();
    }

    void FirmwareUpgradeOperation::sendEnd()
    {
        if (const auto code = send (sysex::cmdProgramEnd, nullptr, 0))
            observer.upgradeFinished (code);
    }
}
