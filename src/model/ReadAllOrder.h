#pragma once

#include <vector>

namespace tovi::params
{
    // Every parameter a keyboard of this firmware has, in the order the editor reads them
    // after a connection and writes them to a setup file: sensitivity, timings, global
    // options, the assignments (above 1.15) or the curve index (below), the user curves
    // and, above 1.15, the on/off value.
    std::vector<int> readAllOrder (float firmwareVersion);
}
