#include "cli/HeadlessHost.h"
#include "model/ModelTexts.h"
#include "device/MidiController.h"
#include "model/FirmwareChecks.h"
#include "model/SysExCodec.h"
#include "platform/MessageBoxes.h"

namespace tovi::cli
{
    void HeadlessHost::setProgress (int n)
    {
        if (onProgress && link != nullptr && link->getListLength() > 1)
            onProgress (n, link->getListLength());
    }

    void HeadlessHost::showUpgradeStatus (UpgradeStatus status)
    {
        // The command line words the upgrade's status as the information page does.
        switch (status)
        {
            case UpgradeStatus::restarting:
                upgradeStatus = "Restarting Tovi in Boot Loader mode ...";
                break;
            case UpgradeStatus::waitingForBootLoaderPorts:
                upgradeStatus = "Waiting Tovi Boot Loader mode ... Please re-scan MIDI IN & OUT devices if required";
                break;
            case UpgradeStatus::upgraded:
                upgradeStatus = "TOVI SUCCESSFULLY UPGRADED";
                break;
            case UpgradeStatus::failed:
                upgradeStatus = "ERROR WHILE UPGRADING TOVI";
                break;
        }
        upgradeSucceeded = (status == UpgradeStatus::upgraded);
    }

    void HeadlessHost::upgradeEnded (int code, const juce::String&)
    {
        // No settings to remember the keyboard in: the command tells the user to reset it.
        // The box becomes the command's reason, as every box does here.
        showUpgradeStatus (code == 0 ? UpgradeStatus::upgraded : UpgradeStatus::failed);
        boxes::show ({ boxes::Icon::info, "Tovi Info", modelTexts::upgradeEndedText (code) });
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
