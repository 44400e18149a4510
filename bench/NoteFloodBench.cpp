// Reading all 73 parameters while the player floods the input with notes: a simulated
// keyboard answering 1 ms late, read-all after read-all, first in silence, then with 1000
// notes a second (a note on and a note off each) arriving on the same input port as the
// replies. Prints the median read-all time of each and whether every read-all finished
// without an error: a note must never cost a reply.

#include "BenchSupport.h"
#include "pages/info/ToviClass.h"

#include <atomic>
#include <thread>

using namespace tovi;
using namespace tovi::bench;

namespace
{
    constexpr int runs = 9;
    constexpr int notesPerSecond = 1000;

    // Plays key after key at a steady rate on a thread of its own, as a player's hands would.
    struct Player
    {
        explicit Player (std::shared_ptr<sim::SimulatedKeyboard> k) : keyboard (std::move (k))
        {
            thread = std::thread ([this]
            {
                const auto start = now();
                while (! stopping)
                {
                    const auto due = start + 1000.0 * played / notesPerSecond;
                    if (now() < due)
                    {
                        std::this_thread::yield();
                        continue;
                    }
                    keyboard->play (played % 25, 0.7f);
                    ++played;
                }
            });
        }

        ~Player()
        {
            stopping = true;
            thread.join();
        }

        std::shared_ptr<sim::SimulatedKeyboard> keyboard;
        std::atomic<bool> stopping { false };
        std::atomic<int> played { 0 };
        std::thread thread;
    };

    // Read-alls one after the other; their times, or nothing when one failed or hung.
    std::vector<double> timeReadAlls (MainContent& content, const boxes::Recorder& boxes)
    {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run)
        {
            const auto start = now();
            content.getInfoPage()->requestReadAll();
            if (! pumpUntil ([&content] { return linkIdle (content); }, 20000) || boxes.size() > 0)
                return {};
            times.push_back (now() - start);
        }
        return times;
    }
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    SimulatedWorld rig ("1.6");
    rig.simulated->setReplyDelay (1);

    auto content = startConnectedContent (rig);
    if (content == nullptr)
        return 1;

    const auto quiet = timeReadAlls (*content, *rig.recorder);

    std::vector<double> flooded;
    int notes = 0;
    double seconds = 0.0;
    {
        const auto start = now();
        Player player (rig.simulated);
        flooded = timeReadAlls (*content, *rig.recorder);
        notes = player.played;
        seconds = (now() - start) / 1000.0;
    }

    if (quiet.empty() || flooded.empty())
    {
        std::printf ("a read-all failed or did not finish%s\n", flooded.empty() ? " under the note flood" : "");
        for (auto& box : rig.recorder->getBoxes())
            std::printf ("  box: %s: %s\n", box.title.toRawUTF8(), box.text.toRawUTF8());
        return 1;
    }

    std::printf ("read-all of a keyboard answering 1 ms late, median of %d runs\n", runs);
    std::printf ("  in silence:               %8.2f ms\n", median (quiet));
    std::printf ("  with %4d notes a second:  %8.2f ms  (%d notes played in %.1f s)\n",
                 notesPerSecond, median (flooded), notes, seconds);
    std::printf ("  every read-all finished without an error: yes\n");
    return 0;
}
