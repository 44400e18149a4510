#include "cli/HeadlessHost.h"
#include "device/MidiController.h"
#include "device/SysExCodec.h"

namespace tovi::cli
{
    void HeadlessHost::setProgress (int n)
    {
        auto* link = MidiController::getInstance();
        if (onProgress && link != nullptr && link->getListLength() > 1)
            onProgress (n, link->getListLength());
    }

    void HeadlessHost::setStatus (const juce::String& text, juce::uint32)
    {
        upgradeStatus = text;
        upgradeSucceeded = (text == upgradedStatus);
    }

    void HeadlessHost::showProgrammingProgress()
    {
        auto* link = MidiController::getInstance();
        if (onProgress == nullptr || link == nullptr)
            return;

        const auto size = (int) link->transfer.getImageSize();
        if (size > 0)
            onProgress (juce::jmin (size, (int) link->transfer.getCurrentAddress()), size);
    }

    int HeadlessHost::startBootLoader()
    {
        auto* link = MidiController::getInstance();
        return link != nullptr ? link->sendBootLoaderInit() : sysex::keyboardNotFound;
    }

    int HeadlessHost::startFactoryReset()
    {
        auto* link = MidiController::getInstance();
        return link != nullptr ? link->sendFactoryReset() : sysex::keyboardNotFound;
    }
}
