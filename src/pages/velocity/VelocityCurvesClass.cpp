#include "pages/velocity/VelocityCurvesClass.h"
#include "device/MidiController.h"

namespace tovi
{
    VelocityCurvesClass::VelocityCurvesClass (MainContent* owner) : ParameterPage (owner)
    {
        setName ("velocityCurvesClass");
        setSize (980, 680);
        setPageEnabled (false);
    }

    void VelocityCurvesClass::prepareCurveForWrite (int) {}

    void VelocityCurvesClass::handleParamRead (const juce::uint32* words)
    {
        auto* link = MidiController::getInstance();
        if (link == nullptr)
            return;

        const int index = link->currentParam;
        if (index <= params::userCurve4)
            params::unpackCurveWords (words, link->curveTable[index]);
        else if (index == params::velocityCurveIndex)
            curveSelectorIndex = juce::jlimit (0, 5, (int) words[0]);
        else if (index == params::onOffCurveValue)
            onOffValue = (int) (words[0] & 0x7F);
    }

    void VelocityCurvesClass::handleParamWritten (int) {}
}
