/*
 * Feeds FactoryResetOperation acknowledge bytes and the other ways a reset can end, logging the
 * observer's calls as strings. Each ending must first report that the reset ended. Then the
 * reply's scope and status decide which finished call is made and with which code.
 */
#include "device/FactoryResetOperation.h"
#include "model/SysExCodec.h"

#include <gtest/gtest.h>

using namespace tovi;

namespace
{
    struct Recorder final : public FactoryResetOperation::Observer
    {
        juce::StringArray events;
        void factoryResetEnded() override                   { events.add ("ended"); }
        void keyboardResetFinished (int code) override      { events.add ("keyboard " + juce::String (code)); }
        void assignmentsResetFinished (int code) override   { events.add ("assignments " + juce::String (code)); }
    };

    // One acknowledge: the raw reply bytes, the firmware version they are parsed against, and the
    // report expected after "ended".
    struct AckCase
    {
        const char* name;
        std::vector<juce::uint8> reply;
        float firmware;
        const char* report;
    };
}

// Every end frees the link before it says how the reset went, and the acknowledge's scope
// decides who hears of it.
TEST (FactoryResetOperation, EachEndFreesTheLinkThenReportsToWhomItConcerns)
{
    // The 1.1 reply has no scope byte and ends with status 0, as the expected "keyboard 0" shows;
    // the cut-short reply stops right after its scope.
    const AckCase cases[] {
        { "whole keyboard, done",           { 0xF0, 0, 0x20, 0x63, 0x0F, 0, 0x4C, 0x11, 0, 0xF7 }, 1.6f, "keyboard 0" },
        { "whole keyboard, refused",        { 0xF0, 0, 0x20, 0x63, 0x0F, 0, 0x4C, 0x11, 5, 0xF7 }, 1.6f, "keyboard 5" },
        { "assignments alone",              { 0xF0, 0, 0x20, 0x63, 0x0F, 0, 0x4C, 0x22, 0, 0xF7 }, 1.6f, "assignments 0" },
        { "a scope no one asked for",       { 0xF0, 0, 0x20, 0x63, 0x0F, 0, 0x4C, 0x33, 0, 0xF7 }, 1.6f, "keyboard 9" },
        { "cut short",                      { 0xF0, 0, 0x20, 0x63, 0x0F, 0, 0x4C, 0x11, 0xF7 },    1.6f, "keyboard 9" },
        { "older firmware, no scope byte",  { 0xF0, 0, 0x20, 0x63, 0x0F, 0, 0x4C, 0, 0xF7 },       1.1f, "keyboard 0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Recorder recorder;
        FactoryResetOperation reset (recorder);
        reset.acknowledged (c.reply.data(), (int) c.reply.size(), c.firmware);
        EXPECT_EQ (recorder.events, juce::StringArray ("ended", c.report));
    }

    // One operation takes all four endings in turn. Each reports "ended" again; a time-out and a
    // lost keyboard given true also report a keyboard code, and the other two do not.
    Recorder recorder;
    FactoryResetOperation reset (recorder);
    reset.timedOut();
    reset.keyboardLost (true);
    reset.keyboardLost (false);
    reset.notSent();
    EXPECT_EQ (recorder.events, juce::StringArray ("ended", "keyboard 999", "ended", "keyboard 17", "ended", "ended"));
}
