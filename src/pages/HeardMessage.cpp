/*
 * Matches an incoming MIDI message to the assignment record it came from. The result gives that
 * record's index, whether the message is a press, and a value from 0 to 127. If no record matches,
 * Heard is reset to its defaults. bytesText formats a message's raw bytes as hex.
 */
#include "pages/HeardMessage.h"

#include <cmath>

namespace tovi::heard
{
    namespace
    {
        constexpr int bendCentre = 8192;

        // Returns the index of the first record on that channel whose kind is in kinds and whose
        // number matches. A negative number accepts any number, and -1 means no match.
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

    Heard identify (const juce::MidiMessage& m, const AssignmentRecord* records, int numRecords)
    {
        Heard heard;
        // getChannel returns 0 for messages without a channel, so those are never matched.
        if (records == nullptr || m.getChannel() == 0)
            return heard;

        // Records count channels from 0, while JUCE counts them from 1.
        const auto channel = m.getChannel() - 1;

        if (m.isNoteOnOrOff())
        {
            heard.control = findControl (records, numRecords, channel, { kindNote }, m.getNoteNumber());
            heard.press = m.isNoteOn();
            heard.value = heard.press ? m.getVelocity() : 0;
        }
        else if (m.isController())
        {
            heard.control = findControl (records, numRecords, channel, { kindControlChange }, m.getControllerNumber());
            heard.value = m.getControllerValue();
            // A controller counts as pressed only when its value is above the record's minimum.
            heard.press = heard.control >= 0 && heard.value > records[heard.control].getMinimum();
        }
        else if (m.isProgramChange())
        {
            heard.control = findControl (records, numRecords, channel, { kindProgramChange }, m.getProgramChangeNumber());
            heard.press = heard.control >= 0;
        }
        else if (m.isPitchWheel())
        {
            const auto bend = m.getPitchWheelValue();
            if (bend == bendCentre)
            {
                // A centred wheel is a release: either pitch record may match, and press and value
                // are not set here.
                heard.control = findControl (records, numRecords, channel, { kindPitchUp, kindPitchDown }, -1);
            }
            else
            {
                const bool up = bend > bendCentre;
                heard.control = findControl (records, numRecords, channel, { up ? kindPitchUp : kindPitchDown }, -1);
                // Scales the distance from 8192 onto 0..127 on each side. Bend 16383 gives 8191 *
                // 127 / 8191 = 127, bend 0 also gives 127, and bend 12288 gives 4096 * 127 / 8191,
                // about 63.5, which rounds to 64.
                heard.value = juce::jlimit (0, 127, (int) std::lround (std::abs (bend - bendCentre) * 127.0 / (up ? 8191.0 : 8192.0)));
                heard.press = heard.control >= 0;
            }
        }

        // Discards any fields set along the way when no record matched.
        if (heard.control < 0)
            heard = {};
        return heard;
    }

    juce::String bytesText (const juce::MidiMessage& m)
    {
        juce::StringArray pairs;
        for (int i = 0; i < m.getRawDataSize(); ++i)
            pairs.add (juce::String::toHexString ((int) m.getRawData()[i]).paddedLeft ('0', 2).toUpperCase());
        return pairs.joinIntoString (" ");
    }
}
