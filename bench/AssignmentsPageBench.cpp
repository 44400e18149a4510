// The assignments page against a simulated keyboard that answers at once: selecting each
// of the 31 controls in turn (load, message rules, markers), and "Save modified to Tovi"
// writing all 31 records as one list after each control's channel was changed.
// Prints the median of several runs of each.

#include "BenchSupport.h"
#include "app/MainContent.h"
#include "device/MidiController.h"
#include "pages/assignments/AssignmentsClass.h"
#include "platform/MessageBoxes.h"
#include "sim/SimulatedMidiPortBackend.h"

#include <algorithm>
#include <cstdio>

using namespace tovi;
using namespace tovi::bench;

namespace
{
    constexpr int runs = 9;

}

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;

    SimulatedWorld rig;
    const auto& keyboard = rig.simulated;

    int result = 0;
    {
        auto content = startConnectedContent (rig);
        if (content == nullptr)
            return 1;

        auto& page = *content->getAssignmentsPage();
        page.globalChannelToggle.setToggleState (false, juce::dontSendNotification);

        std::vector<double> selectTimes, saveTimes;
        for (int run = 0; run < runs; ++run)
        {
            // Each control selected once, the last one deselected: 32 clicks.
            const auto start = now();
            for (int n = 0; n < numControls; ++n)
                page.controlClicked (n);
            page.controlClicked (numControls - 1);
            selectTimes.push_back ((now() - start) / (numControls + 1));

            for (int n = 0; n < numControls; ++n)
            {
                auto record = page.assignmentTable[n];
                record.setChannel ((run + 1) % 16);
                page.editRecord (n, record);
            }
            page.refreshModified (AssignmentsClass::allControls);

            const auto sentBefore = keyboard->getNumReceivedMessages();
            const auto saveStart = now();
            page.saveModified();
            if (! pumpUntil ([&content] { return linkIdle (*content); }, 20000))
            {
                std::printf ("a save did not finish\n");
                result = 1;
                break;
            }
            saveTimes.push_back (now() - saveStart);

            if (keyboard->getNumReceivedMessages() - sentBefore != numControls)
            {
                std::printf ("a save sent %d messages instead of %d\n", keyboard->getNumReceivedMessages() - sentBefore, numControls);
                result = 1;
                break;
            }
        }

        if (result == 0)
        {
            std::printf ("select or deselect one control: median %.3f ms over %d runs of 32 clicks\n", median (selectTimes), runs);
            std::printf ("save 31 modified records:       median %.1f ms over %d runs (%.2f ms a record)\n",
                         median (saveTimes), runs, median (saveTimes) / numControls);
        }
    }

    return result;
}
