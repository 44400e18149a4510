/*
 * Implements the windowless host's reactions to the device link. Progress goes to onProgress, the
 * upgrade's status becomes text and flags that the waiting command reads, and boot-loader and
 * factory-reset requests go to the link. Both requests return sysex::keyboardNotFound when no link
 * is set.
 */
#include "cli/HeadlessHost.h"
#include "cli/CliTexts.h"
#include "model/ModelTexts.h"
#include "device/MidiController.h"
#include "model/FirmwareChecks.h"
#include "model/SysExCodec.h"
#include "platform/MessageBoxes.h"

namespace tovi::cli
{
    void HeadlessHost::setProgress (int done, int total)
    {
        // A total of 0 or 1 is not reported, so one-step lists show no progress.
        if (onProgress && total > 1)
            onProgress (done, total);
    }

    void HeadlessHost::showUpgradeStatus (UpgradeStatus status)
    {
        // The command line words the upgrade's status as the information page does.
        switch (status)
        {
            case UpgradeStatus::restarting:
                upgradeStatus = cliTexts::restartingStatus();
                break;
            case UpgradeStatus::waitingForBootLoaderPorts:
                upgradeStatus = cliTexts::waitingForBootLoaderStatus();
                break;
            case UpgradeStatus::upgraded:
                upgradeStatus = cliTexts::upgradedStatus();
                break;
            case UpgradeStatus::failed:
                upgradeStatus = cliTexts::upgradeFailedStatus();
                break;
        }
        // Only upgraded counts as success; any later status clears it again.
        upgradeSucceeded = (status == UpgradeStatus::upgraded);
    }

    void HeadlessHost::upgradeEnded (int code, const juce::String&)
    {
        // No settings to remember the keyboard in: the command tells the user to reset it.
        // The box becomes the command's reason, as every box does here.
        upgradeEndCode = code;
        showUpgradeStatus (code == 0 ? UpgradeStatus::upgraded : UpgradeStatus::failed);
        boxes::show ({ boxes::Icon::info, cliTexts::infoTitle(), modelTexts::upgradeEndedText (code) });
    }

    void HeadlessHost::showProgrammingProgress()
    {
        if (onProgress == nullptr || link == nullptr)
            return;

        const auto size = (int) link->getTransfer().getImageSize();
        if (size > 0)
            onProgress (juce::jmin (size, (int) link->getTransfer().getCurrentAddress()), size);
    }

    int HeadlessHost::startBootLoader()
    {
        return link != nullptr ? link->sendBootLoaderInit() : sysex::keyboardNotFound;
    }

    int HeadlessHost::startFactoryReset()
    {
        return link != nullptr ? link->sendFactoryReset() : sysex::keyboardNotFound;
    }
}
