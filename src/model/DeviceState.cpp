/*
 * Implements the two-sided parameter store. Every mutator writes through store, which copies only
 * when the words differ, and changed runs only if a side actually changed, so an identical
 * confirmation tells no listener. The kept bitset connects keepEditsOverNextRead with each
 * parameter's next confirmRead.
 */
#include "model/DeviceState.h"

#include <algorithm>

namespace tovi
{
    namespace
    {
        bool sameWords (const juce::uint32* a, const juce::uint32* b, int index) noexcept
        {
            // The clamp keeps a bad word count from reading past the Words arrays. Words beyond
            // the count never make a parameter modified.
            const auto count = juce::jlimit (0, params::maxWords, params::getWordCount (index));
            return std::equal (a, a + count, b);
        }
    }

    bool DeviceState::store (Words& target, const juce::uint32* words, int count) noexcept
    {
        // A count of 0 compares nothing and returns false. Words past n in target keep their old
        // values.
        const auto n = juce::jlimit (0, params::maxWords, count);
        if (std::equal (words, words + n, target))
            return false;

        std::copy (words, words + n, target);
        return true;
    }

    void DeviceState::edit (int index, const juce::uint32* words, int count)
    {
        if (params::isValidIndex (index) && words != nullptr && store (edited[index], words, count))
            changed (index);
    }

    void DeviceState::confirmRead (int index, const juce::uint32* words, int count)
    {
        if (! params::isValidIndex (index) || words == nullptr)
            return;

        // A kept edit reverted meanwhile has nothing left to keep.
        const auto keepEdit = kept[(size_t) index] && isModified (index);
        // Cleared on every read, so a kept edit survives only this one read.
        kept[(size_t) index] = false;

        const auto confirmedChanged = store (confirmed[index], words, count);
        // The && skips the store for a kept edit, leaving the edited words untouched.
        const auto editedChanged = ! keepEdit && store (edited[index], words, count);

        if (confirmedChanged || editedChanged)
            changed (index);
    }

    void DeviceState::confirmWrite (int index, const juce::uint32* words, int count)
    {
        if (! params::isValidIndex (index) || words == nullptr)
            return;

        // Taken before confirmed is overwritten: whether the edit matched the old confirmed words
        // decides whether it follows the new ones.
        const auto editFollows = ! isModified (index);
        auto anyChanged = store (confirmed[index], words, count);

        if (editFollows)
            anyChanged = store (edited[index], words, count) || anyChanged;

        if (anyChanged)
            changed (index);
    }

    void DeviceState::revert (int index)
    {
        // Copies all maxWords, so words beyond the parameter's count also return to the confirmed
        // ones.
        if (params::isValidIndex (index) && store (edited[index], confirmed[index], params::maxWords))
            changed (index);
    }

    void DeviceState::keepEditsOverNextRead()
    {
        for (int index = 0; index < params::numParams; ++index)
            kept[(size_t) index] = isModified (index);
    }

    void DeviceState::dropKeptEdits()
    {
        kept.reset();
    }

    bool DeviceState::isModified (int index) const noexcept
    {
        return params::isValidIndex (index) && ! sameWords (confirmed[index], edited[index], index);
    }

    const juce::uint32* DeviceState::getConfirmed (int index) const noexcept
    {
        return params::isValidIndex (index) ? confirmed[index] : nullptr;
    }

    const juce::uint32* DeviceState::getEdited (int index) const noexcept
    {
        return params::isValidIndex (index) ? edited[index] : nullptr;
    }

    void DeviceState::addListener (Listener* listener)
    {
        // Null pointers and duplicates are ignored, so each listener is told once per change.
        if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back (listener);
    }

    void DeviceState::removeListener (Listener* listener)
    {
        listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
    }

    void DeviceState::changed (int index)
    {
        // A listener may remove itself or another one while it is told.
        const auto toTell = listeners;
        for (auto* listener : toTell)
            if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
                listener->deviceStateChanged (index);
    }
}
