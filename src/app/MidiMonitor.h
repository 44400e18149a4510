#pragma once

#include "device/MidiTraffic.h"
#include "model/TrafficWords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>

namespace tovi
{
    // The MIDI monitor's content: what went to the Tovi and came from it, newest at the
    // bottom, one line a message (time since the link began, direction, the bytes in hex,
    // shortened when long, and what the message means in the editor's words). The whole bytes
    // of the selected line show below the list. It reads the link's traffic ten times a
    // second on the message thread, so the link only ever records; it keeps a bounded number
    // of lines. Message thread.
    class MidiMonitorView final : public juce::Component,
                                  private juce::ListBoxModel,
                                  private juce::Timer
    {
    public:
        enum class Filter { editor = 1, played, all };

        explicit MidiMonitorView (MidiTraffic& trafficToShow, size_t maxLines = 5000);
        ~MidiMonitorView() override;

        void resized() override;
        void paint (juce::Graphics&) override;

        // Reads what the traffic holds beyond the last line taken (the timer does it too).
        void takeNewTraffic();

        // Hidden, the view stops reading the traffic; shown again, it catches up at once.
        void setReading (bool shouldRead);

        void setFilter (Filter filter);
        void setPaused (bool paused);
        void clear();

        // The lines shown (the selected ones, or all when none is selected), as text.
        juce::String shownText (bool selectedOnly) const;
        int getNumShownLines() const noexcept               { return (int) shown.size(); }
        juce::String getShownLine (int row) const;

        juce::ComboBox filterBox;
        juce::ToggleButton pauseButton, logButton;
        // The user ticked or cleared "Write every message to the log".
        std::function<void (bool)> onLoggingChanged;
        juce::TextButton clearButton, copyButton, saveButton;
        juce::ListBox list;
        juce::TextEditor bytesBox;

    private:
        struct Line
        {
            juce::int64 number = 0;
            double timeMs = 0.0;
            bool toKeyboard = false;
            TrafficWords::Kind kind = TrafficWords::Kind::other;
            juce::String hex, fullHex, words;
            int size = 0;
        };

        int getNumRows() override                           { return (int) shown.size(); }
        void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
        void selectedRowsChanged (int lastRowSelected) override;
        juce::String getNameForRow (int row) override       { return getShownLine (row); }
        void timerCallback() override                       { takeNewTraffic(); }

        bool passes (const Line& line) const noexcept;
        void showAgain();
        static juce::String textOf (const Line& line);
        void saveAsText();

        MidiTraffic& traffic;
        const size_t maxLines;
        TrafficWords words;
        juce::int64 lastTaken = 0;
        std::deque<Line> lines;             // every line taken, bounded
        std::deque<const Line*> shown;      // those the filter lets through, unless paused
        Filter filter = Filter::all;
        bool paused = false;
        std::unique_ptr<juce::FileChooser> chooser;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiMonitorView)
    };

    // The monitor in a window of its own beside the main one; closing hides it.
    class MidiMonitorWindow final : public juce::DocumentWindow
    {
    public:
        MidiMonitorWindow (MidiTraffic& traffic, juce::Component& mainContent);

        MidiMonitorView& getView() const;
        void showInFront();
        void closeButtonPressed() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiMonitorWindow)
    };
}
