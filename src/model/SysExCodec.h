#pragma once

#include "model/DeviceIdentity.h"

#include <cstdint>

// The keyboard's SysEx protocol as pure functions over bytes: value groups, checksums,
// request bodies and the acceptance of every reply. Nothing here touches a port, a page
// or the device link's state.
namespace tovi::sysex
{
    using juce::uint8;
    using juce::uint32;

    enum Command : uint8
    {
        cmdIdentity         = 0,
        cmdBootLoaderInit   = 1,
        cmdBootLoaderStatus = 2,
        cmdEraseFlash       = 4,
        cmdFirmwareBlock    = 5,
        cmdProgramEnd       = 6,
        cmdReadParam        = 7,
        cmdEnterBootLoader  = 8,
        cmdWriteParam       = 9,
        cmdWriteAck         = 10,
        cmdFactoryReset     = 11,
        cmdFactoryResetAck  = 12
    };

    inline constexpr uint8 header[] { 0xF0, 0x00, 0x20, 0x63, 0x0F, 0x00 };
    inline constexpr int headerSize = 6;
    inline constexpr int commandOffset = 6;
    inline constexpr uint8 replyBit = 0x40;
    inline constexpr uint8 bootLoaderBit = 0x20;
    inline constexpr uint8 commandCodeMask = 0x1F;

    inline constexpr int bufferSize = 256;          // send and receive buffers
    inline constexpr int groupSize = 5;
    inline constexpr int maxBlockWords = 32;

    inline constexpr uint8 scopeEverything  = 0x11;
    inline constexpr uint8 scopeAssignments = 0x22;

    // Result codes produced by the editor itself (the keyboard's status codes share the table).
    enum Result
    {
        ok                 = 0,
        checksumMismatch   = 2,
        unknownCommand     = 8,
        corruptedSysex     = 9,
        wrongSequence      = 10,
        wrongParamIndex    = 13,
        wrongParamLength   = 14,
        wrongParamAddress  = 15,
        keyboardNotFound   = 17,
        driverNotAnswering = 998,
        noAnswer           = 999
    };

    //==============================================================================
    void encodeValue (uint32 value, uint8* group) noexcept;
    uint32 decodeValue (const uint8* group) noexcept;
    int groupSum (const uint8* group) noexcept;

    // Sum of every byte of every value group, modulo 128.
    uint8 checksum (const uint32* values, int count) noexcept;

    //==============================================================================
    // What a request body needs beyond its code: the parameter, its words, and the
    // keyboard's firmware version (which decides the factory reset's layout).
    struct Request
    {
        uint8 code = cmdIdentity;
        int index = 0;                      // parameter index for reads and writes
        const uint32* values = nullptr;     // words of a write or a firmware block
        int count = 0;                      // word count of a read, write or block
        float firmwareVersion = 0.0f;
    };

    // Writes the body (offset 1 up to the byte before F7) into `body`, which holds
    // bufferSize bytes, and its length into `length`. Returns 0, or the error code of a
    // request that must not be sent (8 for an unknown code, 14 or 15 for a read whose
    // count or address is wrong). Writes are validated by the caller beforehand.
    int buildBody (const Request& request, uint8* body, int& length) noexcept;

    // The whole message with F0 and F7, as it goes on the wire.
    juce::MemoryBlock frame (const uint8* body, int length);

    //==============================================================================
    // An incoming message is a reply only with the fixed header and bit 6 of the command
    // byte set; anything else (including the editor's own requests echoed back) is not.
    bool isReply (const uint8* message, int length) noexcept;
    inline uint8 commandCode (const uint8* message) noexcept { return message[commandOffset] & commandCodeMask; }

    // Each of these takes a whole message (F0 .. F7) and its length, and accepts it only
    // when the length is exactly what its code demands: a short or long message never
    // borrows bytes it does not have.
    int parseIdentity (const uint8* message, int length, DeviceIdentity& identity);
    int parseReadReply (const uint8* message, int length, int wordCount, uint32* values) noexcept;
    int parseWriteAck (const uint8* message, int length) noexcept;
    int parseBootLoaderStatus (const uint8* message, int length) noexcept;

    // `scope` receives 0x11 or 0x22 from keyboards above 1.15, and 0x11 from older ones.
    int parseFactoryResetAck (const uint8* message, int length, float firmwareVersion, uint8& scope) noexcept;

    // A decimal number of up to three ASCII characters, ended early by a NUL.
    float parseVersion (const uint8* text) noexcept;

    // The codes above are worded for the user by modelTexts::errorText and errorEntry.
}
