/*
 * Finds the Tovis on the MIDI ports, then pins a command to one of them or runs it once per
 * keyboard. survey opens a sibling backend for each candidate port pair and runs a KeyboardSurvey
 * on each at the same time. It pumps until all have answered or timed out, then merges the answers
 * by serial. list prints that result as text or JSON. chooseKeyboard narrows it to one keyboard
 * and wraps the backend in PinnedPorts for that keyboard's pair. runOnAll starts one child process
 * per keyboard and folds their results into one exit code.
 */
#include "cli/Session.h"
#include "cli/AllKeyboards.h"
#include "cli/CliTexts.h"
#include "cli/PinnedPorts.h"
#include "device/LinkTexts.h"
#include "model/PortNames.h"

// Several Tovis: listing them, choosing the one a command works on, and --all.
namespace tovi::cli
{
    namespace
    {
        // Longer than any backup, restore, set or reset takes, with a backup first.
        constexpr int allTimeoutMs = 600000;
    }

    juce::String Session::nameOf (const FoundKeyboard& keyboard) const
    {
        return options.names.displayName (keyboard.identity.serial);
    }

    juce::String Session::entries (const std::vector<FoundKeyboard>& keyboards) const
    {
        juce::StringArray lines;
        for (const auto& k : keyboards)
            lines.add (cliTexts::keyboardEntry (nameOf (k), k.identity.serial));
        // Lines are joined with newlines and no trailing one, so an empty list gives an empty
        // string.
        return lines.joinIntoString ("\n");
    }

    std::vector<FoundKeyboard> Session::survey (MidiPortBackend& ports)
    {
        // Every pair at once, each one's survey over ports of its own that show it that pair alone.
        struct Pair
        {
            PortPair ports;
            std::unique_ptr<KeyboardSurvey> survey;
            // Empty until that pair's survey reports its list.
            std::optional<std::vector<FoundKeyboard>> found;
        };

        // Each Pair is heap-held so it keeps its address, which the survey callbacks capture as p.
        std::vector<std::unique_ptr<Pair>> pairs;
        for (auto& candidate : KeyboardSurvey::candidatePairs (ports.getInputNames(), ports.getOutputNames()))
        {
            auto sibling = ports.createSibling();
            // The first pair that gets no sibling stops the loop, and no pair after it is
            // surveyed.
            if (sibling == nullptr)
                break;

            auto pair = std::make_unique<Pair>();
            pair->ports = candidate;
            // Each survey owns its PinnedPorts, which own the sibling backend.
            pair->survey = std::make_unique<KeyboardSurvey> (std::make_unique<PinnedPorts> (std::move (sibling), pair->ports, false));
            pairs.push_back (std::move (pair));
        }

        // A backend that cannot open its ports a second time cannot be surveyed.
        if (pairs.empty() && KeyboardSurvey::countCandidatePairs (ports) > 0)
            say (cliTexts::keyboardsNotSurveyed());

        for (auto& pair : pairs)
            pair->survey->start ([p = pair.get()] (std::vector<FoundKeyboard> keyboards) { p->found = std::move (keyboards); });

        // Each pair answers or times out; the surveys' own time-outs end them.
        pumpUntil ([&pairs]
        {
            for (auto& pair : pairs)
                if (! pair->found.has_value())
                    return false;
            return true;
        }, KeyboardSurvey::answerTimeoutMs + 2000);

        // One keyboard answers on each of its pairs where it has several: it is listed once.
        std::vector<FoundKeyboard> found;
        for (auto& pair : pairs)
        {
            // Cancelled whether or not it answered, so no survey runs past this point.
            pair->survey->cancel();
            // A pair that never answered adds nothing. keyboard is a copy, so its ports can be
            // set.
            for (auto keyboard : pair->found.value_or (std::vector<FoundKeyboard>()))
            {
                // Pairs are in candidate order, so a serial seen on several pairs keeps the ports
                // of the first one.
                const auto seen = std::any_of (found.begin(), found.end(), [&] (auto& k) { return k.identity.serial == keyboard.identity.serial; });
                if (seen)
                    continue;
                keyboard.input = pair->ports.input;
                keyboard.output = pair->ports.output;
                keyboard.inputIndex = pair->ports.inputIndex;
                keyboard.outputIndex = pair->ports.outputIndex;
                found.push_back (keyboard);
            }
        }

        // Sorted by input port index, and stable_sort keeps the survey order between keyboards
        // with equal indexes.
        std::stable_sort (found.begin(), found.end(), [] (auto& a, auto& b) { return a.inputIndex < b.inputIndex; });
        return found;
    }

    //==============================================================================
    int Session::list (std::unique_ptr<MidiPortBackend> ports, bool json)
    {
        // The reason is printed, but listing goes on with whatever ports the backend reports.
        if (const auto reason = ports->getUnavailableReason(); reason.isNotEmpty())
            say (linkTexts::midiUnavailable (reason));

        // Names are read before the survey for the port report given when no Tovi answers.
        const auto inputs = ports->getInputNames();
        const auto outputs = ports->getOutputNames();
        const auto found = survey (*ports);

        if (json)
        {
            juce::Array<juce::var> list;
            for (const auto& k : found)
            {
                // The mode as scripts read it, whatever language the text speaks.
                auto* object = new juce::DynamicObject();
                object->setProperty ("name", nameOf (k));
                object->setProperty ("serial", k.identity.serial);
                object->setProperty ("firmware", DeviceIdentity::formatVersion (k.identity.firmwareVersion));
                object->setProperty ("bootLoaderFirmware", DeviceIdentity::formatVersion (k.identity.bootLoaderVersion));
                // A fixed token, not cliTexts text.
                object->setProperty ("mode", k.isBootLoader() ? "bootLoader" : "normal");
                object->setProperty ("input", k.input);
                object->setProperty ("output", k.output);
                list.add (juce::var (object));
            }
            // The whole array is printed on one line followed by a newline, so no keyboards prints
            // [].
            options.out (juce::JSON::toString (juce::var (list), true) + "\n");
        }
        else
        {
            juce::String text;
            for (const auto& k : found)
                text << cliTexts::keyboardLine (nameOf (k), k.identity.serial, DeviceIdentity::formatVersion (k.identity.firmwareVersion),
                                                k.isBootLoader() ? cliTexts::bootLoaderMode() : cliTexts::normalMode(), k.input, k.output)
                     << "\n";

            // No Tovi answered: the ports there are, and which look like a Tovi's.
            if (found.empty())
            {
                // A port is marked as a normal or boot-loader Tovi port when its name matches one,
                // and left unmarked otherwise.
                const auto describePort = [] (const juce::String& name) -> juce::String
                {
                    if (portnames::matches (name, MidiController::normalPortName))      return cliTexts::normalToviMarker();
                    if (portnames::matches (name, MidiController::bootLoaderPortName))  return cliTexts::bootLoaderToviMarker();
                    return {};
                };
                const auto quoted = [] (const juce::String& name)   { return "\"" + name + "\""; };

                for (auto& name : inputs)
                    text << cliTexts::inputPort (quoted (name), describePort (name)) << "\n";
                for (auto& name : outputs)
                    text << cliTexts::outputPort (quoted (name), describePort (name)) << "\n";
            }
            options.out (text);
        }

        if (! found.empty())
            return ok;

        // With no ports at all the message says so, and otherwise it says no Tovi is among them.
        // Both return noKeyboard, in JSON as in text.
        say (inputs.isEmpty() && outputs.isEmpty() ? cliTexts::noPorts() : cliTexts::noToviAmongPorts());
        return noKeyboard;
    }

    //==============================================================================
    int Session::chooseKeyboard (const Invocation& invocation, std::unique_ptr<MidiPortBackend>& ports, juce::String& serial)
    {
        // Started by --all, which found the keyboard already.
        if (options.keyboardPorts.has_value())
        {
            // The pair --all found is pinned directly, and the serial is the keyboard argument as
            // given.
            ports = std::make_unique<PinnedPorts> (std::move (ports), *options.keyboardPorts);
            serial = invocation.keyboard;
            return ok;
        }

        // One pair of ports can be one Tovi only: nothing to choose, and nothing to ask.
        const auto asked = invocation.keyboard;
        // With no keyboard asked for and at most one candidate pair, ports and serial are left as
        // they were.
        if (asked.isEmpty() && KeyboardSurvey::countCandidatePairs (*ports) <= 1)
            return ok;

        const auto found = survey (*ports);
        std::vector<FoundKeyboard> chosen;
        if (asked.isNotEmpty())
        {
            // Every found keyboard that options.names says the asked text refers to is kept.
            for (const auto& k : found)
                if (options.names.refersTo (asked, k.identity.serial))
                    chosen.push_back (k);

            if (chosen.empty())
            {
                say (cliTexts::noKeyboardNamed (asked, entries (found)));
                return noKeyboard;
            }
            // For example, two keyboards answering to one name give usage and a list of both.
            if (chosen.size() > 1)
            {
                say (cliTexts::severalNamed (asked, entries (chosen)));
                return usage;
            }
        }
        else if (found.size() > 1)
        {
            // Several keyboards and a command that writes are refused with usage rather than
            // picking one.
            if (writesToKeyboard (invocation.command))
            {
                say (cliTexts::severalForWrite (entries (found)));
                return usage;
            }
            // For a read, the first keyboard by input index is taken, with a notice listing all of
            // them.
            say (cliTexts::takingFirst (nameOf (found.front()), found.front().identity.serial, entries (found)));
            chosen.push_back (found.front());
        }
        else if (found.size() == 1)
        {
            chosen.push_back (found.front());
        }

        // None answered the survey: the link looks as it always does, and says so if it finds none.
        if (chosen.empty())
            return ok;

        const auto& k = chosen.front();
        // PinnedPorts now owns the previous backend and shows only the chosen keyboard's pair.
        ports = std::make_unique<PinnedPorts> (std::move (ports), PortPair { k.input, k.output, k.inputIndex, k.outputIndex });
        serial = k.identity.serial;
        return ok;
    }

    //==============================================================================
    int Session::runOnAll (const Invocation& invocation, std::unique_ptr<MidiPortBackend> ports)
    {
        const auto found = survey (*ports);
        if (found.empty())
        {
            say (cliTexts::noToviFound (MidiController::normalPortName, MidiController::bootLoaderPortName));
            return noKeyboard;
        }

        // Each child works on its keyboard's ports alone, while this process holds the lock.
        KeyboardProcesses children (options.program);
        juce::StringArray taken;
        for (const auto& k : found)
        {
            juce::String file;
            if (invocation.command == Command::backup)
                file = fileOf (invocation).getChildFile (setupFileName (nameOf (k), k.identity.serial, taken)).getFullPathName();
            else if (invocation.command == Command::restore)
                file = fileOf (invocation).getFullPathName();

            children.start (nameOf (k), k, argumentsForOneKeyboard (invocation, k.identity.serial, file));
        }

        // Waits up to allTimeoutMs for the children, then prints their results and folds them into
        // one exit code.
        const auto results = children.finish (allTimeoutMs);
        options.out (describe (results, invocation.json));
        return overallCode (results);
    }
}
