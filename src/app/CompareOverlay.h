#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tovi
{
    class CompareView;
    class MidiController;
    class PageHost;
    class SetupFlow;
    class SetupsAndBackups;

    // Comparing setups from the window: choosing the files, reading the two sides, and the
    // compare view laid over the pages until it is closed. Message thread.
    class CompareOverlay final
    {
    public:
        // The view is laid on `content` over `pagesArea()`; it takes differences to the
        // keyboard through `host`. Side B without a file is what `link` holds, named after
        // the setup `setupFlow` has open when it edits one; the files are chosen from the
        // folder `setups` last used. `viewShown` is called once a view is on the content.
        CompareOverlay (juce::Component& content, PageHost& host, MidiController& link, SetupFlow& setupFlow,
                        SetupsAndBackups& setups, std::function<juce::Rectangle<int>()> pagesArea,
                        std::function<void()> viewShown);
        ~CompareOverlay();

        // Opens the compare view with file `a` as side A and file `b` as side B; with no `b`,
        // side B is the keyboard (or, without one, the setup open for editing). A file that
        // cannot be read, or no keyboard to compare with, is said in a box instead.
        void show (const juce::File& a, const juce::File& b = {});
        // "Compare...": asks for one setup file (compared with the keyboard or the open
        // setup) or two (compared with each other), then shows the comparison.
        void chooseFiles();
        void close();

        // The comparison shown over the pages, if any.
        CompareView* getView() const noexcept                  { return view.get(); }
        // The view follows the pages' place, and compares again once the keyboard changed.
        void layOut();
        void keyboardChanged();

    private:
        juce::Component& content;
        PageHost& host;
        MidiController& link;
        SetupFlow& setupFlow;
        SetupsAndBackups& setups;
        const std::function<juce::Rectangle<int>()> pagesArea;
        const std::function<void()> viewShown;

        std::unique_ptr<juce::FileChooser> chooser;
        std::unique_ptr<CompareView> view;

        JUCE_DECLARE_WEAK_REFERENCEABLE (CompareOverlay)
        JUCE_DECLARE_NON_COPYABLE (CompareOverlay)
    };
}
