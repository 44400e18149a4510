/*
 * Turns text commands appended to a file into calls on simulated keyboards. The constructor
 * records where the file currently ends and starts a thread. Every 20 ms the thread reads only the
 * bytes past that offset and keeps an unfinished last line in partialLine until its line break
 * arrives. It passes each finished line to the vector apply, which sends numbered plug and unplug
 * lines to that keyboard and every other line to the first keyboard. The single-keyboard apply
 * then parses the words and calls one SimulatedKeyboard method.
 */
#include "sim/SimulatorControl.h"

namespace tovi::sim
{
    SimulatorControl::SimulatorControl (std::shared_ptr<SimulatedKeyboard> k, const juce::File& f)
        : SimulatorControl (std::vector<std::shared_ptr<SimulatedKeyboard>> { std::move (k) }, f)
    {
    }

    SimulatorControl::SimulatorControl (std::vector<std::shared_ptr<SimulatedKeyboard>> k, const juce::File& f)
        : juce::Thread ("Simulator control"), keyboards (std::move (k)), file (f)
    {
        jassert (! keyboards.empty());
        // Starting at the current size skips commands written before this object existed. A
        // missing file starts at 0, so everything written once it is created is run. This must be
        // set before startThread.
        readPosition = file.existsAsFile() ? file.getSize() : 0;
        startThread();
    }

    SimulatorControl::~SimulatorControl()
    {
        // run checks threadShouldExit between its 20 ms waits, so a stop normally ends within one
        // poll.
        stopThread (2000);
    }

    bool SimulatorControl::apply (const std::vector<std::shared_ptr<SimulatedKeyboard>>& keyboards, const juce::String& line)
    {
        juce::StringArray words;
        words.addTokens (line.trim(), " \t", {});
        words.removeEmptyStrings();
        if (keyboards.empty())
            return false;

        // A keyboard's number after a plug or an unplug: that keyboard (1 is the first).
        const auto numbered = words.size() >= 2 && (words[0] == "plug" || words[0] == "unplug")
                              && words[words.size() - 1].containsOnly ("0123456789");
        // Example: "plug bootloader 2" ends in digits and is numbered. "plug" and "status 5" are
        // not numbered and go unchanged to the first keyboard.
        if (! numbered)
            return apply (*keyboards.front(), line);

        const auto number = words[words.size() - 1].getIntValue();
        // isPositiveAndNotGreaterThan admits 0 through size, so 0 is rejected separately. With two
        // keyboards, "unplug 3" and "unplug 0" both return false.
        if (! juce::isPositiveAndNotGreaterThan (number, (int) keyboards.size()) || number == 0)
            return false;
        // Dropping the number turns "plug bootloader 2" into "plug bootloader" for the keyboard at
        // index 1.
        words.remove (words.size() - 1);
        return apply (*keyboards[(size_t) number - 1], words.joinIntoString (" "));
    }

    bool SimulatorControl::apply (SimulatedKeyboard& k, const juce::String& line)
    {
        juce::StringArray words;
        words.addTokens (line.trim(), " \t", {});
        words.removeEmptyStrings();

        if (words.isEmpty())
            return false;

        const auto& verb = words[0];
        // The optional third word is the command code used by fault and status only; without it
        // they get anyCommand.
        const auto command = words.size() > 2 ? words[2].getIntValue() : SimulatedKeyboard::anyCommand;

        if (verb == "unplug" && words.size() == 1)
        {
            k.unplug();
            return true;
        }

        if (verb == "plug" && (words.size() == 1 || words[1] == "bootloader"))
        {
            // true exactly when the line is the two words "plug bootloader".
            k.plugIn (words.size() == 2);
            return true;
        }

        if (verb == "fault" && words.size() >= 2)
        {
            using Fault = SimulatedKeyboard::ReplyFault;
            const std::pair<const char*, Fault> kinds[] { { "noReply", Fault::noReply }, { "wrongChecksum", Fault::wrongChecksum },
                                                          { "missingEnd", Fault::missingEnd }, { "oversized", Fault::oversized } };
            for (auto& [name, fault] : kinds)
            {
                if (words[1] == name)
                {
                    k.injectFault (fault, command);
                    return true;
                }
            }
            return false;
        }

        if (verb == "status" && words.size() >= 2 && words[1].containsOnly ("0123456789"))
        {
            // Clamped before the byte cast, so "status 300" forces 127. Only digits pass, so it is
            // never negative.
            k.forceStatus ((juce::uint8) juce::jlimit (0, 127, words[1].getIntValue()), command);
            return true;
        }

        if (verb == "delay" && words.size() == 2 && words[1].containsOnly ("0123456789"))
        {
            k.setReplyDelay (words[1].getIntValue());
            return true;
        }

        // Numbers through JUCE's own parser, which ignores the C locale.
        const auto isNumber = [] (const juce::String& w) { return w.isNotEmpty() && w.containsOnly ("0123456789.") && w.indexOfChar ('.') == w.lastIndexOfChar ('.'); };

        // isNumber accepts digits with at most one dot, such as 0.75 or .5, and rejects 1.2.3
        // because its first and last dots differ. "play 3 0.75" strikes control 3.
        if (verb == "play" && words.size() == 3 && words[1].containsOnly ("0123456789") && isNumber (words[2]))
        {
            k.play (words[1].getIntValue(), (float) words[2].getDoubleValue());
            return true;
        }

        if (verb == "sensitivity" && words.size() == 4 && words[1] == "spread" && isNumber (words[2]) && isNumber (words[3]))
        {
            k.spreadSensitivities ((float) words[2].getDoubleValue(), (float) words[3].getDoubleValue());
            return true;
        }

        if (verb == "sensitivity" && words.size() == 3 && words[1].containsOnly ("0123456789") && isNumber (words[2]))
        {
            k.setSensitivity (words[1].getIntValue(), (float) words[2].getDoubleValue());
            return true;
        }

        if (verb == "hold" && words.size() == 2 && words[1].isNotEmpty() && juce::StringArray { "input", "output", "both", "none" }.contains (words[1]))
        {
            k.holdPortsElsewhere (words[1] == "input" || words[1] == "both", words[1] == "output" || words[1] == "both");
            return true;
        }

        if (verb == "block" && words.size() == 3 && words[1] == "send" && words[2].containsOnly ("0123456789"))
        {
            k.blockNextSend (words[2].getIntValue());
            return true;
        }

        if (verb == "rename" && words.size() >= 2)
        {
            // The rest of the line as written, spaces inside a name kept.
            const auto name = line.trim().fromFirstOccurrenceOf ("rename", false, false).trim();
            k.showPortsAs (name == "off" ? juce::String() : name);
            return true;
        }

        if (verb == "late" && words.size() == 2 && words[1].containsOnly ("0123456789"))
        {
            k.listPortsLate (words[1].getIntValue());
            return true;
        }

        if (verb == "fail" && words.size() == 2 && words[1] == "open")
        {
            k.failNextOpen();
            return true;
        }

        if (verb == "answer" && words.size() == 2 && (words[1] == "on" || words[1] == "off"))
        {
            k.setAnswering (words[1] == "on");
            return true;
        }

        return false;
    }

    void SimulatorControl::run()
    {
        while (! threadShouldExit())
        {
            // If the file shrinks below readPosition, nothing is read until it grows past that
            // offset again.
            if (file.existsAsFile() && file.getSize() > readPosition)
            {
                juce::FileInputStream in (file);
                if (in.openedOk() && in.setPosition (readPosition))
                {
                    const auto text = partialLine + in.readString();
                    readPosition = in.getPosition();

                    // A line is carried out once its line break has been written.
                    auto lines = juce::StringArray::fromLines (text);
                    // Example: "unplug\nplu" runs unplug and keeps "plu"; the next poll's "g\n"
                    // completes "plug".
                    partialLine = text.endsWithChar ('\n') ? juce::String() : lines[lines.size() - 1];
                    if (partialLine.isNotEmpty())
                        lines.remove (lines.size() - 1);

                    // Results are ignored, so unknown lines and blank entries, for which apply
                    // returns false, are dropped.
                    for (auto& line : lines)
                        apply (keyboards, line);
                }
            }

            wait (20);
        }
    }
}
