#pragma once

namespace tovi::platform
{
    // The editor holds this inter-process lock while it uses the system's MIDI ports; the
    // command line tries it without waiting and refuses to run while someone holds it, so
    // the two never talk to one keyboard at once. A simulated keyboard needs no lock.
    inline constexpr const char* portsLockName = "ToviRivi.keyboardPorts";
}
