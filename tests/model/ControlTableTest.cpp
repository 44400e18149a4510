#include "model/ControlTable.h"
#include "model/SensitivityParams.h"

#include <gtest/gtest.h>

#include <set>

using namespace tovi;
using controls::Kind;

// Rows of each kind, from the first and last key to the last switch: name, kind, the
// parameters of the gain and the record, the factory gain and record.
TEST (ControlTable, RowsOfEveryKind)
{
    struct Case { int n; const char* name; Kind kind; int gainParam; int recordParam; uint32 gain; uint8 b0, b1, b2; };
    const Case cases[] {
        { 0,                "C1",      Kind::whiteKey,      4,                43, 1023, 0x30, 0x01, kindNote },
        { 1,                "C#1",     Kind::blackKey,      5,                44, 1023, 0x31, 0x01, kindNote },
        { 11,               "B1",      Kind::whiteKey,      15,               54, 1023, 0x3B, 0x01, kindNote },
        { 22,               "A#2",     Kind::blackKey,      26,               65, 1023, 0x46, 0x01, kindNote },
        { 24,               "C3",      Kind::whiteKey,      28,               67, 1023, 0x48, 0x01, kindNote },
        { pitchDownButton,  "Pitch -", Kind::sensingButton, 29,               68, 818,  0x80, 0x00, kindPitchDown },
        { pitchUpButton,    "Pitch +", Kind::sensingButton, 30,               69, 818,  0x80, 0x00, kindPitchUp },
        { modulationButton, "Mod",     Kind::sensingButton, 31,               70, 818,  0x81, 0x00, kindControlChange },
        { octaveUpButton,   "OCT+",    Kind::switchButton,  controls::noGain, 71, 0,    0x80, 0x00, kindNone },
        { octaveDownButton, "OCT-",    Kind::switchButton,  controls::noGain, 72, 0,    0x80, 0x00, kindNone },
        { sustainButton,    "SUSTAIN", Kind::switchButton,  controls::noGain, 73, 0,    0xC0, 0x00, kindControlChange },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& row = controls::control (c.n);
        EXPECT_STREQ (row.name, c.name);
        EXPECT_EQ (row.kind, c.kind);
        EXPECT_EQ (row.gainParam, c.gainParam);
        EXPECT_EQ (row.recordParam, c.recordParam);
        EXPECT_EQ (row.factoryGain, c.gain);
        EXPECT_EQ (row.factoryRecord, AssignmentRecord::of (c.b0, c.b1, (uint8) c.b2, 0x7F, 0x04));
        EXPECT_EQ (row.isSensing(), c.n < numSensingControls);
    }
}

// The whole table: every name once, 25 keys (10 black) then 3 sensing buttons then 3 switches,
// and each gain and record parameter leads back to its own row; other parameters to none.
TEST (ControlTable, EveryControlOnceAndEveryParameterBackToItsRow)
{
    std::set<std::string> names;
    int black = 0, sensing = 0, switches = 0;
    for (int n = 0; n < numControls; ++n)
    {
        SCOPED_TRACE (n);
        const auto& row = controls::table()[(size_t) n];
        names.insert (row.name);
        black += row.kind == Kind::blackKey ? 1 : 0;
        switches += row.isSwitch() ? 1 : 0;
        EXPECT_EQ (row.isKey(), n < numKeys);
        EXPECT_EQ (isBlackKey (n), row.kind == Kind::blackKey);
        EXPECT_EQ (getDefaultAssignment (n), row.factoryRecord);
        EXPECT_EQ (controls::controlOfRecord (row.recordParam), n);
        if (row.isSensing())
        {
            ++sensing;
            EXPECT_EQ (controls::controlOfGain (row.gainParam), n);
            EXPECT_EQ (sensitivity::defaultGain (n), row.factoryGain);
        }
    }

    EXPECT_EQ (names.size(), (size_t) numControls);
    EXPECT_EQ (black, 10);
    EXPECT_EQ (sensing, numSensingControls);
    EXPECT_EQ (switches, numControls - numSensingControls);

    for (int param : { -1, 0, (int) params::globalOptions, (int) params::onOffCurveValue, params::numParams })
    {
        EXPECT_EQ (controls::controlOfGain (param), -1) << param;
        EXPECT_EQ (controls::controlOfRecord (param), -1) << param;
    }

    // Out of range is held to the table (and asserted in a debug build).
    EXPECT_EQ (getDefaultAssignment (numControls), AssignmentRecord {});
}
