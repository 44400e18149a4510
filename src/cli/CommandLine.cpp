/*
 * Turns the program's arguments into an Invocation. Options are taken wherever they stand, and the
 * remaining words name a verb from a fixed table, followed by that verb's operands. Any misuse
 * returns an Invocation whose error holds the reason. The same verb table rebuilds the arguments
 * of a child run for one keyboard under --all. Helpers find a parameter by name or index, read
 * values as 32-bit words, and render an identity or a comparison as text or JSON. Progress keeps
 * state between show calls until finish resets it.
 */
#include "cli/CommandLine.h"
#include "cli/CliTexts.h"
#include "model/ParamTable.h"

namespace tovi::cli
{
    namespace
    {
        struct Verb { const char* name; Command command; };

        // Each command appears once, so argumentsForOneKeyboard adds exactly one verb for a
        // command.
        constexpr Verb verbs[] {
            { "help", Command::help },     { "list", Command::list },       { "info", Command::info },
            { "backup", Command::backup }, { "restore", Command::restore }, { "get", Command::get },
            { "set", Command::set },       { "reset", Command::reset },     { "upgrade", Command::upgrade },
            { "diff", Command::diff },     { "monitor", Command::monitor },
            { "report", Command::report },
        };

        // Only the error is set; every other field keeps its default, and callers check error
        // before anything else.
        Invocation refuse (juce::String why)
        {
            Invocation invocation;
            invocation.error = std::move (why);
            return invocation;
        }

        // The page a difference is on, as scripts read it in diff --json: the English page
        // name, whatever language the editor speaks.
        const char* pageKey (params::Page page)
        {
            switch (page)
            {
                case params::Page::velocityCurves:  return "Velocity Curves";
                case params::Page::assignments:     return "Assignments";
                case params::Page::sensitivity:     return "Sensitivity";
                case params::Page::timings:         return "Timings";
                // Any other page gets an empty key in the JSON.
                default:                            return "";
            }
        }

        // Examples: "0x1F" gives 31, "42" gives 42, "-1" gives 0xFFFFFFFF, and "-0x1", "1.5" and
        // "" give nothing.
        std::optional<juce::uint32> parseWord (juce::String text)
        {
            text = text.trim();
            const bool negative = text.startsWithChar ('-');
            if (negative)
                text = text.substring (1);

            juce::uint64 value = 0;
            const bool hex = text.startsWithIgnoreCase ("0x");
            const auto digits = hex ? text.substring (2) : text;
            const auto allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
            // The digit limits keep the value far inside 64 bits while still allowing 0xFFFFFFFF
            // in hex and 4294967295 in decimal.
            if (digits.isEmpty() || digits.length() > (hex ? 8 : 10) || ! digits.containsOnly (allowed))
                return std::nullopt;

            for (auto c : digits)
                value = value * (hex ? 16u : 10u) + (juce::uint64) juce::CharacterFunctions::getHexDigitValue (c);

            if (negative)
            {
                // Only decimal may be negative, down to -2147483648, which becomes 0x80000000.
                if (hex || value > 0x80000000ull)
                    return std::nullopt;
                // This is the two's-complement word: "-5" gives 0x100000000 - 5 = 0xFFFFFFFB, and
                // "-0" truncates back to 0.
                return (juce::uint32) (0x100000000ull - value);
            }

            // Ten decimal digits can still pass the word, as in 4294967296 or 9999999999.
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
            return (juce::uint32) value;
        }
    }

    Invocation parse (const juce::StringArray& arguments)
    {
        Invocation invocation;
        juce::StringArray words;

        for (int i = 0; i < arguments.size(); ++i)
        {
            const auto& a = arguments[i];
            // A help flag anywhere stops the scan and returns the default Invocation, which is the
            // help command with no error. Words after it are ignored, but an option refused before
            // it has already returned.
            if (a == "--help" || a == "-h")
                return invocation;
            if (a == "--json")
                invocation.json = true;
            else if (a == "--no-backup")
                invocation.noBackup = true;
            else if (a == "--check")
                invocation.checkOnly = true;
            else if (a == "--verbose")
                invocation.verbose = true;
            else if (a == "--seconds")
            {
                const auto seconds = i + 1 < arguments.size() ? arguments[i + 1].trim() : juce::String();
                // This accepts 1 to 999999 seconds; "0" and "000" are refused because their value
                // is 0.
                if (seconds.isEmpty() || seconds.length() > 6 || ! seconds.containsOnly ("0123456789") || seconds.getIntValue() == 0)
                    return refuse (cliTexts::secondsNeedsNumber());
                invocation.seconds = seconds.getIntValue();
                ++i;
            }
            else if (a == "--simulated")
            {
                if (i + 1 >= arguments.size())
                    return refuse (cliTexts::simulatedNeedsVersion());
                // The text is taken as it is; main checks the versions after parsing.
                invocation.simulatedVersion = arguments[++i];
            }
            else if (a == "--keyboard")
            {
                if (i + 1 >= arguments.size() || arguments[i + 1].trim().isEmpty())
                    return refuse (cliTexts::keyboardNeedsName());
                invocation.keyboard = arguments[++i].trim();
            }
            else if (a == "--all")
                invocation.all = true;
            else if (a.startsWith ("--"))
                return refuse (cliTexts::unknownOption (a));
            else
                words.add (a);
        }

        if (words.isEmpty())
            return refuse (cliTexts::noCommand());

        const Verb* verb = nullptr;
        // The verb must match exactly, including case.
        for (auto& v : verbs)
            if (words[0] == v.name)
                verb = &v;

        if (verb == nullptr)
            return refuse (cliTexts::unknownCommand (words[0]));

        invocation.command = verb->command;
        words.remove (0);

        // --all is allowed only with these four verbs, and it excludes naming one keyboard.
        const auto allowsAll = invocation.command == Command::backup || invocation.command == Command::restore
                            || invocation.command == Command::set || invocation.command == Command::reset;
        if (invocation.all && ! allowsAll)
            return refuse (cliTexts::allDoesNotGoWith (verb->name));
        if (invocation.all && invocation.keyboard.isNotEmpty())
            return refuse (cliTexts::allOrKeyboard());

        // --json goes with info, diff and list, or with any verb under --all. Each other flag
        // belongs to exactly one verb.
        if ((invocation.json && ! invocation.all && invocation.command != Command::info && invocation.command != Command::diff
                 && invocation.command != Command::list)
             || (invocation.noBackup && invocation.command != Command::reset)
             || (invocation.checkOnly && invocation.command != Command::upgrade)
             || (invocation.seconds > 0 && invocation.command != Command::monitor))
            return refuse (cliTexts::optionDoesNotGoWith (verb->name));

        switch (invocation.command)
        {
            case Command::help:
            case Command::list:
            case Command::info:
            case Command::reset:
            case Command::monitor:
                if (! words.isEmpty())
                    return refuse (cliTexts::takesNoArgument (verb->name));
                break;

            case Command::report:
                if (words.size() != 1)
                    return refuse (cliTexts::reportTakesFile());
                invocation.file = words[0];
                break;

            case Command::backup:
            case Command::restore:
                // Under --all, backup's one word is a folder, so that case gets its own message
                // before the generic one-file check.
                if (invocation.all && invocation.command == Command::backup && words.size() != 1)
                    return refuse (cliTexts::backupAllTakesFolder());
                if (words.size() != 1)
                    return refuse (cliTexts::takesOneFile (verb->name));
                invocation.file = words[0];
                break;

            case Command::diff:
                if (words.size() != 1 && words.size() != 2)
                    return refuse (cliTexts::diffTakesFiles());
                invocation.file = words[0];
                // With one file, words[1] is past the end and StringArray yields an empty String,
                // so otherFile stays empty.
                invocation.otherFile = words[1];
                break;

            case Command::get:
                if (words.size() != 1)
                    return refuse (cliTexts::getTakesParameter());
                invocation.parameter = words[0];
                break;

            case Command::set:
                // set needs a parameter and at least one value; everything after the parameter
                // becomes the values.
                if (words.size() < 2)
                    return refuse (cliTexts::setTakesParameterAndValues());
                invocation.parameter = words[0];
                words.remove (0);
                invocation.values = words;
                break;

            case Command::upgrade:
                // With --check, upgrade takes no word; otherwise it takes exactly one file.
                if (invocation.checkOnly ? ! words.isEmpty() : words.size() != 1)
                    return refuse (cliTexts::upgradeTakesFile());
                if (! invocation.checkOnly)
                    invocation.file = words[0];
                break;
        }

        return invocation;
    }

    bool writesToKeyboard (Command command)
    {
        // backup, get and the other verbs only read, so they are absent here.
        return command == Command::restore || command == Command::set || command == Command::reset || command == Command::upgrade;
    }

    // Example: "set --all gain 5 --no-backup" with serial S gives "set gain 5 --no-backup
    // --keyboard S". --json, --verbose, --seconds and --check are not carried over.
    juce::StringArray argumentsForOneKeyboard (const Invocation& invocation, const juce::String& serial, const juce::String& file)
    {
        juce::StringArray arguments;
        for (auto& v : verbs)
            if (v.command == invocation.command)
                arguments.add (v.name);

        if (file.isNotEmpty())
            arguments.add (file);
        if (invocation.parameter.isNotEmpty())
            arguments.add (invocation.parameter);
        arguments.addArray (invocation.values);
        if (invocation.noBackup)
            arguments.add ("--no-backup");
        if (invocation.simulatedVersion.isNotEmpty())
            arguments.addArray ({ "--simulated", invocation.simulatedVersion });
        arguments.addArray ({ "--keyboard", serial });
        return arguments;
    }

    std::optional<int> findParameter (const juce::String& nameOrIndex)
    {
        const auto text = nameOrIndex.trim();
        // Up to three digits are read as an index, so "036" gives 36. "1000" goes on to the name
        // search.
        if (text.isNotEmpty() && text.length() <= 3 && text.containsOnly ("0123456789"))
        {
            const auto index = text.getIntValue();
            return params::isValidIndex (index) ? std::optional<int> (index) : std::nullopt;
        }

        for (int index = 0; index < params::numParams; ++index)
            if (params::getName (index).equalsIgnoreCase (text))
                return index;

        return std::nullopt;
    }

    // This is all or nothing: one bad value makes the whole list nothing.
    std::optional<std::vector<juce::uint32>> parseValues (const juce::StringArray& values)
    {
        std::vector<juce::uint32> words;
        for (auto& v : values)
        {
            const auto word = parseWord (v);
            if (! word.has_value())
                return std::nullopt;
            words.push_back (*word);
        }
        return words;
    }

    juce::String describe (const DeviceIdentity& identity, bool json)
    {
        const auto firmware = DeviceIdentity::formatVersion (identity.firmwareVersion);
        const auto bootLoader = DeviceIdentity::formatVersion (identity.bootLoaderVersion);
        if (json)
        {
            // The mode as scripts read it, whatever language the text speaks.
            const juce::String mode = identity.bootLoaderMode ? "boot loader" : "normal";
            // The keys and the mode words stay in English so scripts can read them.
            return "{\"serial\": \"" + identity.serial + "\", \"firmware\": \"" + firmware + "\", \"bootLoader\": \""
                   + bootLoader + "\", \"usbMode\": \"" + mode + "\"}\n";
        }

        return cliTexts::identity (identity.serial, firmware, bootLoader,
                                   identity.bootLoaderMode ? cliTexts::bootLoaderMode() : cliTexts::normalMode());
    }

    juce::String describe (const compare::Result& result, const compare::Side& a, const compare::Side& b, bool json)
    {
        if (! json)
            return compare::toLines (result).joinIntoString ("\n") + "\n";

        const auto listed = [] (const std::vector<compare::Difference>& ds)
        {
            juce::Array<juce::var> list;
            for (const auto& d : ds)
            {
                juce::Array<juce::var> indexes;
                for (const auto index : d.indexes)
                    indexes.add (index);

                // The var takes a reference to the DynamicObject and frees it when the last var
                // holding it goes.
                auto* difference = new juce::DynamicObject();
                difference->setProperty ("page", pageKey (d.page));
                difference->setProperty ("parameters", indexes);
                difference->setProperty ("text", d.text);
                list.add (juce::var (difference));
            }
            return list;
        };

        auto* object = new juce::DynamicObject();
        object->setProperty ("a", a.name);
        object->setProperty ("b", b.name);
        object->setProperty ("same", result.same());
        object->setProperty ("differences", listed (result.differences));
        object->setProperty ("onlyInA", listed (result.onlyInA));
        object->setProperty ("onlyInB", listed (result.onlyInB));
        // The true argument puts the whole object on one line, ended here by a newline.
        return juce::JSON::toString (juce::var (object), true) + "\n";
    }

    //==============================================================================
    Progress::Progress (std::function<void (const juce::String&)> w, bool isTerminal)
        : write (std::move (w)), terminal (isTerminal)
    {
    }

    void Progress::show (const juce::String& what, int done, int total)
    {
        // A zero or negative total draws nothing and avoids the division below.
        if (total <= 0)
            return;

        done = juce::jlimit (0, total, done);
        constexpr int width = 30;
        // For example, done 7 of 20 fills 7 * 30 / 20 = 10 of the 30 cells.
        const auto filled = done * width / total;

        if (terminal)
        {
            // The carriage return redraws the same line. No newline is written until finish.
            write ("\r" + what + " [" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString (".", width - filled)
                   + "] " + juce::String (done) + "/" + juce::String (total));
            barShown = true;
            return;
        }

        // For example, with a total of 20, done 1 gives tenth 0 and done 2 gives tenth 1. A line
        // is printed on each change and on a new label, and the first call always prints because
        // lastTenth starts at -1.
        const auto tenth = done * 10 / total;
        if (tenth != lastTenth || what != lastWhat)
        {
            write (what + " " + juce::String (done) + "/" + juce::String (total) + "\n");
            lastTenth = tenth;
            lastWhat = what;
        }
    }

    void Progress::finish()
    {
        // This ends the bar's line so later output starts fresh. Resetting the state lets the next
        // show print its first line again.
        if (terminal && barShown)
            write ("\n");
        barShown = false;
        lastTenth = -1;
        lastWhat = {};
    }
}
