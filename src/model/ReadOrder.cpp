#include "model/ReadOrder.h"
#include "model/ParamTable.h"
#include "model/Capabilities.h"

namespace tovi::readorder
{
    using namespace params;

    std::vector<int> sensitivityPage()
    {
        std::vector<int> list { noiseFloor, adcFilter };
        for (int index = keyGain0; index <= keyGain27; ++index)
            list.push_back (index);
        return list;
    }

    std::vector<int> timingsPage()
    {
        return { noteToNoteLockTime, noteOnToOffLockTime, noteToAfterTouchLockTime,
                 afterTouchPeriod, modPitchPeriod, smoothNoteTriggerTime };
    }

    std::vector<int> assignmentsPage (float firmwareVersion)
    {
        std::vector<int> list { globalOptions };
        if (Capabilities::forFirmware (firmwareVersion).assignmentRecords)
            for (int index = assignment0; index <= assignment30; ++index)
                list.push_back (index);
        return list;
    }

    std::vector<int> velocityPage (float firmwareVersion)
    {
        const auto capabilities = Capabilities::forFirmware (firmwareVersion);

        std::vector<int> list;
        if (capabilities.singleKeyboardCurve)
            list.push_back (velocityCurveIndex);
        for (int index = userCurve1; index <= userCurve4; ++index)
            list.push_back (index);
        if (capabilities.onOffCurve)
            list.push_back (onOffCurveValue);
        return list;
    }

    std::vector<int> wholeKeyboard (float firmwareVersion)
    {
        auto list = sensitivityPage();
        for (const auto& part : { timingsPage(), assignmentsPage (firmwareVersion), velocityPage (firmwareVersion) })
            list.insert (list.end(), part.begin(), part.end());
        return list;
    }
}
