/*
 * Shows recorded MIDI traffic in a list that a 100 ms timer refreshes. takeNewTraffic pulls the
 * entries after the last number taken, turns each into a Line with its hex and its described
 * words, and keeps them in a bounded deque. A second deque holds pointers to the lines the filter
 * lets through, and it is what the list box draws. showAgain rebuilds it when the filter changes
 * or a pause ends; while paused, new lines are kept but not added to it. The window wrapper hides
 * the view on close and stops its timer, then restarts it with an immediate catch-up when shown.
 */
#include "app/MidiMonitor.h"
#include "app/AppTexts.h"
#include "model/FileWriter.h"
#include "pages/PageStyle.h"
#include "platform/MessageBoxes.h"

namespace tovi
{
    namespace
    {
        // The timer period for takeNewTraffic; setReading restarts the timer with the same period.
        constexpr int refreshMs = 100;
        constexpr int rowHeight = 18;
    }

    // maxLines is held at 1 or more. With 0, the trim in takeNewTraffic would pop from an empty
    // deque on the first entry.
    MidiMonitorView::MidiMonitorView (MidiTraffic& trafficToShow, size_t maxLinesToKeep)
        : traffic (trafficToShow), maxLines (juce::jmax ((size_t) 1, maxLinesToKeep))
    {
        setName ("midiMonitor");

        // The item IDs are the Filter values, so getSelectedId casts straight back to a Filter. A
        // combo box ID of 0 means nothing is selected, which is why the enum starts at 1.
        filterBox.addItem (appTexts::monitorFilterEditor(), (int) Filter::editor);
        filterBox.addItem (appTexts::monitorFilterPlayed(), (int) Filter::played);
        filterBox.addItem (appTexts::monitorFilterAll(), (int) Filter::all);
        // There is no notification here, so setFilter does not run during construction.
        filterBox.setSelectedId ((int) Filter::all, juce::dontSendNotification);
        filterBox.onChange = [this] { setFilter ((Filter) filterBox.getSelectedId()); };

        pauseButton.setButtonText (appTexts::monitorPause());
        pauseButton.onClick = [this] { setPaused (pauseButton.getToggleState()); };
        clearButton.setButtonText (appTexts::monitorClear());
        clearButton.onClick = [this] { clear(); };
        copyButton.setButtonText (appTexts::monitorCopy());
        // Copies the selected rows if any are selected, otherwise every shown row.
        copyButton.onClick = [this] { juce::SystemClipboard::copyTextToClipboard (shownText (list.getNumSelectedRows() > 0)); };
        saveButton.setButtonText (appTexts::monitorSave());
        saveButton.onClick = [this] { saveAsText(); };
        logButton.setButtonText (appTexts::monitorLogEveryMessage());
        logButton.setTooltip (appTexts::monitorLogTooltip());
        // Mirrors the traffic's current logging state without firing onClick.
        logButton.setToggleState (traffic.isLogging(), juce::dontSendNotification);
        logButton.onClick = [this]
        {
            traffic.setLogging (logButton.getToggleState());
            if (onLoggingChanged != nullptr)
                onLoggingChanged (logButton.getToggleState());
        };

        // The view is its own list model; the destructor detaches it again.
        list.setModel (this);
        list.setRowHeight (rowHeight);
        list.setMultipleSelectionEnabled (true);
        list.setTitle (appTexts::monitorWindowTitle());

        bytesBox.setReadOnly (true);
        bytesBox.setMultiLine (true, true);
        bytesBox.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain));

        for (auto* child : std::initializer_list<juce::Component*> { &filterBox, &pauseButton, &clearButton, &copyButton,
                                                                     &saveButton, &logButton, &list, &bytesBox })
            addAndMakeVisible (child);

        setSize (1100, 480);
        // Fills the list with traffic recorded before the first timer tick.
        takeNewTraffic();
        startTimer (refreshMs);
    }

    MidiMonitorView::~MidiMonitorView()
    {
        // The list box points back at this view as its model; clearing the pointer first stops
        // callbacks while the view is torn down.
        list.setModel (nullptr);
    }

    void MidiMonitorView::paint (juce::Graphics& g)
    {
        g.fillAll (style::pageFill);
    }

    void MidiMonitorView::resized()
    {
        // The toolbar row is 26 pixels high, the bytes box 64 pixels at the bottom, and the list
        // takes the rest, with 8-pixel gaps. logButton gets whatever width remains in the row.
        auto area = getLocalBounds().reduced (8);
        auto top = area.removeFromTop (26);
        filterBox.setBounds (top.removeFromLeft (280));
        top.removeFromLeft (8);
        pauseButton.setBounds (top.removeFromLeft (90));
        for (auto* button : { &clearButton, &copyButton })
        {
            top.removeFromLeft (8);
            button->setBounds (top.removeFromLeft (80));
        }
        top.removeFromLeft (8);
        saveButton.setBounds (top.removeFromLeft (130));
        top.removeFromLeft (8);
        logButton.setBounds (top);

        area.removeFromTop (8);
        bytesBox.setBounds (area.removeFromBottom (64));
        area.removeFromBottom (8);
        list.setBounds (area);
    }

    //==============================================================================
    void MidiMonitorView::takeNewTraffic()
    {
        // Only entries numbered after lastTaken come back, so repeated calls never duplicate a
        // line.
        const auto entries = traffic.since (lastTaken);
        if (entries.empty())
            return;

        for (const auto& entry : entries)
        {
            Line line;
            line.number = entry.number;
            line.timeMs = entry.timeMs;
            line.toKeyboard = entry.direction == MidiTraffic::Direction::toKeyboard;
            line.size = entry.size;
            const auto* bytes = entry.bytes.data();
            // These are the bytes the entry kept, which can be fewer than entry.size (the
            // message's full length).
            const auto kept = (int) entry.bytes.size();
            line.kind = TrafficWords::kindOf (bytes, kept);
            // hex is the form drawn in the list. fullHex passes the kept count as well and is what
            // the bytes box shows for a selected line.
            line.hex = TrafficWords::hex (bytes, kept);
            line.fullHex = TrafficWords::hex (bytes, kept, kept);
            line.words = words.describe (line.toKeyboard, bytes, kept);
            // This advances per entry, so the next call starts right after the last line built
            // here.
            lastTaken = entry.number;

            // The oldest line goes, and from the list shown too (paused or not): the list
            // only ever points at lines still kept.
            if (lines.size() >= maxLines)
            {
                // shown follows the order of lines, so if the oldest line is shown, it is shown's
                // front. Example: with maxLines 3, lines A B C and shown &A &C, a new D drops &A
                // and then A; D is added after.
                if (! shown.empty() && shown.front() == &lines.front())
                    shown.pop_front();
                lines.pop_front();
            }
            // push_back and pop_front on a deque leave the other elements in place, so the
            // pointers in shown stay valid.
            lines.push_back (std::move (line));
            // While paused, lines are kept but not shown; setPaused(false) rebuilds shown through
            // showAgain.
            if (! paused && passes (lines.back()))
                shown.push_back (&lines.back());
        }

        // Rows may have left the front of shown, so the row count is refreshed, but the view is
        // not scrolled.
        if (paused)
        {
            list.updateContent();
            return;
        }

        auto& bar = list.getVerticalScrollBar();
        // This is measured before updateContent grows the range. The list follows new lines only
        // if the view was within one unit of the end.
        const auto atBottom = bar.getCurrentRangeStart() + bar.getCurrentRangeSize() >= bar.getMaximumRangeLimit() - 1.0;
        list.updateContent();
        if (atBottom)
            list.scrollToEnsureRowIsOnscreen ((int) shown.size() - 1);
        list.repaint();
    }

    void MidiMonitorView::setReading (bool shouldRead)
    {
        // Stopping the timer keeps every line. The next setReading(true) takes everything after
        // lastTaken at once.
        if (! shouldRead)
            return stopTimer();

        takeNewTraffic();
        startTimer (refreshMs);
    }

    bool MidiMonitorView::passes (const Line& line) const noexcept
    {
        // A value outside the enum passes everything. For example, a combo box with nothing
        // selected gives ID 0.
        switch (filter)
        {
            case Filter::editor:    return line.kind == TrafficWords::Kind::editor;
            case Filter::played:    return line.kind == TrafficWords::Kind::played;
            case Filter::all:       return true;
        }
        return true;
    }

    void MidiMonitorView::showAgain()
    {
        // A deque keeps its elements where they are as lines come and go at its ends.
        shown.clear();
        // The list is rebuilt from all kept lines, so lines hidden by the old filter, or that
        // arrived during a pause, now appear.
        for (const auto& line : lines)
            if (passes (line))
                shown.push_back (&line);
        // Row indexes now refer to different lines, so the old selection would be wrong.
        list.deselectAllRows();
        list.updateContent();
        list.scrollToEnsureRowIsOnscreen ((int) shown.size() - 1);
        list.repaint();
    }

    void MidiMonitorView::setFilter (Filter newFilter)
    {
        // The box is updated without notification so its onChange does not call setFilter again.
        // While paused, only the stored filter changes until the pause ends.
        filter = newFilter;
        filterBox.setSelectedId ((int) newFilter, juce::dontSendNotification);
        if (! paused)
            showAgain();
    }

    void MidiMonitorView::setPaused (bool shouldPause)
    {
        // Syncs the toggle when called from code; ending a pause rebuilds the list.
        paused = shouldPause;
        pauseButton.setToggleState (shouldPause, juce::dontSendNotification);
        if (! paused)
            showAgain();
    }

    void MidiMonitorView::clear()
    {
        // shown is emptied before lines so that no pointer outlives its line. lastTaken is kept,
        // so cleared traffic is not read again.
        shown.clear();
        lines.clear();
        bytesBox.clear();
        list.deselectAllRows();
        list.updateContent();
        list.repaint();
    }

    //==============================================================================
    juce::String MidiMonitorView::textOf (const Line& line)
    {
        // The same text is drawn, copied, saved and given as the row's name.
        return TrafficWords::lineOf (line.timeMs, line.toKeyboard, line.hex, line.words);
    }

    juce::String MidiMonitorView::getShownLine (int row) const
    {
        // A row out of range gives an empty string.
        return juce::isPositiveAndBelow (row, (int) shown.size()) ? textOf (*shown[(size_t) row]) : juce::String();
    }

    juce::String MidiMonitorView::shownText (bool selectedOnly) const
    {
        juce::StringArray text;
        for (int row = 0; row < (int) shown.size(); ++row)
            if (! selectedOnly || list.isRowSelected (row))
                text.add (textOf (*shown[(size_t) row]));
        // Every line ends with a newline, the last one included; for example, rows a and b give
        // "a\nb\n". No matching rows gives an empty string.
        return text.isEmpty() ? juce::String() : text.joinIntoString ("\n") + "\n";
    }

    void MidiMonitorView::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
    {
        // The list box also paints empty rows past the last one; those draw nothing.
        if (! juce::isPositiveAndBelow (row, (int) shown.size()))
            return;

        const auto& line = *shown[(size_t) row];
        if (selected)
            g.fillAll (juce::Colour (0xffcde3f7));
        g.setColour (line.toKeyboard ? juce::Colour (0xff20407a) : juce::Colour (0xff2e5e2e));
        g.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain));
        g.drawText (textOf (line), 4, 0, width - 8, height, juce::Justification::centredLeft, true);
    }

    void MidiMonitorView::selectedRowsChanged (int lastRowSelected)
    {
        // A cleared selection reports a row outside the range, and the bytes box is emptied.
        if (! juce::isPositiveAndBelow (lastRowSelected, (int) shown.size()))
        {
            bytesBox.clear();
            return;
        }

        const auto& line = *shown[(size_t) lastRowSelected];
        // Only the kept bytes exist, so a marker follows them when the message was longer than
        // maxBytesKept. The count shown is line.size, the full length.
        bytesBox.setText (line.fullHex + (line.size > (int) MidiTraffic::maxBytesKept ? juce::String::fromUTF8 (" \xe2\x80\xa6") : juce::String())
                              + "  (" + appTexts::monitorBytes (line.size) + ")",
                          juce::dontSendNotification);
    }

    void MidiMonitorView::saveAsText()
    {
        // The chooser is a member so it outlives this call while the asynchronous dialog is open.
        chooser = std::make_unique<juce::FileChooser> (appTexts::monitorSaveChooser(),
                                                       juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                                                           .getChildFile ("Tovi MIDI monitor.txt"),
                                                       "*.txt");
        // The text is taken when Save is clicked; the lambda captures a copy and not the view, so
        // lines arriving meanwhile are not saved.
        const auto text = shownText (false);
        chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [text] (const juce::FileChooser& fc)
                              {
                                  const auto file = fc.getResult();
                                  // A cancelled dialog gives a default File.
                                  if (file == juce::File())
                                      return;

                                  const auto utf8 = text.toUTF8();
                                  // sizeInBytes counts the terminating null, so one byte less
                                  // writes the text alone.
                                  const auto written = files::writeWhole (file, utf8.getAddress(), utf8.sizeInBytes() - 1);
                                  if (written.failed())
                                      boxes::show ({ boxes::Icon::warning, appTexts::monitorWindowTitle(),
                                                     appTexts::monitorNotSaved (written.getErrorMessage()) });
                              });
    }

    //==============================================================================
    MidiMonitorWindow::MidiMonitorWindow (MidiTraffic& traffic, juce::Component& mainContent)
        : juce::DocumentWindow (appTexts::monitorWindowTitle(), juce::Colour (0xfff8f8f8),
                                juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false)
    {
        setUsingNativeTitleBar (true);
        setResizable (true, false);
        setResizeLimits (600, 260, 4000, 3000);
        // The window owns the view, which is created with the header's default of 5000 lines.
        setContentOwned (new MidiMonitorView (traffic), true);
        // Centres on the main content at the size the view set for itself.
        centreAroundComponent (&mainContent, getWidth(), getHeight());
        // The window goes on the desktop hidden; showInFront makes it visible.
        addToDesktop();
    }

    MidiMonitorView& MidiMonitorWindow::getView() const
    {
        // The content is always the view set in the constructor, so the cast finds it.
        return *dynamic_cast<MidiMonitorView*> (getContentComponent());
    }

    void MidiMonitorWindow::showInFront()
    {
        setVisible (true);
        toFront (true);
        // Resuming catches up on everything recorded while the window was hidden.
        getView().setReading (true);
    }

    void MidiMonitorWindow::closeButtonPressed()
    {
        // Closing hides the window rather than deleting it, so the view and its lines survive.
        setVisible (false);
        getView().setReading (false);
    }
}
