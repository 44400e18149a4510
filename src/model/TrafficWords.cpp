/*
 * Turns one MIDI message into a short sentence for the monitor, and formats the monitor's line and
 * its hex dump. kindOf sorts the bytes into channel messages, the editor's SysEx and everything
 * else; describe sends channel messages to played and the editor's SysEx to request or reply, by
 * direction. Requests record what was asked (readIndex, readWords, writeIndex) and identity
 * replies record firmwareVersion, and later replies are read with these, so one object must see a
 * link's messages in the order they passed. Values come from the parameter table's display rules
 * or the sensitivity rows, and otherwise stay bare numbers.
 */
#include "model/TrafficWords.h"
#include "model/DeviceIdentity.h"
#include "model/MidiCatalogue.h"
#include "model/ModelTexts.h"
#include "model/ParamTable.h"
#include "model/SensitivityParams.h"
#include "model/SysExCodec.h"

#include <algorithm>
#include <array>

namespace tovi
{
    namespace
    {
        // True when the message starts with the editor's SysEx header, ends with 0xF7 and is long
        // enough to hold the command byte and at least one byte more.
        bool hasToviHeader (const juce::uint8* bytes, int size) noexcept
        {
            return size > sysex::commandOffset + 1 && std::equal (std::begin (sysex::header), std::end (sysex::header), bytes)
                && bytes[size - 1] == 0xF7;
        }

        // Linear search of the parameter table for the valid index whose address matches; -1 when
        // none does, which the sentences later show as "?".
        int indexOfAddress (juce::uint32 address) noexcept
        {
            for (int i = 0; i < params::numParams; ++i)
                if (params::isValidIndex (i) && params::getAddress (i) == address)
                    return i;
            return -1;
        }

        // A single word goes through the parameter's display rule with its unit, or else through
        // the sensitivity row's own wording; the trims drop the space an empty unit would leave.
        // Any other count, or a parameter with neither, gives the raw words in decimal: 3 words
        // 60, 0, 7 give "60 0 7", and 0 words give an empty string.
        juce::String valueOf (int index, const juce::uint32* words, int count)
        {
            if (count == 1)
            {
                if (const auto* shown = params::getDisplay (index))
                    return (params::showValue (*shown, words[0]) + " " + juce::String (shown->unit)).trim();
                if (const auto* row = sensitivity::findParam (index); row != nullptr && row->wordText != nullptr)
                    return (row->wordText (words[0]).trimEnd() + " " + row->unit).trim();
            }

            juce::StringArray shown;
            for (int i = 0; i < count; ++i)
                shown.add (juce::String (words[i]));
            return shown.joinIntoString (" ");
        }
    }

    TrafficWords::Kind TrafficWords::kindOf (const juce::uint8* bytes, int size) noexcept
    {
        // Status bytes 0x80 to 0xEF are the channel messages; 0xF0 and above (SysEx, system
        // messages) and data bytes below 0x80 fall through to the header check.
        if (bytes == nullptr || size <= 0)
            return Kind::other;
        if (bytes[0] >= 0x80 && bytes[0] < 0xF0)
            return Kind::played;
        return hasToviHeader (bytes, size) ? Kind::editor : Kind::other;
    }

    juce::String TrafficWords::describe (bool toKeyboard, const juce::uint8* bytes, int size)
    {
        switch (kindOf (bytes, size))
        {
            case Kind::played:  return played (bytes, size);
            case Kind::editor:  return toKeyboard ? request (bytes, size) : reply (bytes, size);
            case Kind::other:   break;
        }

        // SysEx that is not the editor's is only counted by its size; anything else, such as a
        // system real-time byte, gets no words.
        return size > 0 && bytes[0] == 0xF0 ? modelTexts::otherSysExWords (size) : juce::String();
    }

    juce::String TrafficWords::request (const juce::uint8* bytes, int size)
    {
        const auto code = sysex::commandCode (bytes);
        switch (code)
        {
            case sysex::cmdIdentity:
                return modelTexts::identityRequestWords();

            case sysex::cmdReadParam:
                // A read request carries the word count in byte 7 and the parameter's address in
                // the group from byte 8; both are kept for the reply, which names no parameter. An
                // unknown address leaves readIndex at -1, so the next read reply is reported as
                // out of sequence.
                if (size < 8 + sysex::groupSize)
                    break;
                readIndex = indexOfAddress (sysex::decodeValue (bytes + 8));
                readWords = bytes[7];
                return modelTexts::readRequestWords (readIndex >= 0 ? modelTexts::parameterName (readIndex) : juce::String ("?"));

            case sysex::cmdWriteParam:
            {
                if (size < 9)
                    break;
                // A write carries the parameter index itself in byte 7, not an address, and the
                // word count in byte 8.
                writeIndex = bytes[7];
                // The count is capped at maxWords and at the whole groups between byte 9 and the
                // closing 0xF7: with groups of g bytes, a message of 9 + 2g + 1 bytes gives (size
                // - 10) / g = 2, whatever byte 8 says. jlimit keeps a 9-byte message at 0.
                const auto count = juce::jlimit (0, juce::jmin ((int) bytes[8], params::maxWords), (size - 10) / sysex::groupSize);
                std::array<juce::uint32, params::maxWords> words {};
                for (int i = 0; i < count; ++i)
                    words[(size_t) i] = sysex::decodeValue (bytes + 9 + sysex::groupSize * i);
                return modelTexts::writeRequestWords (modelTexts::parameterName (writeIndex), valueOf (writeIndex, words.data(), count));
            }

            case sysex::cmdFactoryReset:
                return modelTexts::factoryResetWords();

            // Every other command code is taken as a boot loader command.
            default:
                return modelTexts::bootLoaderWords (code);
        }

        // Reached only when a read or write request is too short to decode.
        return modelTexts::replyNotUnderstoodWords (modelTexts::errorEntry (sysex::corruptedSysex));
    }

    juce::String TrafficWords::reply (const juce::uint8* bytes, int size)
    {
        // Maps a parse result to the reply's outcome: 0 is success, any other code names its
        // error.
        const auto how = [] (int code) { return code == 0 ? modelTexts::doneWord() : modelTexts::errorEntry (code); };

        switch (sysex::commandCode (bytes))
        {
            case sysex::cmdIdentity:
            {
                DeviceIdentity identity;
                if (const auto code = sysex::parseIdentity (bytes, size, identity))
                    return modelTexts::replyNotUnderstoodWords (modelTexts::errorEntry (code));
                // The firmware version is kept only from the application's identity, as factory
                // reset acks are parsed against it; a boot loader identity leaves the last one in
                // place.
                if (! identity.bootLoaderMode)
                    firmwareVersion = identity.firmwareVersion;
                return modelTexts::identityWords (identity.serial, DeviceIdentity::formatVersion (identity.firmwareVersion),
                                                  DeviceIdentity::formatVersion (identity.bootLoaderVersion), identity.bootLoaderMode);
            }

            case sysex::cmdReadParam:
            {
                std::array<juce::uint32, params::maxWords> words {};
                // A read reply can only be decoded with the word count of the read request before
                // it.
                if (readIndex < 0)
                    return modelTexts::replyNotUnderstoodWords (modelTexts::errorEntry (sysex::wrongSequence));
                if (const auto code = sysex::parseReadReply (bytes, size, readWords, words.data()))
                    return modelTexts::replyNotUnderstoodWords (modelTexts::errorEntry (code));
                return modelTexts::parameterValueWords (modelTexts::parameterName (readIndex), valueOf (readIndex, words.data(), readWords));
            }

            case sysex::cmdWriteAck:
            {
                const auto code = sysex::parseWriteAck (bytes, size);
                if (code != 0)
                    return modelTexts::writeRefusedWords (modelTexts::errorEntry (code));
                return modelTexts::writeTakenWords (writeIndex >= 0 ? modelTexts::parameterName (writeIndex) : juce::String ("?"));
            }

            case sysex::cmdFactoryResetAck:
            {
                // The reset's scope is parsed but not put into words.
                juce::uint8 scope = 0;
                return modelTexts::factoryResetAnsweredWords (how (sysex::parseFactoryResetAck (bytes, size, firmwareVersion, scope)));
            }

            case sysex::cmdBootLoaderStatus:
                return modelTexts::bootLoaderStatusWords (how (sysex::parseBootLoaderStatus (bytes, size)));

            default:
                return modelTexts::otherSysExWords (size);
        }
    }

    juce::String TrafficWords::played (const juce::uint8* bytes, int size)
    {
        // The low nibble is the channel, shown as 1 to 16; data bytes the message lacks read as 0,
        // and the others are masked to 7 bits.
        const auto status = bytes[0] & 0xF0;
        const auto channel = (bytes[0] & 0x0F) + 1;
        const auto data1 = size > 1 ? bytes[1] & 0x7F : 0;
        const auto data2 = size > 2 ? bytes[2] & 0x7F : 0;

        switch (status)
        {
            // A note on with velocity 0 is described as a note off.
            case 0x90:  return modelTexts::noteWords (data2 > 0, catalogue::noteName (data1).trim(), data2, channel);
            case 0x80:  return modelTexts::noteWords (false, catalogue::noteName (data1).trim(), data2, channel);
            case 0xB0:  return modelTexts::controllerWords (data1, data2, channel);
            case 0xC0:  return modelTexts::programWords (data1, channel);
            case 0xD0:  return modelTexts::pressureWords (data1, channel);
            // Pitch bend is 14 bits, the low 7 in data1, centred on 8192: data1 0 with data2 64
            // gives 0, both 127 give 8191, both 0 give -8192.
            case 0xE0:  return modelTexts::pitchBendWords (((data2 << 7) | data1) - 8192, channel);
            // kindOf lets only statuses 0x80 to 0xE0 through, so this is reached only by 0xA0,
            // where data1 is the note and data2 the pressure.
            default:    return modelTexts::pressureWords (data2, channel);      // polyphonic pressure (0xA0)
        }
    }

    juce::String TrafficWords::lineOf (double timeMs, bool toKeyboard, const juce::String& hex, const juce::String& words)
    {
        // The time gets one decimal and is right-aligned in 10 characters so the direction arrows
        // line up; the words follow only when there are any.
        return juce::String (timeMs, 1).paddedLeft (' ', 10) + " ms  "
             + juce::String::fromUTF8 (toKeyboard ? "\xe2\x86\x92" : "\xe2\x86\x90") + "  "
             + hex + (words.isNotEmpty() ? "   " + words : juce::String());
    }

    juce::String TrafficWords::hex (const juce::uint8* bytes, int size, int maxShown)
    {
        if (bytes == nullptr || size <= 0)
            return {};

        const auto hexOf = [] (const juce::uint8* b, int n) { return juce::String::toHexString (b, n, 1).toUpperCase(); };
        if (size <= maxShown)
            return hexOf (bytes, size);

        // Past maxShown bytes, a quarter of maxShown (at most 4) is taken from the end and the
        // rest from the start: with the default 24, the first 20 bytes, the ellipsis and the last
        // 4. toHexString with a group size of 1 separates the bytes with spaces.
        const auto tail = juce::jmin (4, maxShown / 4);
        return hexOf (bytes, maxShown - tail) + juce::String::fromUTF8 (" \xe2\x80\xa6 ") + hexOf (bytes + size - tail, tail);
    }
}
