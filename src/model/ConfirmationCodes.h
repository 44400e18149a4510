#pragma once

#include <array>
#include <cstdint>

// The three data bytes that follow the command byte of the four commands the keyboard
// acts on only when they carry their own code. The keyboard defines them; the editor
// and the keyboard simulator both take them from here.
namespace tovi::confirmation
{
    using Code = std::array<std::uint8_t, 3>;

    inline constexpr Code bootLoaderInit   { 0x4D, 0x4F, 0x58 };   // command 1
    inline constexpr Code eraseFlash       { 0x45, 0x52, 0x41 };   // command 4
    inline constexpr Code programEnd       { 0x45, 0x4E, 0x44 };   // command 6
    inline constexpr Code enterBootLoader  { 0x42, 0x4F, 0x4F };   // command 8
}
