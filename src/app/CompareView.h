#pragma once

#include "model/DeviceState.h"
#include "app/AppTexts.h"
#include "app/CompareList.h"
#include "model/SetupCompare.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

namespace tovi
{
    class PageHost;

    // Two setups side by side over the pages: side A is a setup file, side B another file or
    // the keyboard (or, without one, the setup open for editing). The differences are listed
    // page by page, a user curve's drawn small, and each one, a page's or all of them can be
    // taken from either file side to the keyboard: one checked write list (so one undo step),
    // backed up first when more than one page changes. Every take button follows what the
    // keyboard holds (a take, an undo, a read), whatever the two sides are; the focus stays
    // on the row a take was made from. While the view shows, no control it covers keeps the
    // keyboard focus. Message thread only.
    class CompareView final : public juce::Component,
                              private juce::AsyncUpdater,
                              private DeviceState::Listener,
                              private juce::FocusChangeListener
    {
    public:
        // `b` empty: side B is what the keyboard (or the file's stand-in) holds, named by
        // `keyboardName` ("Tovi", "gig.syx (open)") each time the view compares.
        CompareView (PageHost& host, compare::Side a, std::optional<compare::Side> b, std::function<juce::String()> keyboardName);
        ~CompareView() override;

        // Compares again, with what the keyboard holds now; refreshSoon does it on the message
        // thread's next turn, from any thread.
        void refresh();
        void refreshSoon()                                      { triggerAsyncUpdate(); }

        const compare::Result& getResult() const noexcept      { return result; }
        const compare::Side& getSideA() const noexcept         { return sideA; }
        const compare::Side& getSideB() const noexcept         { return sideB; }

        // Takes these differences of the current result from side A (or B) to the keyboard.
        // Returns false, changing nothing, when there is nothing to take from that side, no
        // keyboard to take it to, or a take is still under way.
        bool take (const std::vector<const compare::Difference*>& differences, bool fromA);
        bool takeAll (bool fromA);
        bool takePage (params::Page page, bool fromA);
        bool isTaking() const noexcept                          { return taking; }

        // Called when "Close" is clicked; the owner removes the view.
        std::function<void()> onClose;

        // Whether `c` is a control of the view's parent that lies under the view: a key
        // pressed there would change what the user cannot see.
        bool covers (const juce::Component* c) const;
        // Gives the keyboard focus to the view's first control, as Tab would.
        void focusFirstControl();

        void paint (juce::Graphics&) override;
        void resized() override;

        juce::Label title { "compareTitle", appTexts::compareTitle() };
        juce::Label nameA { "compareNameA" }, nameB { "compareNameB" };
        juce::Label status { "compareStatus" };
        juce::TextButton takeAllA { appTexts::takeAllA() }, takeAllB { appTexts::takeAllB() }, closeButton { appTexts::closeButton() };

        // The texts of the rows shown, page names included, in their order (for tests).
        juce::StringArray getShownLines() const;

        // A row's take buttons are named "takeA<n>" and "takeB<n>", n the difference's place
        // in the result; a page's "takePageA<page>" and "takePageB<page>".
        juce::Button* findTakeButton (const juce::String& name) const;

    private:
        // The keyboard's side now: what it confirmed, with its firmware.
        std::optional<compare::Side> keyboardSide() const;
        bool sideIsKeyboard (bool a) const noexcept             { return ! a && keyboardIsB; }
        void rebuildRows();
        void updateButtons();

        // Where the keyboard focus was among the take buttons, to put it back once the rows
        // are made again: the rows' keys then, the focused row's place among them (-1: a
        // "Take all" button) and its side.
        struct FocusPlace
        {
            juce::StringArray rowKeys;
            int row = -1;
            bool fromA = true;
        };
        std::optional<FocusPlace> focusPlace() const;
        void restoreFocus (const FocusPlace& place);
        std::optional<FocusPlace> focusAfterTake;       // where the take was made from
        // A covered control took the focus: it comes to the view.
        void globalFocusChanged (juce::Component* focused) override;

        void writeEntries (std::vector<setupfile::Entry> entries, bool fromA);
        void finishTaking();
        void handleAsyncUpdate() override                       { refresh(); }
        // The keyboard's words changed (a take, an undo, a read, an edit): the take buttons
        // follow, whatever the sides are.
        // Called on the message thread, as the link's events reach the device state.
        void deviceStateChanged (int) override                  { refreshSoon(); }
        DeviceState* listenedState = nullptr;

        PageHost& host;
        compare::Side sideA, sideB;
        bool keyboardIsB;
        std::function<juce::String()> keyboardName;
        compare::Result result;
        bool taking = false;
        juce::StringArray logged;       // what was last written to standard error

        juce::Viewport viewport;
        CompareList list;

        std::shared_ptr<bool> alive = std::make_shared<bool> (true);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompareView)
    };
}
