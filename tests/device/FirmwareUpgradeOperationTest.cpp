#include "device/FirmwareUpgradeOperation.h"
#include "model/SysExCodec.h"

#include <gtest/gtest.h>

using namespace tovi;

namespace
{
    // Records what the operation sends and reports, as one line of events.
    struct Recorder final : public FirmwareUpgradeOperation::Observer
    {
        std::vector<juce::String> events;
        int failSendAt = -1;        // the send (counted from 0) that cannot go out
        int sends = 0;

        void upgradeErasing() override              { events.push_back ("erasing"); }
        void upgradeProgressed() override           { events.push_back ("progress"); }
        void upgradeFinished (int code) override    { events.push_back ("finished " + juce::String (code)); }

        int send (int command, int count)
        {
            events.push_back ("send " + juce::String (command) + "/" + juce::String (count));
            return sends++ == failSendAt ? (int) sysex::keyboardNotFound : 0;
        }
    };

    struct UpgradeCase
    {
        const char* name;
        size_t imageBytes;
        std::vector<int> statuses;
        int failSendAt;
        std::vector<juce::String> events;
    };

    juce::String cmd (int command, int count)       { return "send " + juce::String (command) + "/" + juce::String (count); }
}

// Each status from the boot loader moves the upgrade one command on; a refused status or a
// command that cannot go out ends it with that code, and nothing is sent after the end.
TEST (FirmwareUpgradeOperation, StatusesDriveTheCommandsAndTheObserverHearsTheEnd)
{
    const auto erase = cmd (sysex::cmdEraseFlash, 0), end = cmd (sysex::cmdProgramEnd, 0);
    const auto block32 = cmd (sysex::cmdFirmwareBlock, 32);

    const UpgradeCase cases[] {
        { "a 256-byte image", 256, { 0, 0, 0, 0, 0 }, -1,
          { "erasing", erase, block32, block32, "progress", end, "finished 0" } },
        { "an empty image ends straight after the erase", 0, { 0, 0, 0 }, -1,
          { "erasing", erase, end, "finished 0" } },
        { "the erase is refused", 256, { 0, 5 }, -1,
          { "erasing", erase, "finished 5" } },
        { "the second block cannot go out", 256, { 0, 0, 0 }, 2,
          { "erasing", erase, block32, block32, "finished 17" } },
        { "the erase cannot go out", 256, { 0 }, 0,
          { "erasing", erase, "finished 17" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FirmwareTransfer transfer;
        juce::MemoryBlock image (c.imageBytes, true);
        transfer.setImage (image);
        transfer.setState (FirmwareTransfer::initExpected);

        Recorder recorder;
        recorder.failSendAt = c.failSendAt;
        FirmwareUpgradeOperation upgrade (transfer, recorder, [&recorder] (int command, const juce::uint32*, int count)
                                          { return recorder.send (command, count); });

        for (auto status : c.statuses)
            upgrade.handleStatus (status);

        EXPECT_EQ (recorder.events, c.events);
    }
}
