/*
 * Turns a reported firmware version into the capability flags. Each flag comes from one comparison
 * against a threshold from the firmware namespace, so callers test flags and never compare
 * versions themselves.
 */
#include "model/Capabilities.h"
#include "model/FirmwareVersion.h"

namespace tovi
{
    Capabilities Capabilities::forFirmware (float version) noexcept
    {
        using namespace firmware;

        Capabilities c;
        c.versionKnown = version != 0.0f;

        const bool newerThan115 = isAbove (version, v115);
        c.assignmentRecords = newerThan115;
        c.onOffCurve = newerThan115;
        c.afterTouchTypeAndTranspose = newerThan115;
        c.factoryResetScope = newerThan115;

        c.singleKeyboardCurve = isBelow (version, v115);
        c.afterTouchFirstValueOptions = isAbove (version, v125);
        // Negated isBelow, so a keyboard reporting exactly 1.35 has the hard filter; the isAbove
        // flags leave out their exact threshold.
        c.hardFilter = ! isBelow (version, v135);
        c.adcSpeedSetting = isAbove (version, v155);
        return c;
    }
}
