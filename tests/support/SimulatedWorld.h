#pragma once

#include "device/MidiController.h"
#include "platform/MessageBoxes.h"
#include "sim/SimulatedMidiPortBackend.h"

#include <cstdlib>
#include <memory>

namespace tovi::test
{
    // A world of its own for one test or benchmark: HOME at a fresh folder, so no user's
    // settings or backups are touched; an update server nobody answers (nothing listens on the
    // discard port, so every request fails at once unless the test starts its own server);
    // message boxes recorded instead of shown; and a simulated keyboard of `firmware`. Made
    // before any content, undone when it goes.
    struct SimulatedWorld
    {
        explicit SimulatedWorld (const char* firmware = "1.6")
            : home (makeHome()),
              simulated (std::make_shared<sim::SimulatedKeyboard> (firmware)),
              recorder (std::make_unique<boxes::Recorder>())
        {
            setenv ("TOVI_UPDATE_SERVER_URL", "http://127.0.0.1:9/", 1);
        }

        ~SimulatedWorld()
        {
            recorder = nullptr;
            home.deleteRecursively();
        }

        // A link on the simulated keyboard's ports alone.
        std::unique_ptr<MidiController> makeLink() const
        {
            return std::make_unique<MidiController> (std::make_unique<sim::SimulatedMidiPortBackend> (simulated));
        }

        const juce::File home;
        std::shared_ptr<sim::SimulatedKeyboard> simulated;
        std::unique_ptr<boxes::Recorder> recorder;

    private:
        static juce::File makeHome()
        {
            auto folder = juce::File::createTempFile ("tovi-home");
            folder.createDirectory();
            setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
            return folder;
        }

        JUCE_DECLARE_NON_COPYABLE (SimulatedWorld)
    };
}
