#include "app/ToviDuvuApplication.h"
#include "device/MidiController.h"
#include "sim/SimulatedMidiPortBackend.h"

namespace
{
    // TOVI_SIMULATED_KEYBOARD=1.6 plugs in a simulated keyboard of that firmware version;
    // otherwise the editor uses the system's MIDI ports.
    struct SimulatedKeyboardChoice
    {
        SimulatedKeyboardChoice()
        {
            if (juce::SystemStats::getEnvironmentVariable (tovi::sim::SimulatedMidiPortBackend::keyboardVariable, {}).isNotEmpty())
                tovi::MidiController::setBackendFactory ([] { return tovi::sim::SimulatedMidiPortBackend::createFromEnvironment(); });
        }
    };

    const SimulatedKeyboardChoice simulatedKeyboardChoice;
}

START_JUCE_APPLICATION (tovi::ToviDuvuApplication)
