// Programming a 48 KB firmware image (384 blocks of 128 bytes) into a simulated keyboard
// that answers each request 1 ms late: through the editor's device link (status-reply
// state machine, page updates under the message-manager lock, reply time-outs), against
// a bare loop of the same init, erase, 384 blocks and end round trips on the same
// simulated ports. Prints the median of several runs of each, and their ratio.

#include "BenchSupport.h"
#include "app/MainContent.h"
#include "device/MidiController.h"
#include "model/SysExCodec.h"
#include "pages/info/ToviClass.h"
#include "platform/MessageBoxes.h"
#include "sim/FirmwareImage.h"
#include "sim/SimulatedMidiPortBackend.h"

#include <algorithm>
#include <cstdio>

using namespace tovi;
using namespace tovi::bench;

namespace
{
    constexpr int runs = 5;
    constexpr int replyDelayMs = 1;
    constexpr size_t imageSize = 49148;     // the largest whole-word image the editor accepts

    juce::MidiMessage request (juce::uint8 code, const juce::uint32* words = nullptr, int count = 0)
    {
        juce::uint8 body[sysex::bufferSize];
        int length = 0;
        sysex::Request r;
        r.code = code;
        r.values = words;
        r.count = count;
        sysex::buildBody (r, body, length);
        return juce::MidiMessage::createSysExMessage (body, length);
    }
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;

    SimulatedWorld rig ("1.6");
    rig.simulated->setReplyDelay (replyDelayMs);
    const auto& keyboard = rig.simulated;
    setenv ("TOVI_UPDATE_SERVER_URL", "http://127.0.0.1:9/", 1);     // nothing listens: no check gets far

    rig.recorder->answerCancel (true);
    keyboard->unplug();
    keyboard->plugIn (true);

    const auto image = sim::makeFirmwareImage (imageSize, "1.7");
    int blocks = 0;

    // Through the editor's link, as the information page starts it for a keyboard that
    // already runs its boot loader.
    std::vector<double> linkTimes;
    {
        auto owned = linkTo (keyboard);
        auto* link = owned.get();
        auto content = std::make_unique<MainContent> (std::move (owned));
        if (! pumpUntil ([link] { return link->isConnectedBootLoader(); }, 20000))
        {
            std::printf ("the simulated keyboard's boot loader was not found\n");
            return 1;
        }

        for (int run = 0; run < runs; ++run)
        {
            keyboard->clearReceivedMessages();
            const auto start = now();
            link->setFirmwareImage (image);
            link->restartInBootLoader();
            content->getInfoPage()->startBootLoader();

            if (! pumpUntil ([link] { return link->isTransferFinished() && ! link->isUpgradeInProgress(); }, 60000)
                 || ! keyboard->hasVerifiedFirmware())
            {
                std::printf ("an upgrade through the link did not finish\n");
                return 1;
            }
            linkTimes.push_back (now() - start);

            blocks = 0;
            for (auto& m : keyboard->getReceivedMessages())
                blocks += (m.getSize() > 6 && static_cast<const juce::uint8*> (m.getData())[6] == sysex::cmdFirmwareBlock) ? 1 : 0;
        }
    }

    // A bare loop of the same round trips on the same simulated ports.
    std::vector<juce::MidiMessage> requests;
    {
        requests = { request (sysex::cmdBootLoaderInit), request (sysex::cmdEraseFlash) };
        const auto* bytes = static_cast<const juce::uint8*> (image.getData());
        for (size_t offset = 0; offset < imageSize; offset += 128)
        {
            juce::uint32 words[32] {};
            const auto count = (int) std::min<size_t> (128, imageSize - offset) / 4;
            for (int k = 0; k < count; ++k)
                for (int b = 0; b < 4; ++b)
                    words[k] |= (juce::uint32) bytes[offset + 4 * (size_t) k + (size_t) b] << (8 * b);
            requests.push_back (request (sysex::cmdFirmwareBlock, words, count));
        }
        requests.push_back (request (sysex::cmdProgramEnd));
    }

    const auto bareTimes = timeBareRoundTrips (keyboard, requests, runs, MidiController::bootLoaderPortName);
    if (bareTimes.empty())
        return 1;

    const auto linkMedian = median (linkTimes);
    const auto bareMedian = median (bareTimes);
    std::printf ("firmware transfer of %zu bytes (%d blocks), replies %d ms late, median of %d runs\n",
                 imageSize, blocks, replyDelayMs, runs);
    std::printf ("  editor's device link: %8.1f ms  (%.3f ms per block)\n", linkMedian, linkMedian / (double) blocks);
    std::printf ("  bare request loop:    %8.1f ms  (%.3f ms per block)\n", bareMedian, bareMedian / (double) blocks);
    std::printf ("  ratio link / bare:    %8.2f\n", linkMedian / bareMedian);

    return 0;
}
