#pragma once

#include "device/LinkHost.h"

namespace tovi::hostcalls
{
    // What the link's collaborators ask of the window they report to, none when the link
    // runs without one. On the message thread, like every call of LinkHost.
    void setPagesEnabled (LinkHost* host, bool shouldBeEnabled);
    void disableInfoActions (LinkHost* host);
    void updateInfoActions (LinkHost* host);
}
