#pragma once

#include "model/ParamTable.h"

#include <juce_core/juce_core.h>

#include <bitset>
#include <vector>

namespace tovi
{
    // What the keyboard holds and what the editor makes of it, parameter by parameter: the
    // words the keyboard confirmed (by a read or an acknowledged write) and the words being
    // edited. Both sides start at zero. A parameter is modified while its edited words differ
    // from its confirmed ones; words past a parameter's word count are never compared.
    //
    // Threads: message thread alone (the link's confirmed words reach it through the link's
    // events); listeners are called there, synchronously.
    class DeviceState final
    {
    public:
        using Words = juce::uint32[params::maxWords];
        using Table = Words[params::numParams];

        class Listener
        {
        public:
            virtual ~Listener() = default;

            // The confirmed or the edited words of a parameter changed.
            virtual void deviceStateChanged (int index) = 0;
        };

        DeviceState() = default;

        //==============================================================================
        // Each takes up to `count` words (at most maxWords); an invalid index or no words
        // changes nothing.

        // The words the user wants; nothing is sent.
        void edit (int index, const juce::uint32* words, int count);

        // The keyboard answered a read: both sides take its words, so a read supersedes an
        // edit still unsent (unless it is kept: see keepEditsOverNextRead).
        void confirmRead (int index, const juce::uint32* words, int count);

        // The keyboard acknowledged a write of these words. An unmodified parameter's edit
        // follows; a later edit still different from them stays modified.
        void confirmWrite (int index, const juce::uint32* words, int count);

        // The edit goes back to what the keyboard confirmed.
        void revert (int index);

        // Every parameter modified now keeps its edit over its next read: that read confirms
        // the keyboard's words and leaves the edited ones (the parameter stays modified unless
        // the keyboard holds the edit already); the read after that supersedes it again. For
        // the edits that wait for "Save" while the keyboard is released and read anew.
        void keepEditsOverNextRead();
        // The reads that follow supersede edits again.
        void dropKeptEdits();

        bool isModified (int index) const noexcept;

        // Null for an invalid index.
        const juce::uint32* getConfirmed (int index) const noexcept;
        const juce::uint32* getEdited (int index) const noexcept;

        // Every parameter's confirmed words, as one table (the link's mirror).
        Table& getConfirmedTable() noexcept                 { return confirmed; }

        void addListener (Listener* listener);
        void removeListener (Listener* listener);

    private:
        static bool store (Words& target, const juce::uint32* words, int count) noexcept;
        void changed (int index);

        Table confirmed {};
        Table edited {};
        std::bitset<params::numParams> kept;
        std::vector<Listener*> listeners;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceState)
    };
}
