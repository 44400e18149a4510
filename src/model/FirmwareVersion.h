#pragma once

// Firmware versions arrive as decimal text ("1.6") and are kept as 32-bit floats. Every
// gate compares them as floats with strict comparisons, so a keyboard that reports
// exactly a threshold is neither above nor below it.
namespace tovi::firmware
{
    inline constexpr float v115 = 1.15f;
    inline constexpr float v125 = 1.25f;
    inline constexpr float v135 = 1.35f;
    inline constexpr float v155 = 1.55f;

    inline constexpr bool isAbove (float version, float threshold) noexcept { return version > threshold; }
    inline constexpr bool isBelow (float version, float threshold) noexcept { return version < threshold; }
}
