#pragma once

#include "model/EditHistory.h"

namespace tovi
{
    // What an undo or redo step says in the header's tooltips, in the words of the pages:
    // "Note interval time 60 → 80 ms", "Gain of C#1 100 → 150 %", "3 gains". Parameters
    // written with the words they held are not counted.
    juce::String describeEdit (const std::vector<EditHistory::Change>& changes);
}
