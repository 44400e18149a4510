// Reading all 73 parameters of a simulated keyboard that answers at once: through the
// editor's device link (list, page callbacks, progress, message-thread locks), against a
// bare loop of the same 73 request/reply round trips on the same simulated ports.
// Prints the median of several runs of each, and their ratio.

#include "BenchSupport.h"
#include "app/MainContent.h"
#include "device/MidiController.h"
#include "model/ParamTable.h"
#include "model/SysExCodec.h"
#include "platform/MessageBoxes.h"
#include "sim/SimulatedMidiPortBackend.h"

#include <algorithm>
#include <cstdio>

using namespace tovi;
using namespace tovi::bench;

namespace
{
    constexpr int runs = 9;

    // Right after the read-all starts, before its first reply: the whole list.
    std::vector<int> readAllIndexes (const KeyboardLink& link)
    {
        return link.getListStepsLeft();
    }
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;

    SimulatedWorld rig;
    const auto& keyboard = rig.simulated;

    // Through the editor's link.
    std::vector<double> linkTimes;
    std::vector<int> indexes;
    {
        auto content = startConnectedContent (rig);
        if (content == nullptr)
            return 1;

        linkTimes = timeReadAlls (*content, runs, [&indexes, &content] { indexes = readAllIndexes (*content->getKeyboardLink()); });
        if (linkTimes.empty())
            return 1;
    }

    // A bare loop of the same round trips on the same simulated ports.
    std::vector<juce::MidiMessage> requests;
    {
        for (auto index : indexes)
        {
            juce::uint8 body[sysex::bufferSize];
            int length = 0;
            sysex::Request request;
            request.code = sysex::cmdReadParam;
            request.index = index;
            request.count = params::getWordCount (index);
            sysex::buildBody (request, body, length);
            requests.push_back (juce::MidiMessage::createSysExMessage (body, length));
        }
    }

    const auto bareTimes = timeBareRoundTrips (keyboard, requests, runs);
    if (bareTimes.empty())
        return 1;

    const auto linkMedian = median (linkTimes);
    const auto bareMedian = median (bareTimes);
    std::printf ("read all %zu parameters, median of %d runs\n", indexes.size(), runs);
    std::printf ("  editor's device link: %8.2f ms  (%.3f ms per parameter)\n", linkMedian, linkMedian / (double) indexes.size());
    std::printf ("  bare request loop:    %8.2f ms  (%.3f ms per parameter)\n", bareMedian, bareMedian / (double) indexes.size());
    std::printf ("  ratio link / bare:    %8.2f\n", linkMedian / bareMedian);
    std::printf ("  link's own cost:      %8.3f ms per parameter\n", (linkMedian - bareMedian) / (double) indexes.size());

    return 0;
}
