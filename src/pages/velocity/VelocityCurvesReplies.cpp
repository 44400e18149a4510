#include "pages/velocity/VelocityCurvesClass.h"
#include "pages/PageHost.h"
#include "model/Capabilities.h"

// The velocity page's side of the keyboard's replies. What a read or an acknowledged write
// changes shows through the DeviceState listener; here is what it cannot do: words no
// curve may hold, a refused write, and the firmware that decides the hint and the bar.
namespace tovi
{
    //==============================================================================
    // Both run on the message thread, through the link's events.
    void VelocityCurvesClass::handleParamWritten (int index, int code)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        auto* link = getLink();
        if (link == nullptr)
            return;

        // A refused write goes back to what the keyboard last confirmed. On newer firmware
        // the keyboard's curve word is the assignments page's to keep.
        if (code != 0 && (index != params::velocityCurveIndex || capabilities().singleKeyboardCurve))
            link->getDeviceState().revert (index);

        if (index >= params::userCurve1 && index <= params::userCurve4)
            refreshDrawing();
        else if (index == params::velocityCurveIndex)
            showSelectedCurve();

        if (pageHost != nullptr)
            pageHost->showCurveRange();
    }

    void VelocityCurvesClass::handleParamRead (int index, const juce::uint32* values)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        auto* link = getLink();
        if (link == nullptr)
            return;

        auto& state = link->getDeviceState();

        if (index >= params::userCurve1 && index <= params::userCurve4)
        {
            // Outputs above 127 cannot be drawn or written back: they count as 127, also as
            // what a failed write goes back to.
            juce::uint8 row[curves::numPoints];
            curves::unpackCappedCurve (values, row);
            juce::uint32 words[curves::numWords];
            params::packCurveRow (row, words);
            state.confirmRead (index, words, curves::numWords);
        }
        else if (index == params::onOffCurveValue)
        {
            // A value above 127 is shown, and would be written, as 127.
            if (values[0] > (juce::uint32) curves::maxVelocity)
            {
                const juce::uint32 word = curves::maxVelocity;
                state.edit (index, &word, 1);
            }

            showSelectedCurve();
        }
        else if (index == params::velocityCurveIndex)
        {
            showSelectedCurve();
        }

        if (pageHost != nullptr)
            pageHost->showCurveRange();
    }
}
