// Comparing two whole setups (firmware 1.6, every parameter present): identical ones, ones
// that differ in every word (every parameter gives a line, every global option and both
// converter fields too), the count alone, and reading a saved setup file into a side.
// Prints medians of many runs.

#include "BenchSupport.h"
#include "model/ReadOrder.h"
#include "model/SetupCompare.h"
#include "sim/SimulatedKeyboard.h"

#include <cstdio>

using namespace tovi;
using namespace tovi::bench;

namespace
{
    constexpr int runs = 201;
    constexpr int callsPerRun = 100;       // the clock resolves about a microsecond

    // The median over runs of one call's time, in milliseconds.
    template <typename Fn>
    double medianOf (Fn&& fn)
    {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run)
        {
            const auto begin = now();
            for (int call = 0; call < callsPerRun; ++call)
                fn();
            times.push_back ((now() - begin) / callsPerRun);
        }
        return median (times);
    }
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto home = makeTemporaryHome();

    sim::SimulatedKeyboard keyboard ("1.6");
    compare::Side factory, changed;
    factory.name = "factory";
    changed.name = "changed";
    factory.firmwareVersion = changed.firmwareVersion = 1.6f;
    juce::Random random (42);
    for (const auto index : readorder::wholeKeyboard (1.6f))
    {
        factory.words[(size_t) index] = keyboard.getParam (index);
        auto words = keyboard.getParam (index);
        for (auto& word : words)
            word ^= (juce::uint32) random.nextInt (0x7fffffff) | 1u;
        changed.words[(size_t) index] = words;
    }

    size_t lines = 0;
    const auto same = medianOf ([&] { lines += compare::compare (factory, factory).differences.size(); });
    const auto whole = medianOf ([&] { lines += compare::compare (factory, changed).differences.size(); });
    const auto count = medianOf ([&] { lines += (size_t) compare::countDiffering (factory, changed); });

    std::vector<setupfile::Entry> entries;
    for (const auto index : readorder::wholeKeyboard (1.6f))
        entries.push_back ({ index, factory.words[(size_t) index] });
    const auto file = home.getChildFile ("bench.syx");
    const auto bytes = setupfile::build (entries);
    if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
        return 1;
    const auto read = medianOf ([&] { lines += (size_t) compare::fromFile (file).error.length(); });

    const auto differences = compare::compare (factory, changed).differences.size();
    // Figures through juce::String: printf's %f follows the user's locale.
    const auto us = [] (double ms) { return (juce::String (ms * 1000.0, 2) + " us").paddedLeft (' ', 11); };
    std::printf ("Comparing two whole setups (73 parameters, firmware 1.6), median of %d runs of %d calls:\n", runs, callsPerRun);
    std::printf ("  identical:                         %s\n", us (same).toRawUTF8());
    std::printf ("  every word differs (%3zu lines):    %s\n", differences, us (whole).toRawUTF8());
    std::printf ("  countDiffering only:               %s\n", us (count).toRawUTF8());
    std::printf ("  a saved setup file read as a side: %s\n", us (read).toRawUTF8());
    home.deleteRecursively();
    // The results are used, so no comparison is left out of the timing.
    return lines == 0 ? 1 : 0;
}
