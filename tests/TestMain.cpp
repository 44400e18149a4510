#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/NativeMessageBoxes.h"
#include "support/WindowManagerAtoms.h"

namespace
{
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    tovi::test::prepareWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    // As in the editor: a test that installs no recorder gets the native boxes.
    tovi::boxes::setProgramHandler (tovi::boxes::showNative);
    return RUN_ALL_TESTS();
}
