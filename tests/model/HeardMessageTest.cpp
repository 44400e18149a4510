/*
 * Checks that identify maps one raw MIDI message onto the control whose assignment record sends
 * it. A parameterised table drives notes, controllers, pitch bends, truncated and foreign messages
 * through the factory records. Two further tests cover bytesText's hexadecimal output and how a
 * changed record makes a program change name its control.
 */
#include "model/HeardMessage.h"

#include <gtest/gtest.h>

using namespace tovi;
using namespace tovi::heard;

namespace
{
    // Builds one record per control from getDefaultAssignment, indexed by control number, as a
    // keyboard in its factory state holds them.
    std::array<AssignmentRecord, numControls> factoryRecords()
    {
        std::array<AssignmentRecord, numControls> records;
        for (int control = 0; control < numControls; ++control)
            records[(size_t) control] = getDefaultAssignment (control);
        return records;
    }

    struct HeardCase { const char* name; std::vector<juce::uint8> bytes; int control, value; bool press; };
    // Lets gtest name a failing case by its label instead of dumping the byte vector.
    void PrintTo (const HeardCase& c, std::ostream* os)     { *os << c.name; }
}

class HeardFromFactoryRecords : public ::testing::TestWithParam<HeardCase> {};

TEST_P (HeardFromFactoryRecords, NamesTheControlAndItsValue)
{
    const auto& c = GetParam();
    const auto records = factoryRecords();
    const auto heard = identify (c.bytes.data(), (int) c.bytes.size(), records.data(), numControls);
    EXPECT_EQ (heard.control, c.control);
    EXPECT_EQ (heard.value, c.value);
    EXPECT_EQ (heard.press, c.press);
}

// Keys run from note 48 as control 0 to note 72 as control 24, and a note-on of velocity 0 is a
// release. A bend halfway from centre to the bottom gives the down button with 64, and the exact
// centre is no press. A message shorter than its kind needs gives -1.
INSTANTIATE_TEST_SUITE_P (HeardMessage, HeardFromFactoryRecords, ::testing::Values (
    HeardCase { "lowestKey", { 0x90, 48, 89 }, 0, 89, true },
    HeardCase { "highestKeyOff", { 0x80, 72, 0 }, 24, 0, false },
    HeardCase { "noteOnWithoutVelocityIsARelease", { 0x90, 60, 0 }, 12, 0, false },
    HeardCase { "noteNoKeySends", { 0x90, 20, 64 }, -1, 0, false },
    HeardCase { "otherChannel", { 0x91, 48, 64 }, -1, 0, false },
    HeardCase { "modulation", { 0xB0, 1, 79 }, modulationButton, 79, true },
    HeardCase { "modulationBackToItsMinimum", { 0xB0, 1, 0 }, modulationButton, 0, false },
    HeardCase { "sustain", { 0xB0, 64, 127 }, sustainButton, 127, true },
    HeardCase { "pitchUp", { 0xE0, 0x7F, 0x7F }, pitchUpButton, 127, true },
    HeardCase { "pitchDownHalfway", { 0xE0, 0x00, 0x20 }, pitchDownButton, 64, true },
    HeardCase { "bendCentre", { 0xE0, 0x00, 0x40 }, pitchDownButton, 0, false },
    HeardCase { "programChangeNoneSends", { 0xC0, 5 }, -1, 0, false },
    HeardCase { "aftertouchIsNoControl", { 0xA0, 48, 30 }, -1, 0, false },
    HeardCase { "noteCutShort", { 0x90, 48 }, -1, 0, false },
    HeardCase { "controllerCutShort", { 0xB0, 1 }, -1, 0, false },
    HeardCase { "bendCutShort", { 0xE0, 0x7F }, -1, 0, false },
    HeardCase { "statusAlone", { 0x90 }, -1, 0, false },
    HeardCase { "nothing", {}, -1, 0, false },
    HeardCase { "systemMessage", { 0xF2, 48, 89 }, -1, 0, false }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (HeardMessage, BytesAsHexadecimalPairs)
{
    const juce::uint8 note[] { 0x90, 0x30, 0x59 }, program[] { 0xC3, 0x05 };
    // Each byte becomes two upper-case hex digits, separated by single spaces. A null pointer with
    // count 0 gives an empty string.
    EXPECT_EQ (bytesText (note, 3), "90 30 59");
    EXPECT_EQ (bytesText (program, 2), "C3 05");
    EXPECT_EQ (bytesText (nullptr, 0), "");
}

// A program change names the control set to send it, on its channel only; the lower control
// wins when two send the same message.
TEST (HeardMessage, ProgramChangeNamesItsControl)
{
    auto records = factoryRecords();
    // Control 7 is set before 3, so 3 winning shows that the lower index wins, not the record set
    // last.
    for (int control : { 7, 3 })
    {
        records[(size_t) control].setKind (kindProgramChange);
        records[(size_t) control].setChannel (2);
        records[(size_t) control].setNumber (5);
    }

    const juce::uint8 sent[] { 0xC2, 5 }, otherChannel[] { 0xC0, 5 }, otherProgram[] { 0xC2, 6 };
    const auto heard = identify (sent, 2, records.data(), numControls);
    EXPECT_EQ (heard.control, 3);
    EXPECT_TRUE (heard.press);
    EXPECT_EQ (identify (otherChannel, 2, records.data(), numControls).control, -1);
    EXPECT_EQ (identify (otherProgram, 2, records.data(), numControls).control, -1);
}
