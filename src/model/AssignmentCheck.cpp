#include "model/AssignmentCheck.h"

#include <algorithm>

namespace tovi
{
    uint8 checkAssignment (const AssignmentRecord& record) noexcept
    {
        using namespace assignCheck;

        const auto* b = record.bytes;
        if (std::all_of (b, b + params::recordBytes, [] (uint8 byte) { return byte == 0; }))
            return allZero;

        // The field bounds are those of the fields' widths, so once the record is packed
        // only the all-zero test and the minimum/maximum order can fail; the checks stay
        // in their order for records built any other way.
        if (record.getNumber() > 127)                       return numberOutOfRange;
        if (record.getMinimum() > 127)                      return minimumOutOfRange;
        if (record.getMaximum() > 127)                      return maximumOutOfRange;
        if (record.getMinimum() > record.getMaximum())      return minimumAboveMaximum;
        if (record.getKind() > 15)                          return unknownMessage;
        if (record.getChannel() > 15)                       return channelOutOfRange;
        if (record.getMode() > 1)                           return modeOutOfRange;
        if (record.getCurve() > 15)                         return curveOutOfRange;
        return ok;
    }
}
