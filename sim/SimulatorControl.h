#pragma once

#include "sim/SimulatedKeyboard.h"

namespace tovi::sim
{
    // Steers a simulated keyboard from outside the editor: end-to-end scenarios append
    // commands, one a line, to the file named by TOVI_SIMULATOR_CONTROL, and a thread of
    // this class reads each new line once:
    //   unplug                      pull the USB cable
    //   plug                        plug it in again
    //   plug bootloader             plug it in holding OCT+, OCT- and SUSTAIN
    //   fault <kind> [command]      the next reply (to that command code) goes wrong;
    //                               kind: noReply, wrongChecksum, missingEnd, oversized
    //   status <n> [command]        the next request (with that command code) gets status n
    //   delay <ms>                  every reply arrives that late
    //   answer on|off               the keyboard answers, or stays silent
    //   hold input|output|both|none another program holds the keyboard's ports
    //   block send <ms>             the next send to the keyboard blocks the sender that long
    //   rename <name...>|off        the keyboard's ports show under another name, or its own
    //   late <ms>                   the next plug lists the ports only that long after
    //   fail open                   the next open of either of the keyboard's ports fails
    //   play <control> <strength>   a stroke of control 0..30, strength 0.0 to 1.0
    //   sensitivity <control> <f>   the sensitivity factor of sensing control 0..27
    //   sensitivity spread <lo> <hi> factors from lo to hi over the 28 sensors
    // Unknown lines are ignored. Lines already in the file when it starts are skipped.
    class SimulatorControl final : private juce::Thread
    {
    public:
        static constexpr const char* controlVariable = "TOVI_SIMULATOR_CONTROL";

        SimulatorControl (std::shared_ptr<SimulatedKeyboard> keyboard, const juce::File& file);
        // Several keyboards: "unplug 2", "plug 2" and "plug bootloader 2" plug and unplug the
        // second; every other line steers the first.
        SimulatorControl (std::vector<std::shared_ptr<SimulatedKeyboard>> keyboards, const juce::File& file);
        ~SimulatorControl() override;

        // True when the line was understood and carried out.
        static bool apply (SimulatedKeyboard& keyboard, const juce::String& line);
        static bool apply (const std::vector<std::shared_ptr<SimulatedKeyboard>>& keyboards, const juce::String& line);

    private:
        void run() override;

        std::vector<std::shared_ptr<SimulatedKeyboard>> keyboards;
        juce::File file;
        juce::int64 readPosition = 0;
        juce::String partialLine;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimulatorControl)
    };
}
