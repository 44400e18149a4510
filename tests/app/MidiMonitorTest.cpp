/*
 * Checks the MIDI monitor from both ends. MidiMonitorTest opens it through the information page on
 * a connected simulated keyboard and reads the lines it shows. The bounded-view test feeds a
 * MidiTraffic directly through note(), so it needs no keyboard. Further tests check the support
 * report's .zip and the log toggle, which is remembered across a restart of the content.
 */
#include "app/MainContent.h"
#include "app/MidiMonitor.h"
#include "model/ParamTable.h"
#include "model/ReadOrder.h"
#include "model/SetupFile.h"
#include "pages/info/ToviClass.h"
#include "support/LinkFixture.h"

#include <gtest/gtest.h>

using namespace tovi;
using namespace tovi::test;

namespace
{
    struct MidiMonitorTest : LinkFixture
    {
        MidiMonitorView& openMonitor()
        {
            // The monitor exists only after the click is handled; calling this again clicks again
            // and returns the view of whatever monitor the content then holds.
            content->getInfoPage()->monitorButton.triggerClick();
            EXPECT_TRUE (pumpUntil ([this] { return content->getMidiMonitor() != nullptr; }));
            return content->getMidiMonitor()->getView();
        }
    };

    void note (MidiTraffic& traffic, int number)
    {
        // A note-on with velocity 0x40; number & 0x7F keeps the data byte in 0..127, so 999
        // becomes 103.
        const juce::uint8 bytes[] { 0x90, (juce::uint8) (number & 0x7F), 0x40 };
        traffic.record (MidiTraffic::Direction::fromKeyboard, bytes, 3);
    }
}

// "MIDI monitor..." lists the read-all of the connection in words, a request and its reply
// for each parameter, newest at the bottom; the filter for what is played leaves none of it.
TEST_F (MidiMonitorTest, ListsTheReadAllInWords)
{
    startConnected();
    auto& view = openMonitor();
    // Pulls the recorded traffic into the view; until then the view shows nothing new.
    view.takeNewTraffic();

    const auto reads = (int) readorder::wholeKeyboard (keyboard().getFirmwareVersion()).size();
    // Two lines for the identity request and reply plus one request and one reply per parameter
    // read; at least, since other traffic may also show.
    ASSERT_GE (view.getNumShownLines(), 2 + 2 * reads);
    EXPECT_TRUE (view.getShownLine (0).contains ("identity?")) << view.getShownLine (0);
    EXPECT_TRUE (view.getShownLine (1).contains ("identity: serial ")) << view.getShownLine (1);

    const auto caption = params::captionOf (*params::getDisplay (params::noteToNoteLockTime));
    const auto text = view.shownText (false);
    EXPECT_TRUE (text.contains ("read " + caption + "\n")) << text;
    EXPECT_TRUE (text.contains (caption + " is " + juce::String (keyboard().getParam (params::noteToNoteLockTime)[0]) + " ms")) << text;

    // Everything so far was the editor's own traffic, so the filter for played notes shows none of
    // it.
    view.setFilter (MidiMonitorView::Filter::played);
    EXPECT_EQ (view.getNumShownLines(), 0);
    view.setFilter (MidiMonitorView::Filter::editor);
    EXPECT_GE (view.getNumShownLines(), 2 + 2 * reads);
}

// A flood keeps the monitor at its bound, newest last; paused, the list stands still and
// never points at a line the bound let go; Clear empties it.
TEST (MidiMonitorView, StaysBoundedPausesAndClears)
{
    MidiTraffic traffic (10000);
    // The traffic keeps up to 10000 messages while the view shows at most 100 lines.
    MidiMonitorView view (traffic, 100);

    for (int i = 0; i < 1000; ++i)
        note (traffic, i);
    view.takeNewTraffic();
    ASSERT_EQ (view.getNumShownLines(), 100);
    EXPECT_TRUE (view.getShownLine (99).contains ("Note on")) << view.getShownLine (99);
    EXPECT_TRUE (view.getShownLine (99).contains ("90 67 40")) << view.getShownLine (99);     // 999 % 128 = 103

    // Paused, the view must keep its lines still while new traffic arrives.
    view.setPaused (true);
    const auto first = view.getShownLine (0);
    for (int i = 0; i < 50; ++i)
        note (traffic, i);
    view.takeNewTraffic();
    EXPECT_EQ (view.getNumShownLines(), 50) << "the 50 oldest shown are gone, nothing new shown while paused";
    EXPECT_NE (view.getShownLine (0), first);

    // Unpaused, the newest 100 show again and the last is note 49, 0x31.
    view.setPaused (false);
    EXPECT_EQ (view.getNumShownLines(), 100);
    EXPECT_TRUE (view.getShownLine (99).contains ("90 31 40")) << view.getShownLine (99);

    // Clear empties the shown lines but still takes in traffic recorded afterwards.
    view.clear();
    EXPECT_EQ (view.getNumShownLines(), 0);
    note (traffic, 1);
    view.takeNewTraffic();
    EXPECT_EQ (view.getNumShownLines(), 1);
}

// The report for support is one .zip holding the report, the keyboard's setup as last read,
// the settings and the monitor's lines; no text in it shows the user's home folder.
TEST_F (MidiMonitorTest, TheReportForSupportHoldsWhatSupportNeeds)
{
    startConnected();
    const auto zip = home.getChildFile ("report.zip");
    ASSERT_TRUE (content->saveSupportReportTo (zip).wasOk());

    juce::ZipFile archive (zip);
    juce::StringArray names;
    for (int i = 0; i < archive.getNumEntries(); ++i)
        names.add (archive.getEntry (i)->filename);
    EXPECT_TRUE (names.contains ("report.txt") && names.contains ("setup.syx") && names.contains ("monitor.txt")) << names.joinIntoString (", ").toStdString();

    // A missing entry reads as an empty string instead of failing here, so the name check above
    // reports it.
    const auto textOf = [&archive] (const char* name)
    {
        std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (archive.getIndexOfFileName (name)));
        return in != nullptr ? in->readEntireStreamAsString() : juce::String();
    };

    const auto report = textOf ("report.txt");
    EXPECT_TRUE (report.contains ("serial " + link().getIdentity().serial)) << report;
    EXPECT_TRUE (report.contains ("(a Tovi's name)")) << report;
    EXPECT_TRUE (textOf ("monitor.txt").contains ("identity?"));

    std::unique_ptr<juce::InputStream> setup (archive.createStreamForEntry (archive.getIndexOfFileName ("setup.syx")));
    ASSERT_NE (setup, nullptr);
    juce::MemoryBlock bytes;
    setup->readIntoMemoryBlock (bytes);
    // The setup must parse cleanly with one entry per parameter in the firmware's read order.
    const auto parsed = setupfile::parse (bytes.getData(), bytes.getSize(), keyboard().getFirmwareVersion());
    EXPECT_TRUE (parsed.error.isEmpty()) << parsed.error;
    EXPECT_EQ (parsed.entries.size(), readorder::wholeKeyboard (keyboard().getFirmwareVersion()).size());

    const auto homePath = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    // Every entry is checked as text, setup.syx included.
    for (auto& name : names)
        EXPECT_FALSE (textOf (name.toRawUTF8()).contains (homePath)) << name;
}

// "Write every message to the log" puts each message in the run's log (here, whatever logger
// is current) with its bytes, stays ticked for the next start, and logs nothing once cleared.
TEST_F (MidiMonitorTest, EveryMessageGoesToTheLogWhileTickedAndTheTickIsRemembered)
{
    // Logging may come from another thread, so both adding and taking hold the lock; taken empties
    // the list, so each check sees only lines logged since the previous take.
    struct Lines final : juce::Logger
    {
        void logMessage (const juce::String& message) override   { const juce::ScopedLock sl (lock); lines.add (message); }
        juce::StringArray taken()                                 { const juce::ScopedLock sl (lock); return std::exchange (lines, {}); }
        juce::CriticalSection lock;
        juce::StringArray lines;
    } log;
    juce::Logger::setCurrentLogger (&log);

    startConnected();
    auto& view = openMonitor();
    // A synchronous notification makes the tick take effect before the read starts.
    view.logButton.setToggleState (true, juce::sendNotificationSync);
    // A read of one parameter gives one request and one reply to find in the log.
    link().startReadList ({ params::noiseFloor }, nullptr);
    ASSERT_TRUE (pumpUntil ([this] { return listIdle(); }));
    const auto lines = log.taken().joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("MIDI to the Tovi: f0")) << lines;
    EXPECT_TRUE (lines.contains ("MIDI from the Tovi: f0")) << lines;

    // Restarting the content checks that the tick was saved to the settings and read back.
    stopContent();
    start();
    ASSERT_TRUE (pumpUntil ([this] { return link().isConnectedNormal() && listIdle(); }, 10000));
    EXPECT_TRUE (link().getTraffic().isLogging());
    EXPECT_TRUE (openMonitor().logButton.getToggleState());

    openMonitor().logButton.setToggleState (false, juce::sendNotificationSync);
    // Drops lines logged before the untick, so the next check sees only the later read.
    log.taken();
    link().startReadList ({ params::noiseFloor }, nullptr);
    ASSERT_TRUE (pumpUntil ([this] { return listIdle(); }));
    EXPECT_FALSE (log.taken().joinIntoString ("\n").contains ("MIDI to the Tovi"));
    // The logger is a local object, so it is removed before it goes out of scope.
    juce::Logger::setCurrentLogger (nullptr);
}
