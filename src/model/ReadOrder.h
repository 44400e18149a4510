#pragma once

#include "model/ParamTable.h"

#include <vector>

// The order in which the editor reads (and writes all of) the keyboard's parameters, per page
// and for the whole keyboard, taken from the parameter table's rows (params::rowsInReadOrder).
namespace tovi::readorder
{
    // Noise floor, converter filter, then the 28 gains.
    std::vector<int> sensitivityPage();

    // The six timings in the order the keyboard has always been read.
    std::vector<int> timingsPage();

    // The global options word, then the 31 assignment records where the firmware has them.
    std::vector<int> assignmentsPage (float firmwareVersion);

    // The keyboard's curve choice where it has one curve for all keys, the four user curves,
    // then the on/off value where the firmware has it.
    std::vector<int> velocityPage (float firmwareVersion);

    // The parameters of one page that the firmware has, in the order above.
    std::vector<int> page (params::Page owner, float firmwareVersion);

    // Sensitivity, timings, assignments, velocity.
    std::vector<int> wholeKeyboard (float firmwareVersion);
}
