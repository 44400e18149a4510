#pragma once

#include "model/ParamTable.h"
#include "model/ReadOrder.h"
#include "model/SetupFile.h"

#include <functional>

namespace tovi::test
{
    // A setup file that holds three parameters only, as one saved from a file edited without
    // the keyboard, or kept unsaved edits, holds some: each parameter with the words
    // `wordsOf` gives it.
    inline const std::vector<int> threeParameters { params::noteToNoteLockTime, params::afterTouchPeriod, params::noiseFloor };

    inline bool writeThreeParameterSetup (const juce::File& file, const std::function<std::vector<juce::uint32> (int)>& wordsOf)
    {
        std::vector<setupfile::Entry> entries;
        for (const auto index : threeParameters)
            entries.push_back ({ index, wordsOf (index) });
        const auto bytes = setupfile::build (entries);
        return file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    // What the comparison says of the parameters such a file lacks, against a whole keyboard
    // of this firmware as side B.
    inline juce::String threeParametersNotCompared (float firmware)
    {
        return "Only in B, not compared: " + juce::String ((int) readorder::wholeKeyboard (firmware).size() - 3) + " parameters";
    }
}
