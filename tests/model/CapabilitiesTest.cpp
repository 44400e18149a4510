/*
 * Checks that Capabilities::forFirmware derives each feature flag from the firmware version, using
 * versions just below, at and above each threshold, plus 0 for a version not known yet. Four flags
 * rise together at 1.2 and are checked against the same column.
 */
#include "model/Capabilities.h"

#include <gtest/gtest.h>

using tovi::Capabilities;

// Every flag against the versions around each threshold, including a keyboard that reports
// exactly a threshold and the "not known yet" version 0.
TEST (Capabilities, FlagsFollowTheFirmwareVersion)
{
    // single is the one flag that is true at version 0; it turns false from 1.15 on, while every
    // other flag switches from false to true.
    struct Case
    {
        float version;
        bool known, records, single, firstValue, hard, speed;
    };

    const Case cases[] {
        //  version  known  records single  first  hard   speed
        { 0.0f,     false, false,  true,   false, false, false },
        { 1.1f,     true,  false,  true,   false, false, false },
        { 1.15f,    true,  false,  false,  false, false, false },
        { 1.2f,     true,  true,   false,  false, false, false },
        { 1.25f,    true,  true,   false,  false, false, false },
        { 1.3f,     true,  true,   false,  true,  false, false },
        { 1.35f,    true,  true,   false,  true,  true,  false },
        { 1.5f,     true,  true,   false,  true,  true,  false },
        { 1.55f,    true,  true,   false,  true,  true,  false },
        { 1.6f,     true,  true,   false,  true,  true,  true  },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.version);
        const auto caps = Capabilities::forFirmware (c.version);
        EXPECT_EQ (caps.versionKnown, c.known);
        EXPECT_EQ (caps.assignmentRecords, c.records);
        // These three flags share the records column, so all of them come in at 1.2 along with
        // assignmentRecords.
        EXPECT_EQ (caps.onOffCurve, c.records);
        EXPECT_EQ (caps.afterTouchTypeAndTranspose, c.records);
        EXPECT_EQ (caps.factoryResetScope, c.records);
        EXPECT_EQ (caps.singleKeyboardCurve, c.single);
        EXPECT_EQ (caps.afterTouchFirstValueOptions, c.firstValue);
        EXPECT_EQ (caps.hardFilter, c.hard);
        EXPECT_EQ (caps.adcSpeedSetting, c.speed);
    }
}
