#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/WindowManagerAtoms.h"

namespace
{
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    tovi::test::prepareWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
