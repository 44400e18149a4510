#pragma once

#include <juce_core/juce_core.h>

// The protocol as the keyboard's own firmware knows it: the SysEx frame, command codes,
// status codes, value groups, version text and the layout of the parameter memory. Kept
// apart from the editor's codec and parameter table, so that tests running the editor
// against the simulator check one side against the other.
namespace tovi::sim::protocol
{
    using juce::uint8;
    using juce::uint32;

    inline constexpr uint8 header[] { 0xF0, 0x00, 0x20, 0x63, 0x0F, 0x00 };
    inline constexpr int headerSize = 6;
    inline constexpr int commandOffset = 6;
    inline constexpr uint8 sysexEnd = 0xF7;
    inline constexpr uint8 replyBit = 0x40;
    inline constexpr uint8 bootLoaderBit = 0x20;

    inline constexpr int groupSize = 5;
    inline constexpr int maxWords = 32;
    inline constexpr int receiveBufferSize = 256;

    enum Command : uint8
    {
        identity         = 0,
        bootLoaderInit   = 1,
        bootLoaderStatus = 2,
        eraseFlash       = 4,
        firmwareBlock    = 5,
        programEnd       = 6,
        readParam        = 7,
        enterBootLoader  = 8,
        writeParam       = 9,
        writeAck         = 10,
        factoryReset     = 11,
        factoryResetAck  = 12
    };

    enum Status : uint8
    {
        ok                   = 0,
        checksumMismatch     = 2,
        unexpectedDataNumber = 3,
        addressOutOfRange    = 5,
        unknownCommand       = 8,
        corruptedSysex       = 9,
        wrongSequence        = 10,
        notInBootLoader      = 11,
        verificationFailed   = 12,
        wrongParamIndex      = 13,
        wrongParamLength     = 14
    };

    inline constexpr uint8 scopeEverything  = 0x11;
    inline constexpr uint8 scopeAssignments = 0x22;

    // A 32-bit word as five 7-bit bytes, low bits first.
    void encodeGroup (uint32 value, uint8* group) noexcept;
    uint32 decodeGroup (const uint8* group) noexcept;

    // The sum of the bytes of `numGroups` consecutive groups, modulo 128.
    uint8 checksum (const uint8* groups, int numGroups) noexcept;

    //==============================================================================
    // Versions travel as up to three ASCII characters ("1.6"), a NUL ending them early.
    // The firmware compares them as 32-bit floats, strictly.
    float versionNumber (const uint8* text) noexcept;
    inline constexpr float v115 = 1.15f;
    inline constexpr float v125 = 1.25f;
    inline constexpr float v155 = 1.55f;

    inline constexpr bool isAbove (float version, float threshold) noexcept  { return version > threshold; }

    //==============================================================================
    // The parameter memory: 74 parameters of 32, 1 or 2 words, one after the other.
    inline constexpr uint32 baseAddress = 0x08080000;
    inline constexpr int numParams = 74;
    inline constexpr int totalWords = 229;

    inline constexpr int firstKeyGain = 4;
    inline constexpr int globalOptions = 32;
    inline constexpr int velocityCurveIndex = 33;
    inline constexpr int noiseFloor = 40;
    inline constexpr int adcFilter = 41;
    inline constexpr int onOffCurveValue = 42;
    inline constexpr int firstAssignment = 43;
    inline constexpr int numControls = 31;

    bool isParam (int index) noexcept;
    int wordCount (int index) noexcept;         // 0 outside the table
    int wordOffset (int index) noexcept;        // of the first word; only for indexes in the table
}
