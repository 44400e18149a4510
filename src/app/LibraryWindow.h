#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tovi
{
    class KeyboardLink;
    class LibraryPanel;
    class SetupsAndBackups;

    // The library of setups and backups, in a window of its own beside the main one. Closing
    // hides it; the panel keeps its selection for the next time. Message thread.
    class LibraryWindow final : public juce::DialogWindow
    {
    public:
        // The panel lists the folders of `setups` and asks `link` what the keyboard holds. Open
        // does what "Open setup..." does: without a keyboard the file opens on its own, with
        // one it loads; Load is only offered while a Tovi is connected and idle. Compare hands
        // the file to `compare`. The window opens centred on `mainContent`.
        LibraryWindow (std::function<KeyboardLink*()> link, SetupsAndBackups& setups,
                       std::function<void (const juce::File&)> compare, juce::Component& mainContent);

        LibraryPanel& getPanel() const;
        // Shows the window in front, its lists read again.
        void showInFront();

        void closeButtonPressed() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryWindow)
    };
}
