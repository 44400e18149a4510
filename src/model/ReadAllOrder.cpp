/*
 * Builds the full list of parameter indexes in one fixed order: noise floor and converter filter,
 * the 28 key gains, six timings and the global options, then records and curves that depend on the
 * firmware version.
 */
#include "model/ReadAllOrder.h"
#include "device/FirmwareVersion.h"
#include "device/ParamTable.h"

namespace tovi::params
{
    std::vector<int> readAllOrder (float firmwareVersion)
    {
        // The two flags come from separate checks; assignment records are added only where isAbove
        // reports the firmware above v115, and the single velocity curve index only where isBelow
        // reports it below.
        const bool newer = firmware::isAbove (firmwareVersion, firmware::v115);
        const bool older = firmware::isBelow (firmwareVersion, firmware::v115);

        std::vector<int> list { noiseFloor, adcFilter };
        for (int i = keyGain0; i <= keyGain27; ++i)
            list.push_back (i);
        for (int i : { noteToNoteLockTime, noteOnToOffLockTime, noteToAfterTouchLockTime,
                       afterTouchPeriod, modPitchPeriod, smoothNoteTriggerTime })
            list.push_back (i);
        list.push_back (globalOptions);
        if (newer)
            for (int i = assignment0; i <= assignment30; ++i)
                list.push_back (i);
        if (older)
            list.push_back (velocityCurveIndex);
        // The four user curves form one contiguous index block, so they are added for every
        // firmware version.
        for (int i = userCurve1; i <= userCurve4; ++i)
            list.push_back (i);
        if (newer)
            list.push_back (onOffCurveValue);
        return list;
    }
}
