#include "pages/assignments/AssignmentsClass.h"
#include "pages/assignments/AssignmentRecord.h"
#include "device/FirmwareVersion.h"
#include "device/MidiController.h"

namespace tovi
{
    AssignmentsClass::AssignmentsClass (MainContent* owner) : ParameterPage (owner)
    {
        setName ("assignmentsClass");
        setSize (980, 680);
        setPageEnabled (false);
    }

    void AssignmentsClass::applyFirmwareGating() {}

    juce::uint32 AssignmentsClass::getGlobalOptionsWord (float firmwareVersion) const
    {
        using namespace firmware;
        juce::uint32 word = (juce::uint32) (isAbove (firmwareVersion, v115) ? channelIndex : legacyChannelIndex) & 0x0F;

        if (isAbove (firmwareVersion, v115))
            word += ((juce::uint32) aftertouchType & 0x0F) << 4 | (juce::uint32) (transpose ? 1 : 0) << 8;
        if (isAbove (firmwareVersion, v125))
            word += ((juce::uint32) aftertouchStart & 1) << 9 | (juce::uint32) (aftertouchFollowsCurve ? 1 : 0) << 10;

        return word;
    }

    juce::uint32 AssignmentsClass::getVelocityCurveIndexWord() const
    {
        return globalCurves ? (juce::uint32) curveIndex : 255u;
    }

    void AssignmentsClass::handleParamRead (const juce::uint32* words)
    {
        auto* link = MidiController::getInstance();
        if (link == nullptr)
            return;

        const int index = link->currentParam;
        if (index == params::globalOptions)
        {
            legacyChannelIndex = (int) (words[0] & 0x0F);
            channelIndex = legacyChannelIndex;
            aftertouchType = (int) ((words[0] >> 4) & 0x0F);
            transpose = (words[0] >> 8) & 1;
            aftertouchStart = (int) ((words[0] >> 9) & 1);
            aftertouchFollowsCurve = (words[0] >> 10) & 1;
        }
        else if (index >= params::assignment0 && index <= params::assignment30)
        {
            params::unpackAssignmentRecord (words, assignmentTable[index - params::assignment0].bytes);
        }
    }

    void AssignmentsClass::handleParamWritten (int) {}
}
