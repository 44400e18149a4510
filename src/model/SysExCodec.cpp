/*
 * Carries the keyboard's 32-bit words as five SysEx-safe bytes, and builds and accepts the
 * protocol's messages. encodeValue and groupSum feed both checksum and the BodyWriter that
 * buildBody uses to lay out a request after the header; frame then wraps the body in F0 and F7. On
 * the way in, isReply and commandCode sort messages. Each parse function demands, through endsAt,
 * the exact length of its reply before it reads any field.
 */
#include "model/SysExCodec.h"
#include "model/ConfirmationCodes.h"
#include "model/Capabilities.h"
#include "model/ParamTable.h"

#include <charconv>
#include <cmath>

namespace tovi::sysex
{
    // Four bits, then four 7-bit slices, cover all 32 bits with every byte below 0x80. For
    // example, 300 (0x12C) becomes 0C 12 00 00 00.
    void encodeValue (uint32 value, uint8* group) noexcept
    {
        group[0] = (uint8) (value & 0x0F);
        group[1] = (uint8) ((value >> 4) & 0x7F);
        group[2] = (uint8) ((value >> 11) & 0x7F);
        group[3] = (uint8) ((value >> 18) & 0x7F);
        group[4] = (uint8) ((value >> 25) & 0x7F);
    }

    // Each byte is masked, so stray high bits are dropped rather than refused.
    uint32 decodeValue (const uint8* group) noexcept
    {
        return (uint32) (group[0] & 0x0F)
             | ((uint32) (group[1] & 0x7F) << 4)
             | ((uint32) (group[2] & 0x7F) << 11)
             | ((uint32) (group[3] & 0x7F) << 18)
             | ((uint32) (group[4] & 0x7F) << 25);
    }

    int groupSum (const uint8* group) noexcept
    {
        return group[0] + group[1] + group[2] + group[3] + group[4];
    }

    // The same 300 gives groups summing to 0x0C + 0x12 = 30, so a checksum of 30; a larger sum
    // keeps only its low seven bits.
    uint8 checksum (const uint32* values, int count) noexcept
    {
        int sum = 0;
        uint8 group[groupSize];

        for (int i = 0; i < count; ++i)
        {
            encodeValue (values[i], group);
            sum += groupSum (group);
        }

        return (uint8) (sum & 0x7F);
    }

    //==============================================================================
    namespace
    {
        struct BodyWriter
        {
            uint8* body;
            int length = 0;

            void byte (uint8 b) noexcept       { body[length++] = b; }

            void groups (const uint32* values, int count) noexcept
            {
                for (int i = 0; i < count; ++i)
                {
                    encodeValue (values[i], body + length);
                    length += groupSize;
                }
            }

            void code (const confirmation::Code& c) noexcept
            {
                for (auto b : c)
                    byte (b);
            }
        };
    }

    int buildBody (const Request& request, uint8* body, int& length) noexcept
    {
        length = 0;
        BodyWriter out { body };

        // header[0] is F0, which frame adds, so the body starts with the five bytes after it, and
        // the command lands at commandOffset once framed.
        for (int i = 1; i < headerSize; ++i)
            out.byte (header[i]);

        switch (request.code)
        {
            case cmdIdentity:
                out.byte (cmdIdentity);
                break;

            case cmdBootLoaderInit:     out.byte (cmdBootLoaderInit);  out.code (confirmation::bootLoaderInit);  break;
            case cmdEraseFlash:         out.byte (cmdEraseFlash);      out.code (confirmation::eraseFlash);      break;
            case cmdProgramEnd:         out.byte (cmdProgramEnd);      out.code (confirmation::programEnd);      break;
            case cmdEnterBootLoader:    out.byte (cmdEnterBootLoader); out.code (confirmation::enterBootLoader); break;

            case cmdFirmwareBlock:
                // A block of 0 to maxBlockWords words: a count byte, the words and their checksum.
                if (request.values == nullptr || request.count < 0 || request.count > maxBlockWords)
                    return wrongParamLength;

                out.byte (cmdFirmwareBlock);
                out.byte ((uint8) request.count);
                out.groups (request.values, request.count);
                out.byte (checksum (request.values, request.count));
                break;

            case cmdReadParam:
            {
                // A read sends the parameter's address as one group, not its index, with the word
                // count it wants back. A nonzero code from checkReadRequest is returned as it is.
                if (const auto error = params::checkReadRequest (request.index, request.count))
                    return error;

                const auto address = params::getAddress (request.index);
                out.byte (cmdReadParam);
                out.byte ((uint8) request.count);
                out.groups (&address, 1);
                break;
            }

            case cmdWriteParam:
                // On a refusal, length stays at the 0 set above.
                if (request.values == nullptr || ! params::isValidIndex (request.index))
                    return wrongParamAddress;
                if (request.count != params::getWordCount (request.index))
                    return wrongParamLength;

                out.byte (cmdWriteParam);
                out.byte ((uint8) request.index);
                out.byte ((uint8) request.count);
                out.groups (request.values, request.count);
                out.byte (checksum (request.values, request.count));
                break;

            case cmdFactoryReset:
                out.byte (cmdFactoryReset);
                // Firmware with a factory-reset scope expects the scope byte to follow, and this
                // request always asks for everything.
                if (Capabilities::forFirmware (request.firmwareVersion).factoryResetScope)
                    out.byte (scopeEverything);
                break;

            default:
                length = 0;
                return unknownCommand;
        }

        length = out.length;
        return ok;
    }

    juce::MemoryBlock frame (const uint8* body, int length)
    {
        juce::MemoryBlock block ((size_t) length + 2);
        auto* bytes = static_cast<uint8*> (block.getData());
        bytes[0] = 0xF0;
        std::memcpy (bytes + 1, body, (size_t) length);
        bytes[length + 1] = 0xF7;
        return block;
    }

    //==============================================================================
    bool isReply (const uint8* message, int length) noexcept
    {
        // length must exceed commandOffset so that the command byte exists; the header comparison
        // includes F0.
        if (message == nullptr || length <= commandOffset)
            return false;

        for (int i = 0; i < headerSize; ++i)
            if (message[i] != header[i])
                return false;

        return (message[commandOffset] & replyBit) != 0;
    }

    namespace
    {
        // The end byte must sit exactly where the code puts it.
        bool endsAt (const uint8* message, int length, int position) noexcept
        {
            return length == position + 1 && message[position] == 0xF7;
        }
    }

    // At most three characters are copied, so "1.6" is read whole and anything after the third
    // character is ignored. A parse that fails, or gives a non-finite value as "inf" would, reads
    // as 0.
    float parseVersion (const uint8* text) noexcept
    {
        // from_chars ignores the process's locale, which a user-language lookup can leave
        // set to one with a decimal comma; what does not start with a number reads as 0.
        char digits[3] {};
        int length = 0;
        while (length < 3 && text[length] != 0)
        {
            digits[length] = (char) text[length];
            ++length;
        }

        float version = 0.0f;
        if (std::from_chars (digits, digits + length, version).ec != std::errc() || ! std::isfinite (version))
            return 0.0f;

        return version;
    }

    int parseIdentity (const uint8* message, int length, DeviceIdentity& identity)
    {
        // An identity reply is exactly 30 bytes. The serial comes from groups at 7, 12 and 17, the
        // boot loader's version text is at 22, the firmware's at 25, and the status at 28.
        if (! endsAt (message, length, 29))
            return corruptedSysex;

        identity.serial = DeviceIdentity::formatSerial (decodeValue (message + 7),
                                                        decodeValue (message + 12),
                                                        decodeValue (message + 17));
        identity.bootLoaderVersion = parseVersion (message + 22);
        identity.firmwareVersion = parseVersion (message + 25);
        identity.status = message[28];
        identity.bootLoaderMode = (message[commandOffset] & bootLoaderBit) != 0;
        return ok;
    }

    int parseReadReply (const uint8* message, int length, int wordCount, uint32* values) noexcept
    {
        // Groups start at byte 7, the checksum follows them, and F7 comes next. For example, two
        // words use bytes 7 to 16, the checksum sits at 17 and F7 at 18, for a length of 19.
        if (wordCount < 0 || wordCount > params::maxWords || ! endsAt (message, length, 8 + groupSize * wordCount))
            return corruptedSysex;

        int sum = 0;
        // The checksum is summed from the received bytes. values is filled before the comparison,
        // so on checksumMismatch it holds the words as decoded.
        for (int i = 0; i < wordCount; ++i)
        {
            const auto* group = message + 7 + groupSize * i;
            values[i] = decodeValue (group);
            sum += groupSum (group);
        }

        return (uint8) (sum & 0x7F) == message[7 + groupSize * wordCount] ? ok : checksumMismatch;
    }

    int parseWriteAck (const uint8* message, int length) noexcept
    {
        // Exactly 10 bytes, with the keyboard's status code at byte 8, returned as it is.
        return endsAt (message, length, 9) ? (int) message[8] : (int) corruptedSysex;
    }

    int parseBootLoaderStatus (const uint8* message, int length) noexcept
    {
        return endsAt (message, length, 8) ? (int) message[7] : (int) corruptedSysex;
    }

    int parseFactoryResetAck (const uint8* message, int length, float firmwareVersion, uint8& scope) noexcept
    {
        if (Capabilities::forFirmware (firmwareVersion).factoryResetScope)
        {
            // Newer layout: scope at byte 7 and status at 8, in 10 bytes; a scope other than 0x11
            // or 0x22 counts as corrupt. Byte 7 is read only if it exists, so scope is always set.
            scope = length > 7 ? message[7] : 0;
            if (endsAt (message, length, 9) && (scope == scopeEverything || scope == scopeAssignments))
                return message[8];
            return corruptedSysex;
        }

        // Older firmware sends no scope, so everything is reported, and the status sits at byte 7
        // of a 9-byte message.
        scope = scopeEverything;
        return endsAt (message, length, 8) ? (int) message[7] : (int) corruptedSysex;
    }
}
