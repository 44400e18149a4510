/*
 * Tests the five-byte assignment record: the default for each control, the control numbering,
 * which bits each setter writes and which difference bit compareAssignments reports for it, and
 * packing into two 32-bit words.
 */
#include "model/AssignmentRecord.h"

#include <gtest/gtest.h>

using namespace tovi;

namespace
{
    AssignmentRecord rec (int b0, int b1, int b2, int b3, int b4)
    {
        return AssignmentRecord::of ((uint8) b0, (uint8) b1, (uint8) b2, (uint8) b3, (uint8) b4);
    }

    std::string hex (const AssignmentRecord& r)
    {
        // Formats the five bytes as uppercase hex pairs separated by spaces, the form the expected
        // strings use.
        return juce::String::toHexString (r.bytes, 5).toUpperCase().toStdString();
    }
}

TEST (AssignmentRecord, DefaultsOfEveryKindOfControl)
{
    // Keys 0, 12 and 24 differ only in byte 0, which rises by 12 each time (0x30, 0x3C, 0x48); the
    // two octave buttons share one default.
    const std::pair<int, const char*> cases[] {
        { 0, "30 01 01 7F 04" }, { 12, "3C 01 01 7F 04" }, { 24, "48 01 01 7F 04" },
        { pitchDownButton, "80 00 05 7F 04" }, { pitchUpButton, "80 00 04 7F 04" },
        { modulationButton, "81 00 02 7F 04" }, { octaveUpButton, "80 00 00 7F 04" },
        { octaveDownButton, "80 00 00 7F 04" }, { sustainButton, "C0 00 02 7F 04" },
    };

    for (auto [control, expected] : cases)
        EXPECT_EQ (hex (getDefaultAssignment (control)), expected) << "control " << control;
}

TEST (AssignmentRecord, ControlNumbering)
{
    std::vector<int> black;
    for (int n = 0; n < numControls; ++n)
        if (isBlackKey (n))
            black.push_back (n);

    EXPECT_EQ (black, (std::vector<int> { 1, 3, 6, 8, 10, 13, 15, 18, 20, 22 }));
    EXPECT_EQ (getAssignmentParam (0), 43);
    EXPECT_EQ (getAssignmentParam (sustainButton), 73);
    EXPECT_TRUE (isSwitch (octaveUpButton));
    EXPECT_FALSE (isSwitch (modulationButton));
}

TEST (AssignmentRecord, EachFieldHasItsOwnBitsAndItsOwnDifferenceBit)
{
    struct FieldCase { const char* name; void (AssignmentRecord::*set) (int) noexcept; int value; uint8 bit; const char* bytes; };
    const FieldCase cases[] {
        { "number",        &AssignmentRecord::setNumber,       0x10, fieldBits::number,       "90 FF FF FF FF" },
        { "mode",          &AssignmentRecord::setMode,         0,    fieldBits::mode,         "7F FF FF FF FF" },
        { "minimum",       &AssignmentRecord::setMinimum,      0,    fieldBits::minimum,      "FF 80 FF FF FF" },
        { "kind",          &AssignmentRecord::setKind,         2,    fieldBits::kind,         "FF FF F2 FF FF" },
        { "channel",       &AssignmentRecord::setChannel,      3,    fieldBits::channel,      "FF FF 3F FF FF" },
        { "maximum",       &AssignmentRecord::setMaximum,      0,    fieldBits::maximum,      "FF FF FF 80 FF" },
        { "initial value", &AssignmentRecord::setInitialValue, 0,    fieldBits::initialValue, "FF FF FF 7F FF" },
        { "curve",         &AssignmentRecord::setCurve,        5,    fieldBits::curve,        "FF FF FF FF F5" },
    };

    for (auto& c : cases)
    {
        // Starting from all ones, only the bits a setter writes change. setNumber (0x10) turns
        // byte 0 into 0x90 and keeps its top bit, which setMode clears on its own; setKind and
        // setChannel write the low and high halves of byte 2.
        auto record = rec (0xFF, 0xFF, 0xFF, 0xFF, 0xFF);
        (record.*c.set) (c.value);
        EXPECT_EQ (hex (record), c.bytes) << c.name;

        const auto mask = compareAssignments (rec (0xFF, 0xFF, 0xFF, 0xFF, 0xFF), record);
        EXPECT_EQ (mask, c.bit) << c.name;
        // The mask must hold the field's bit alone and be the same whichever record comes first.
        EXPECT_EQ (compareAssignments (record, rec (0xFF, 0xFF, 0xFF, 0xFF, 0xFF)), mask) << c.name;
    }

    EXPECT_EQ (compareAssignments (rec (0x80, 0, 0, 0x7F, 4), rec (0x00, 0, 0, 0x7F, 4)), fieldBits::mode);
    EXPECT_EQ (compareAssignments (rec (0x30, 0x01, 0x01, 0x7F, 0x04), rec (0x30, 0x81, 0x01, 0x7F, 0xF4)), 0)
        << "spare bits take no part";
    // An all-zero record against one with every field at its largest differs in all eight fields,
    // so every bit of the mask is set.
    EXPECT_EQ (compareAssignments (rec (0, 0, 0, 0, 0), rec (0xFF, 0x7F, 0xFF, 0xFF, 0x0F)), 0xFF);
}

TEST (AssignmentRecord, PacksIntoTwoWordsAndBack)
{
    const auto key12 = getDefaultAssignment (12);
    juce::uint32 words[2] {};
    packAssignment (key12, words);
    // Bytes 0 to 3 go into word 0 with byte 0 lowest, and byte 4 fills word 1.
    EXPECT_EQ (words[0], 0x7F01013Cu);
    EXPECT_EQ (words[1], 4u);
    EXPECT_EQ (unpackAssignment (words), key12);

    const auto odd = rec (0xC5, 0x81, 0xF3, 0x80, 0xF5);
    packAssignment (odd, words);
    EXPECT_EQ (unpackAssignment (words), odd);

    const juce::uint32 noisy[2] { 0x12345678u, 0xFFFFFF04u };
    // Unpacking keeps only the low byte of word 1, here 0x04, and drops its upper bits.
    EXPECT_EQ (hex (unpackAssignment (noisy)), "78 56 34 12 04");
}
