#include "pages/velocity/VelocityCurvesClass.h"
#include "pages/PageHost.h"
#include "model/Capabilities.h"
#include "device/MidiController.h"

// The velocity page's side of the keyboard's replies: what a read shows, and what a refused
// write goes back to.
namespace tovi
{
    namespace
    {
        MidiController* getLink()   { return MidiController::getInstance(); }

        Capabilities capabilities()
        {
            auto* link = getLink();
            return Capabilities::forFirmware (link != nullptr ? link->getIdentity().firmwareVersion : 0.0f);
        }
    }

    //==============================================================================
    // Both run under the message-manager lock, usually on the MIDI input thread.
    void VelocityCurvesClass::handleParamWritten (int index, int code)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        auto* link = getLink();
        if (link == nullptr)
            return;

        const auto& mirror = link->paramMirror;

        if (index >= params::userCurve1 && index <= params::userCurve4)
        {
            // A refused curve goes back to what the keyboard last confirmed.
            if (code != 0)
                params::unpackCurveWords (mirror[index], curveTable[index]);

            refreshDrawing();
        }
        else if (index == params::velocityCurveIndex)
        {
            if (code != 0 && capabilities().singleKeyboardCurve && mirror[index][0] < (juce::uint32) curves::numCurves)
                curveIndexSegment.setSelectedItemIndex ((int) mirror[index][0], juce::dontSendNotification);

            placeOnOffBar();
            updateHint();
            refreshDrawing();
        }
        else if (index == params::onOffCurveValue)
        {
            if (code != 0)
            {
                showOnOffWord (mirror[index][0]);
            }
        }

        // A failed step stops its list: what the list had yet to write shows what the
        // keyboard holds again.
        if (const auto left = link->getListStepsLeft(); code != 0 && ! left.empty())
        {
            for (size_t pos = 1; pos < left.size(); ++pos)
                showMirrored (left[pos]);

            placeOnOffBar();
            updateHint();
            refreshDrawing();
        }

        if (pageHost != nullptr)
            pageHost->showCurveRange();
    }

    void VelocityCurvesClass::showMirrored (int index)
    {
        auto* link = getLink();
        if (link == nullptr)
            return;

        const auto& words = link->paramMirror[index];

        if (index >= params::userCurve1 && index <= params::userCurve4)
            params::unpackCurveWords (words, curveTable[index]);
        else if (index == params::onOffCurveValue)
            showOnOffWord (words[0]);
        else if (index == params::velocityCurveIndex && capabilities().singleKeyboardCurve
                 && words[0] < (juce::uint32) curves::numCurves)
            curveIndexSegment.setSelectedItemIndex ((int) words[0], juce::dontSendNotification);
    }

    // The on/off value as the keyboard holds it: bar, curve row, hint and drawing follow.
    void VelocityCurvesClass::showOnOffWord (juce::uint32 word)
    {
        onOffCurve.onOffValue = (juce::uint8) juce::jmin (word, (juce::uint32) curves::maxVelocity);
        curves::fillRow (curveTable, curves::onOffCurve, onOffCurve.onOffValue);
        placeOnOffBar();
        updateHint();
        refreshDrawing();
    }

    void VelocityCurvesClass::handleParamRead (int index, const juce::uint32* values)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        auto* link = getLink();
        if (link == nullptr)
            return;

        auto& mirror = link->paramMirror;

        if (index >= params::userCurve1 && index <= params::userCurve4)
        {
            // Outputs above 127 cannot be drawn or written back; they show as 127.
            auto& row = curveTable[index];
            params::unpackCurveWords (values, row);
            for (auto& point : row)
                point = juce::jmin (point, curves::maxVelocity);

            // What the keyboard holds is what a failed write goes back to.
            params::packCurveRow (row, mirror[index]);

            if (index - params::userCurve1 == getCurveSelectorIndex())
                refreshDrawing();
        }
        else if (index == params::velocityCurveIndex)
        {
            if (capabilities().singleKeyboardCurve && values[0] < (juce::uint32) curves::numCurves)
                curveIndexSegment.setSelectedItemIndex ((int) values[0], juce::dontSendNotification);

            updateHint();
            placeOnOffBar();
            refreshDrawing();
        }
        else if (index == params::onOffCurveValue)
        {
            showOnOffWord (values[0]);
        }

        if (pageHost != nullptr)
            pageHost->showCurveRange();
    }
}
