// The sensitivity page against a simulated keyboard that answers at once: how long one
// full paint of the page takes (background, scaled keyboard picture, 28 sensors with their
// labels), with no sensor and with every sensor selected, and how long "Reset all to
// default" takes to write its 30 parameters. Prints the median of several runs.

#include "BenchSupport.h"
#include "app/MainContent.h"
#include "device/MidiController.h"
#include "pages/sensitivity/SensitivityClass.h"
#include "platform/MessageBoxes.h"
#include "sim/SimulatedMidiPortBackend.h"

#include <algorithm>
#include <cstdio>

using namespace tovi;
using namespace tovi::bench;

namespace
{
    constexpr int paintRuns = 41;
    constexpr int resetRuns = 9;

    double medianPaintMs (SensitivityClass& page)
    {
        juce::Image target (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
        std::vector<double> times;
        for (int run = 0; run < paintRuns; ++run)
        {
            juce::Graphics g (target);
            const auto start = now();
            page.paintEntireComponent (g, true);
            times.push_back (now() - start);
        }
        return median (times);
    }
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;

    SimulatedWorld rig;
    const auto& keyboard = rig.simulated;

    int status = 0;
    {
        auto content = startConnectedContent (rig);
        if (content == nullptr)
            return 1;

        auto& page = *content->getSensitivityPage();
        const auto paintNone = medianPaintMs (page);
        page.selectAllKeys();
        page.updateGainSlider();
        const auto paintAll = medianPaintMs (page);

        std::vector<double> resetTimes;
        for (int run = 0; run < resetRuns && status == 0; ++run)
        {
            const auto before = keyboard->getNumReceivedMessages();
            const auto start = now();
            page.resetAllButton.triggerClick();
            if (! pumpUntil ([&] { return keyboard->getNumReceivedMessages() >= before + 30 && linkIdle (*content); }, 20000))
            {
                std::printf ("a reset did not finish\n");
                status = 1;
            }
            resetTimes.push_back (now() - start);
        }

        std::printf ("sensitivity page %d x %d, median of %d paints\n", page.getWidth(), page.getHeight(), paintRuns);
        std::printf ("  paint, no sensor selected:    %8.2f ms\n", paintNone);
        std::printf ("  paint, all 28 selected:       %8.2f ms\n", paintAll);
        if (status == 0)
            std::printf ("  reset all to default (30 writes), median of %d: %8.2f ms\n", resetRuns, median (resetTimes));
    }

    return status;
}
