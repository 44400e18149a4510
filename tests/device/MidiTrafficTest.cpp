/*
 * Checks the MIDI traffic log and how its messages read in the editor's words. One test runs a
 * link against the simulated keyboard through a headless host and reads the recorded messages back
 * in order. Another feeds single messages straight to TrafficWords, and a third floods a small log
 * to check its bound, its numbering and the truncation of long messages.
 */
#include "cli/HeadlessHost.h"
#include "device/MidiController.h"
#include "device/MidiTraffic.h"
#include "model/ParamTable.h"
#include "model/TrafficWords.h"
#include "platform/MessageBoxes.h"
#include "sim/SimulatedMidiPortBackend.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

using namespace tovi;

namespace
{
    // A recorded message as the tests compare it: its direction and its description.
    struct Line
    {
        bool toKeyboard;
        juce::String words;
    };

    std::vector<Line> linesOf (MidiTraffic& traffic)
    {
        // One TrafficWords describes all the entries, so each reply can be read together with the
        // request before it.
        TrafficWords words;
        std::vector<Line> lines;
        for (auto& entry : traffic.since (0))
        {
            const auto to = entry.direction == MidiTraffic::Direction::toKeyboard;
            lines.push_back ({ to, words.describe (to, entry.bytes.data(), (int) entry.bytes.size()) });
        }
        return lines;
    }
}

// The link records what it sends and what comes back, in order, and each message reads in
// the editor's words: the identity, each read and its value, a write and its acknowledge,
// a refused write with its reason, and what the player plays.
TEST (MidiTraffic, TheLinksMessagesReadInTheEditorsWords)
{
    boxes::Recorder recorder;
    // The simulated keyboard reports firmware 1.6, which the identity entry must mention, and
    // holds 60 for the lock time, so the read has a known value.
    auto keyboard = std::make_shared<sim::SimulatedKeyboard> ("1.6");
    keyboard->setParam (params::noteToNoteLockTime, { 60 });
    MidiController link (std::make_unique<sim::SimulatedMidiPortBackend> (keyboard));
    cli::HeadlessHost host;
    host.link = &link;
    link.setHost (&host);
    link.initialise();
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return link.isConnectedNormal(); }, 10000));

    bool read = false;
    link.startReadList ({ params::noteToNoteLockTime }, [&] (int) { read = true; });
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return read; }, 10000));

    const juce::uint32 value = 80;
    // Editing the value to 80 gives the write a value distinct from the 60 that was read, so the
    // read's value and the write's can be told apart in the log.
    link.getDeviceState().edit (params::noteToNoteLockTime, &value, 1);
    bool written = false;
    link.writeSingle (params::noteToNoteLockTime, [&] (int) { written = true; });
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return written; }, 10000));

    keyboard->play (12, 0.7f);
    // The note adds at least a note-on to the six link messages; the test waits for eight entries
    // in all.
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return link.getTraffic().since (0).size() >= 8; }, 10000));
    // Stopping the link before the log is read keeps the log from growing during the checks.
    link.stop();

    const auto lines = linesOf (link.getTraffic());
    const auto caption = params::captionOf (*params::getDisplay (params::noteToNoteLockTime));
    ASSERT_GE (lines.size(), 8u);
    EXPECT_TRUE (lines[0].toKeyboard && lines[0].words == "identity?") << lines[0].words;
    EXPECT_TRUE (! lines[1].toKeyboard && lines[1].words.startsWith ("identity: serial ")
                 && lines[1].words.contains ("firmware 1.6")) << lines[1].words;
    EXPECT_TRUE (lines[2].toKeyboard && lines[2].words == "read " + caption) << lines[2].words;
    EXPECT_EQ (lines[3].words, caption + " is 60 ms");
    EXPECT_EQ (lines[4].words, "write " + caption + ": 80 ms");
    EXPECT_EQ (lines[5].words, "write taken: " + caption);
    EXPECT_TRUE (lines[6].words.startsWith ("Note on ")) << lines[6].words;
    EXPECT_TRUE (lines[7].words.startsWith ("Note off ") || lines[7].words.startsWith ("Note on ")) << lines[7].words;
}

// A table of single messages, the replies read with the request before them.
TEST (TrafficWords, MessagesInWords)
{
    struct Case { bool toKeyboard; std::vector<juce::uint8> bytes; const char* words; };
    // A note-on with velocity 0 reads as a note off, and the channel is the status byte's low
    // nibble plus one, so 0x91 is channel 2. For pitch bend, the 14-bit value 0x40 << 7 = 8192 is
    // the centre and reads as 0.
    const Case cases[] {
        { false, { 0x90, 0x30, 0x57 }, "Note on C4, velocity 87, channel 1" },
        { false, { 0x91, 0x30, 0x00 }, "Note off C4, velocity 0, channel 2" },
        { false, { 0xB0, 0x40, 0x7F }, "Controller 64, value 127, channel 1" },
        { false, { 0xE0, 0x00, 0x40 }, "Pitch bend 0, channel 1" },
        { false, { 0xC3, 0x05 }, "Program change 5, channel 4" },
        { false, { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 }, "SysEx of 6 bytes" },
        // A write acknowledge that refuses, and one cut short.
        { false, { 0xF0, 0x00, 0x20, 0x63, 0x0F, 0x00, 0x4A, 0x22, 0x05, 0xF7 }, nullptr },
        { false, { 0xF0, 0x00, 0x20, 0x63, 0x0F, 0x00, 0x4A, 0xF7 }, nullptr },
    };

    for (const auto& c : cases)
    {
        // A fresh TrafficWords for each case means no case is read with an earlier case as its
        // request.
        TrafficWords words;
        const auto text = words.describe (c.toKeyboard, c.bytes.data(), (int) c.bytes.size());
        // A null words entry checks only the "write refused: " prefix, for both the full
        // acknowledge and the one cut short.
        if (c.words != nullptr)
            EXPECT_EQ (text, c.words);
        else
            EXPECT_TRUE (text.startsWith ("write refused: ")) << text;
    }
}

// Past its capacity the traffic keeps the newest; a long message keeps its start.
TEST (MidiTraffic, StaysBoundedUnderAFlood)
{
    // The log keeps at most 100 entries.
    MidiTraffic traffic (100);
    for (int i = 0; i < 10000; ++i)
    {
        const juce::uint8 note[] { 0x90, (juce::uint8) (i % 128), 0x40 };
        traffic.record (MidiTraffic::Direction::fromKeyboard, note, 3);
    }
    std::vector<juce::uint8> huge (70000, 0x11);
    // Entry 10001 is 70000 bytes long, far more than an entry keeps.
    traffic.record (MidiTraffic::Direction::fromKeyboard, huge.data(), (int) huge.size());

    const auto all = traffic.since (0);
    ASSERT_EQ (all.size(), 100u);
    // Entries are numbered from 1, so the last 100 of 10001 run from 9902 to 10001.
    EXPECT_EQ (all.front().number, 9902);
    EXPECT_EQ (all.back().number, 10001);
    // size keeps the real length, while bytes holds only the first maxBytesKept.
    EXPECT_EQ (all.back().size, 70000);
    EXPECT_EQ ((int) all.back().bytes.size(), MidiTraffic::maxBytesKept);
    // since (n) returns the entries numbered above n, here 10000 and 10001.
    EXPECT_EQ (traffic.since (9999).size(), 2u);
    EXPECT_TRUE (traffic.since (10001).empty());

    traffic.clear();
    EXPECT_TRUE (traffic.since (0).empty());
    // clear drops the entries but leaves the last number at 10001.
    EXPECT_EQ (traffic.getLastNumber(), 10001);

    // With a limit of 8 bytes, 40 bytes print as the first six and the last two, around a
    // separator.
    EXPECT_EQ (TrafficWords::hex (huge.data(), 40, 8), juce::String ("11 11 11 11 11 11") + juce::String::fromUTF8 (" \xe2\x80\xa6 ") + "11 11");
}
