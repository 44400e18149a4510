/*
 * Maps a channel message back to the assignment record that sends it. The status byte is split
 * into the message kind and the channel, and the records are searched in order for a matching
 * kind, channel and number. Each message kind sets the value and the press flag in its own way. A
 * message that no record matches comes back as the default, so callers only need to test the
 * control.
 */
#include "model/HeardMessage.h"

#include <algorithm>
#include <cmath>

namespace tovi::heard
{
    namespace
    {
        constexpr int bendCentre = 8192;

        // Returns the lowest-indexed control on the channel whose kind is in `kinds`; a negative
        // number matches any number, which the pitch bend uses because its records match by kind
        // alone.
        int findControl (const AssignmentRecord* records, int numRecords, int channel, std::initializer_list<int> kinds, int number)
        {
            for (int control = 0; control < numRecords; ++control)
            {
                const auto& r = records[control];
                if (r.getChannel() != channel || std::find (kinds.begin(), kinds.end(), r.getKind()) == kinds.end())
                    continue;
                if (number < 0 || r.getNumber() == number)
                    return control;
            }
            return -1;
        }
    }

    Heard identify (const juce::uint8* bytes, int numBytes, const AssignmentRecord* records, int numRecords)
    {
        Heard heard;
        if (records == nullptr || bytes == nullptr || numBytes < 2)
            return heard;

        const auto status = bytes[0] & 0xF0;
        const auto channel = bytes[0] & 0x0F;
        const auto data1 = (int) bytes[1];
        // -1 marks a two-byte message, which only the program change branch below accepts.
        const auto data2 = numBytes >= 3 ? (int) bytes[2] : -1;

        if ((status == 0x90 || status == 0x80) && data2 >= 0)
        {
            heard.control = findControl (records, numRecords, channel, { kindNote }, data1);
            heard.press = status == 0x90 && data2 != 0;     // a note on without velocity is a release
            heard.value = heard.press ? data2 : 0;
        }
        else if (status == 0xB0 && data2 >= 0)
        {
            heard.control = findControl (records, numRecords, channel, { kindControlChange }, data1);
            heard.value = data2;
            // A controller counts as pressed only above its record's minimum, so sending the
            // minimum reads as the release.
            heard.press = heard.control >= 0 && heard.value > records[heard.control].getMinimum();
        }
        else if (status == 0xC0)
        {
            heard.control = findControl (records, numRecords, channel, { kindProgramChange }, data1);
            heard.press = heard.control >= 0;
        }
        else if (status == 0xE0 && data2 >= 0)
        {
            // The 14-bit bend value, with the low seven bits in data1 and the high seven in data2;
            // 8192 is the centre.
            const auto bend = data1 | (data2 << 7);
            if (bend == bendCentre)
            {
                // A bend back to the centre is the release of whichever up or down bend control on
                // the channel comes first, with value 0 and no press.
                heard.control = findControl (records, numRecords, channel, { kindPitchUp, kindPitchDown }, -1);
            }
            else
            {
                const bool up = bend > bendCentre;
                heard.control = findControl (records, numRecords, channel, { up ? kindPitchUp : kindPitchDown }, -1);
                // The distance from the centre is scaled by the span on its own side: full up
                // (16383) gives 8191*127/8191 = 127, and full down (0) gives 8192*127/8192 = 127.
                heard.value = juce::jlimit (0, 127, (int) std::lround (std::abs (bend - bendCentre) * 127.0 / (up ? 8191.0 : 8192.0)));
                heard.press = heard.control >= 0;
            }
        }

        // Resets the value and the press flag too, so a message that no record sends never reports
        // a press.
        if (heard.control < 0)
            heard = {};
        return heard;
    }

    juce::String bytesText (const juce::uint8* bytes, int numBytes)
    {
        juce::StringArray pairs;
        // Each byte becomes two hexadecimal digits, so 0x09 gives "09"; a null pointer gives an
        // empty string.
        for (int i = 0; bytes != nullptr && i < numBytes; ++i)
            pairs.add (juce::String::toHexString ((int) bytes[i]).paddedLeft ('0', 2).toUpperCase());
        return pairs.joinIntoString (" ");
    }
}
