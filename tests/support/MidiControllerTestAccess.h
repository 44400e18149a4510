#pragma once

#include "device/MidiController.h"

namespace tovi::test
{
    // What the simulated keyboard cannot show on its own, staged on a link: a keyboard taken
    // as connected in normal mode without a probe, a firmware version it never reports, an
    // upgrade under way without a keyboard. For tests and the reply fuzzer only.
    struct MidiControllerTestAccess
    {
        static void setConnectedNormal (MidiController& link) noexcept
        {
            link.scan.connected = link.scan.connectedNormal = true;
            link.scan.connectedBootLoader = false;
        }

        static void setFirmwareVersion (MidiController& link, float version) noexcept    { link.scan.identity.firmwareVersion = version; }
        static void setUpgradeInProgress (MidiController& link, bool upgrading) noexcept { link.operations.upgradeInProgress = upgrading; }
    };
}
