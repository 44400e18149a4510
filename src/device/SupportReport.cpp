/*
 * Collects the support report's parts in memory and packs them into one .zip. gather reads the
 * link's ports, identity, confirmed words and traffic, takes the settings text and the newest run
 * logs, and passes every text part through hidePersonal. listOf and write only take the parts
 * gather returns: one names them for the user, the other packs them and hands the bytes to the
 * file writer in a single call.
 */
#include "device/SupportReport.h"
#include "device/MidiController.h"
#include "model/DeviceIdentity.h"
#include "model/FileWriter.h"
#include "model/KeyboardNames.h"
#include "model/ParamTable.h"
#include "model/PortNames.h"
#include "model/ReadOrder.h"
#include "model/SetupFile.h"
#include "model/TrafficWords.h"
#include "platform/RunLog.h"

#include <algorithm>

namespace tovi::support
{
    namespace
    {
        // Every text part comes through here, so the home folder and the logon name are replaced
        // before the UTF-8 bytes are copied into the block.
        juce::MemoryBlock textBlock (const juce::String& text)
        {
            const auto hidden = hidePersonal (text);
            return { hidden.toRawUTF8(), hidden.getNumBytesAsUTF8() };
        }

        juce::String quoted (const juce::String& name)      { return "\"" + name + "\""; }

        juce::String portsText (MidiController& link)
        {
            juce::StringArray inputs, outputs;
            link.checkMidiService();
            link.getPortNames (inputs, outputs);

            // The normal port name is tested before the boot loader's, so a name that matches both
            // gets the first mark.
            const auto marked = [] (const juce::String& name)
            {
                if (portnames::matches (name, MidiController::normalPortName))
                    return quoted (name) + "  (a Tovi's name)";
                if (portnames::matches (name, MidiController::bootLoaderPortName))
                    return quoted (name) + "  (a Tovi's boot loader's name)";
                return quoted (name);
            };

            juce::String text;
            // An empty list is said in its heading, as "MIDI inputs: none", rather than left with
            // no lines under it.
            text << "MIDI inputs:" << (inputs.isEmpty() ? " none" : "") << "\n";
            for (auto& name : inputs)
                text << "  " << marked (name) << "\n";
            text << "MIDI outputs:" << (outputs.isEmpty() ? " none" : "") << "\n";
            for (auto& name : outputs)
                text << "  " << marked (name) << "\n";
            return text;
        }

        // The name the settings give the keyboard with this serial, or empty.
        juce::String nameIn (const juce::String& settingsXml, const juce::String& serial)
        {
            // Settings text that does not parse gives no name instead of failing the report.
            const auto xml = juce::parseXML (settingsXml);
            if (xml == nullptr)
                return {};
            juce::PropertySet settings;
            settings.restoreFromXml (*xml);
            return KeyboardNames::readFrom (settings).getNickname (serial);
        }

        juce::String keyboardText (MidiController& link, const juce::String& settingsXml)
        {
            const auto& identity = link.getIdentity();
            // Normal mode is tested first; the identity lines that follow are written only when
            // connected in either mode.
            const auto connection = link.isConnectedNormal() ? "connected"
                                  : link.isConnectedBootLoader() ? "connected, in its boot loader"
                                                                 : "not connected";
            juce::String text;
            text << "Tovi: " << connection << "\n";
            if (link.isConnectedNormal() || link.isConnectedBootLoader())
            {
                if (const auto name = nameIn (settingsXml, identity.serial); name.isNotEmpty())
                    text << "  name " << quoted (name) << "\n";
                text << "  serial " << identity.serial << "\n"
                     << "  firmware " << DeviceIdentity::formatVersion (identity.firmwareVersion) << "\n"
                     << "  boot loader " << DeviceIdentity::formatVersion (identity.bootLoaderVersion) << "\n";
            }
            return text;
        }

        juce::MemoryBlock keyboardSetup (MidiController& link)
        {
            // An unconnected or busy link gives no setup, so the words are read only between
            // transactions.
            if (! link.isConnectedNormal() || link.isBusy())
                return {};

            std::vector<setupfile::Entry> entries;
            // All or nothing: one parameter in this firmware's read order without confirmed words
            // gives an empty block, so no partial setup is reported; each entry copies as many
            // words as the parameter table gives for its index.
            for (int index : readorder::wholeKeyboard (link.getIdentity().firmwareVersion))
            {
                const auto* words = link.getDeviceState().getConfirmed (index);
                if (words == nullptr)
                    return {};
                entries.push_back ({ index, std::vector<juce::uint32> (words, words + params::getWordCount (index)) });
            }
            return setupfile::build (entries);
        }

        juce::String monitorText (MidiController& link, int lines)
        {
            // since(0) takes every recorded message; only the newest lines are kept once all have
            // been turned into text.
            auto entries = link.getTraffic().since (0);
            TrafficWords words;
            juce::StringArray text;
            // Every message is read, so that a reply finds the request before it.
            for (const auto& entry : entries)
                text.add (monitorLine (entry, words));
            // With 800 lines and lines at 500, the first 300 are removed, leaving the newest 500.
            text.removeRange (0, text.size() - lines);
            return text.joinIntoString ("\n") + "\n";
        }

        // Newest first.
        juce::Array<juce::File> newestLogs (const juce::File& folder, int count)
        {
            // The files are taken as oldest first: the last count are kept and reversed, so with
            // five logs and a count of 2 the fifth and then the fourth come back.
            auto logs = RunLog::runFiles (folder);
            logs.removeRange (0, logs.size() - count);
            std::reverse (logs.begin(), logs.end());
            return logs;
        }
    }

    juce::String hidePersonal (const juce::String& text)
    {
        // A home path of one character or none, such as "/", is left alone, since replacing it
        // would turn every separator into "~".
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
        auto hidden = home.length() > 1 ? text.replace (home, "~") : text;

        // The name may stand elsewhere too (another drive's user folder, a port the user named).
        const auto name = juce::SystemStats::getLogonName();
        // Names shorter than three characters are kept, so that common letter pairs in other words
        // are not hidden; this replace ignores case.
        if (name.length() >= 3)
            hidden = hidden.replace (name, "~", true);
        return hidden;
    }

    std::vector<Part> gather (const Sources& sources)
    {
        std::vector<Part> parts;
        auto* link = sources.link;

        // The log is asked for what it holds so far, so that its lines are in the report.
        if (auto* log = dynamic_cast<RunLog*> (juce::Logger::getCurrentLogger()))
            log->flush();

        // report.txt comes first: the program, the system, when it was made and the caller's extra
        // facts, then the ports and the keyboard only when a link is given.
        juce::String report;
        report << sources.program << "\n"
               << "System: " << juce::SystemStats::getOperatingSystemName() << ", "
               << (juce::SystemStats::isOperatingSystem64Bit() ? "64-bit" : "32-bit") << "\n"
               << "Made: " << juce::Time::getCurrentTime().toISO8601 (true) << "\n";
        for (auto& fact : sources.extraFacts)
            report << fact << "\n";
        if (link != nullptr)
            report << "\n" << portsText (*link) << "\n" << keyboardText (*link, sources.settings);

        // The newest log gives the report's tail; both logs are added whole further down.
        const auto logs = newestLogs (sources.logFolder, 2);
        if (! logs.isEmpty())
        {
            juce::StringArray last;
            last.addLines (logs.getFirst().loadFileAsString());
            last.removeEmptyStrings();
            // Blank lines are dropped before counting, so the tail is the last 30 lines that hold
            // text.
            last.removeRange (0, last.size() - 30);
            report << "\nThe last lines of the log of " << logs.getFirst().getFileName() << ":\n" << last.joinIntoString ("\n") << "\n";
        }
        parts.push_back ({ "report.txt", textBlock (report) });

        // A setup given by the caller comes before the keyboard's own; it is binary and skips
        // hidePersonal, and an empty result leaves setup.syx out.
        auto setup = sources.setup;
        if (setup.isEmpty() && link != nullptr)
            setup = keyboardSetup (*link);
        if (! setup.isEmpty())
            parts.push_back ({ "setup.syx", setup });

        if (sources.settings.isNotEmpty())
            parts.push_back ({ "settings.xml", textBlock (sources.settings) });

        for (auto& log : logs)
            parts.push_back ({ "logs/" + log.getFileName(), textBlock (log.loadFileAsString()) });

        if (link != nullptr)
            parts.push_back ({ "monitor.txt", textBlock (monitorText (*link, sources.monitorLines)) });

        return parts;
    }

    juce::String listOf (const std::vector<Part>& parts)
    {
        juce::StringArray names;
        for (auto& part : parts)
            names.add (part.name + "  (" + juce::File::descriptionOfSizeInBytes ((juce::int64) part.data.getSize()) + ")");
        return names.joinIntoString ("\n");
    }

    juce::Result write (const juce::File& zip, const std::vector<Part>& parts)
    {
        juce::ZipFile::Builder builder;
        const auto now = juce::Time::getCurrentTime();
        for (auto& part : parts)
            builder.addEntry (new juce::MemoryInputStream (part.data, true), 9, part.name, now);

        juce::MemoryOutputStream bytes;
        // The archive is packed in memory first, so a packing failure writes no file and the
        // writer gets the whole archive in one call.
        if (! builder.writeToStream (bytes, nullptr))
            return juce::Result::fail ("the report could not be packed");

        return files::writeWhole (zip, bytes.getData(), bytes.getDataSize());
    }
}
