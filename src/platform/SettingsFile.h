#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tovi::platform
{
    // The editor's settings file: its place and form, shared by the editor and tovi-rivi-cli
    // (which reads the names given to keyboards there).
    juce::PropertiesFile::Options settingsOptions();
}
