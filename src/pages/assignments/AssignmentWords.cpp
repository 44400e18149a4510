/*
 * Mirrors the assignments page's records and options word in the link's device state. Edits are
 * written there as edited words and read back decoded, and the listener callback decodes news from
 * elsewhere for the page. The recordingRecord and recordingOptions flags mark the page's own
 * edits, whose news only refreshes local records. Without a link, edits and factory resets change
 * the local records alone.
 */
#include "pages/assignments/AssignmentWords.h"
#include "model/Capabilities.h"
#include "model/GlobalOptionsWord.h"
#include "pages/PageHost.h"

namespace tovi
{
    AssignmentWords::AssignmentWords (PageHost* pageHost, Listener& pageListener)
        : host (pageHost), listener (pageListener)
    {
    }

    AssignmentWords::~AssignmentWords()
    {
        // The link may be gone already (the window deletes it first), its state with it.
        if (auto* link = getLink(); link != nullptr && &link->getDeviceState() == listenedState)
            listenedState->removeListener (this);
    }

    void AssignmentWords::listenToDeviceState()
    {
        auto* link = getLink();
        auto* state = link != nullptr ? &link->getDeviceState() : nullptr;
        if (state == listenedState)
            return;

        listenedState = state;
        if (state != nullptr)
            state->addListener (this);
    }

    // With a link, the record goes in packed and comes back decoded from the state's edited words,
    // so records[control] holds what the state kept. The flag set around the edit makes the
    // resulting news stop after refreshing the record, without calling the page's listener.
    void AssignmentWords::edit (int control, const AssignmentRecord& record)
    {
        if (control < 0 || control >= numControls)
            return;

        auto* link = getLink();
        if (link == nullptr)
        {
            records[control] = record;
            return;
        }

        const auto index = getAssignmentParam (control);
        juce::uint32 words[params::maxWords] {};
        packAssignment (record, words);

        auto& state = link->getDeviceState();
        {
            const juce::ScopedValueSetter<bool> own (recordingRecord, true);
            state.edit (index, words, params::getWordCount (index));
        }
        records[control] = unpackAssignment (state.getEdited (index));
    }

    AssignmentRecord AssignmentWords::getConfirmed (int control) const
    {
        auto* link = getLink();
        if (link == nullptr || control < 0 || control >= numControls)
            return {};

        return unpackAssignment (link->getDeviceState().getConfirmed (getAssignmentParam (control)));
    }

    // Compares the decoded edited record with the confirmed one; without a link, that is the empty
    // record getConfirmed returns there.
    bool AssignmentWords::isModified (int control) const
    {
        return control >= 0 && control < numControls && compareAssignments (getConfirmed (control), records[control]) != 0;
    }

    // One scoped flag covers both edits, so neither reaches optionsWordChanged. The curve word is
    // edited only when the firmware's capabilities lack singleKeyboardCurve, and nothing is
    // recorded without a link.
    void AssignmentWords::recordGlobal (juce::uint32 optionsWord, juce::uint32 curveIndexWord)
    {
        auto* link = getLink();
        if (link == nullptr)
            return;

        auto& state = link->getDeviceState();
        const juce::ScopedValueSetter<bool> own (recordingOptions, true);
        state.edit (params::globalOptions, &optionsWord, 1);

        // From 1.15 on "Global velocity curves" and the curve selector decide parameter 33;
        // older firmware takes the velocity page's curve.
        if (! Capabilities::forFirmware (getFirmwareVersion()).singleKeyboardCurve)
            state.edit (params::velocityCurveIndex, &curveIndexWord, 1);
    }

    // Without a link, only the local records take their factory values, since the options word has
    // no local copy. With one, each word is either confirmed as read or recorded as edited.
    void AssignmentWords::recordFactoryState (bool asConfirmed)
    {
        auto* link = getLink();
        if (link == nullptr)
        {
            for (int n = 0; n < numControls; ++n)
                records[n] = getDefaultAssignment (n);
            return;
        }

        const auto record = [&state = link->getDeviceState(), asConfirmed] (int index, const juce::uint32* words)
        {
            if (asConfirmed)
                state.confirmRead (index, words, params::getWordCount (index));
            else
                state.edit (index, words, params::getWordCount (index));
        };

        {
            const juce::ScopedValueSetter<bool> own (recordingOptions, true);
            const auto factoryWord = factoryGlobalOptionsWord (getFirmwareVersion());
            record (params::globalOptions, &factoryWord);
        }

        for (int n = 0; n < numControls; ++n)
        {
            juce::uint32 words[params::maxWords] {};
            packAssignment (getDefaultAssignment (n), words);
            const juce::ScopedValueSetter<bool> own (recordingRecord, true);
            record (getAssignmentParam (n), words);
        }
    }

    // Only the global options parameter and the assignment parameters are handled. When the index
    // has no edited words, as without a link, the news is dropped.
    void AssignmentWords::deviceStateChanged (int index)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

        auto* link = getLink();
        const auto* edited = link != nullptr ? link->getDeviceState().getEdited (index) : nullptr;
        if (edited == nullptr)
            return;

        if (index == params::globalOptions)
        {
            if (! recordingOptions)
                listener.optionsWordChanged (edited[0]);
            return;
        }

        if (index < params::assignment0 || index > params::assignment30)
            return;

        // The first assignment parameter gives control 0, the one after it control 1, and so on up
        // to control 30.
        const auto control = index - params::assignment0;
        const auto record = unpackAssignment (edited);
        const bool recordChanged = record != records[control];
        records[control] = record;

        if (recordingRecord)
            return;

        // A record goes out as it packs: bits of the second word above its byte are not kept.
        juce::uint32 packed[params::maxWords] {};
        packAssignment (record, packed);
        // The state is edited again only when its words differ from the repacked record. Under the
        // flag, news raised by that edit only refreshes the record, so this callback does not
        // report twice.
        if (! std::equal (packed, packed + params::recordWords, edited))
        {
            const juce::ScopedValueSetter<bool> own (recordingRecord, true);
            link->getDeviceState().edit (index, packed, params::recordWords);
        }

        // The decodedChanged argument compares the decoded record with the one held before this
        // news, so news that decodes to the same record reports false.
        listener.recordChanged (control, recordChanged);
    }

    //==============================================================================
    PageLink* AssignmentWords::getLink() const
    {
        return host != nullptr ? host->getLink() : nullptr;
    }

    float AssignmentWords::getFirmwareVersion() const
    {
        auto* link = getLink();
        return link != nullptr ? link->getFirmwareVersion() : 0.0f;
    }

    void AssignmentWords::writeSingle (int index)
    {
        if (auto* link = getLink())
            link->writeSingle (index);
    }

    // Nothing starts without a link or with an empty list, which is how a save with no modified
    // control ends.
    void AssignmentWords::startList (const std::vector<int>& indexes, bool write)
    {
        auto* link = getLink();
        if (link == nullptr || indexes.empty())
            return;

        if (write)
            link->startWriteList (indexes);
        else
            link->startReadList (indexes);
    }
}
