/*
 * Turns each way a factory reset ends into observer calls, with factoryResetEnded always made
 * first.
 */
#include "device/FactoryResetOperation.h"
#include "model/SysExCodec.h"

namespace tovi
{
    void FactoryResetOperation::acknowledged (const juce::uint8* reply, int length, float firmwareVersion)
    {
        juce::uint8 scope = 0;
        // scope starts at 0 and is set by the parser.
        const auto result = sysex::parseFactoryResetAck (reply, length, firmwareVersion, scope);
        observer.factoryResetEnded();

        if (scope == sysex::scopeAssignments)
            observer.assignmentsResetFinished (result);
        else
            observer.keyboardResetFinished (scope == sysex::scopeEverything ? result : (int) sysex::corruptedSysex);
    }

    // No result is reported here; the caller reports it.
    void FactoryResetOperation::notSent()
    {
        observer.factoryResetEnded();
    }

    void FactoryResetOperation::timedOut()
    {
        observer.factoryResetEnded();
        observer.keyboardResetFinished (sysex::noAnswer);
    }

    void FactoryResetOperation::keyboardLost (bool report)
    {
        observer.factoryResetEnded();
        // With report false, the link is freed and no result is given.
        if (report)
            observer.keyboardResetFinished (sysex::keyboardNotFound);
    }
}
