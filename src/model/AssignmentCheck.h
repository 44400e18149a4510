#pragma once

#include "model/AssignmentRecord.h"

// The check a record passes before it is written to the keyboard (the device link does
// not look inside assignment parameters), and the text that names a failure.
namespace tovi
{
    namespace assignCheck
    {
        inline constexpr uint8 ok = 0;
        inline constexpr uint8 numberOutOfRange = 1;
        inline constexpr uint8 minimumOutOfRange = 2;
        inline constexpr uint8 maximumOutOfRange = 3;
        inline constexpr uint8 unknownMessage = 4;
        inline constexpr uint8 channelOutOfRange = 5;
        inline constexpr uint8 modeOutOfRange = 6;
        inline constexpr uint8 minimumAboveMaximum = 7;
        inline constexpr uint8 curveOutOfRange = 8;
        inline constexpr uint8 allZero = 9;
    }

    // 0 when the record may be sent, else the code of the first failing check. Pure.
    uint8 checkAssignment (const AssignmentRecord& record) noexcept;

    // modelTexts::getAssignErrorText names a check code.
}
