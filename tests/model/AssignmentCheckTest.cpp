/*
 * Checks which code checkAssignment gives for five-byte assignment records, and which text each
 * code maps to.
 */
#include "model/AssignmentCheck.h"
#include "model/ModelTexts.h"

#include <gtest/gtest.h>

using namespace tovi;

namespace
{
    // Casts each int to uint8, so the tables can be written as plain hex literals.
    AssignmentRecord rec (int b0, int b1, int b2, int b3, int b4)
    {
        return AssignmentRecord::of ((uint8) b0, (uint8) b1, (uint8) b2, (uint8) b3, (uint8) b4);
    }
}

TEST (AssignmentCheck, FirstFailingCheckDecides)
{
    struct CheckCase { AssignmentRecord record; uint8 code; const char* why; };
    // Worked cases: a minimum of 0x50 above a maximum of 0x40 gives 7, while equal ones give 0; an
    // all-zero record gives 9, but a single set spare bit, such as 0x80 in byte 1, is enough to
    // make it pass.
    const CheckCase cases[] {
        { rec (0x30, 0x01, 0x01, 0x7F, 0x04), 0, "key 0 default" },
        { rec (0x30, 0x50, 0x01, 0x40, 0x04), 7, "minimum 80 above maximum 64" },
        { rec (0x30, 0x40, 0x01, 0x40, 0x04), 0, "minimum equal to maximum" },
        { rec (0, 0, 0, 0, 0), 9, "all zero" },
        { rec (0x00, 0x80, 0x00, 0x00, 0x00), 0, "only a spare bit set is not all zero" },
        { rec (0x00, 0x00, 0x00, 0x00, 0xF0), 0, "only the spare bits of the curve byte" },
        { rec (0xFF, 0xFF, 0xFF, 0x80, 0xFF), 7, "every field at its largest, maximum 0" },
        { rec (0x00, 0x01, 0x00, 0x80, 0x00), 7, "minimum 1 above maximum 0, initial value Max" },
        { rec (0x7F, 0x7F, 0xFF, 0xFF, 0x0F), 0, "every field at its largest" },
    };

    for (auto& c : cases)
        EXPECT_EQ (checkAssignment (c.record), c.code) << c.why;
}

TEST (AssignmentCheck, ErrorTextNamesTheCode)
{
    // Codes 1 to 8 each have their own text; 9, 0 and an out-of-table 42 all give the same
    // fallback.
    const std::pair<int, const char*> cases[] {
        { 1, "Controller/Program/Note number is out of range" },
        { 2, "Min value is out of range" },
        { 3, "Max value is out of range" },
        { 4, "Selected message is unknown" },
        { 5, "MIDI channel is out of range" },
        { 6, "Parameter 'Switch/Push' or 'Single/Continuous' is out of range" },
        { 7, "Min value is higher than Max value" },
        { 8, "Selected velocity curve is out of range" },
        { 9, "Unknown error" },
        { 0, "Unknown error" },
        { 42, "Unknown error" },
    };

    for (auto [code, text] : cases)
        EXPECT_EQ (modelTexts::getAssignErrorText (code), text) << code;
}
