/*
 * Keeps the page's words in the link's device state. recordGlobalWords and editRecord write what
 * the user sets, each under its own flag. deviceStateChanged hears every edit, stops early on the
 * page's own edits, and shows the others. editedRecords mirrors each control's edited record, and
 * is also kept when there is no link. The remaining methods reach the link through pageHost, and
 * do nothing when there is no host or link.
 */
#include "pages/assignments/AssignmentsClass.h"
#include "pages/assignments/PanelWidgets.h"
#include "model/Capabilities.h"
#include "pages/PageHost.h"

// The assignments page's words in the device state: the global options word, the keyboard's
// curve word and the 31 records are recorded there as the user edits them, and shown from
// there whenever they change; and the page's way to the link.
namespace tovi
{
    using panelWidgets::selectedIndex;

    //==============================================================================
    juce::uint32 AssignmentsClass::getGlobalOptionsWord (float firmwareVersion) const
    {
        return globalOptions.getWord (selectedIndex (controlEditor.channelSelector), firmwareVersion);
    }

    juce::uint32 AssignmentsClass::getVelocityCurveIndexWord() const
    {
        // 255 while the global curve toggle is off; otherwise the curve selector's index.
        return globalOptions.globalCurveToggle.getToggleState() ? (juce::uint32) selectedIndex (controlEditor.curveSelector) : 255u;
    }

    void AssignmentsClass::recordGlobalWords()
    {
        auto* link = getLink();
        if (link == nullptr)
            return;

        auto& state = link->getDeviceState();
        const auto version = getFirmwareVersion();
        // While set, the globalOptions branch of deviceStateChanged returns early, so an edit made
        // here is not shown back and recorded again.
        const juce::ScopedValueSetter<bool> own (recordingOptions, true);

        const auto word = getGlobalOptionsWord (version);
        state.edit (params::globalOptions, &word, 1);

        // From 1.15 on "Global velocity curves" and the curve selector decide parameter 33;
        // older firmware takes the velocity page's curve.
        if (! Capabilities::forFirmware (version).singleKeyboardCurve)
        {
            const auto curveWord = getVelocityCurveIndexWord();
            state.edit (params::velocityCurveIndex, &curveWord, 1);
        }
    }

    void AssignmentsClass::editRecord (int control, const AssignmentRecord& record)
    {
        // Out-of-range controls are ignored.
        if (control < 0 || control >= numControls)
            return;

        auto* link = getLink();
        if (link == nullptr)
        {
            // Without a link the record is only mirrored, and nothing reaches a device state.
            editedRecords[control] = record;
            return;
        }

        const auto index = getAssignmentParam (control);
        // A zeroed buffer of maxWords, of which only getWordCount(index) words are edited.
        juce::uint32 words[params::maxWords] {};
        packAssignment (record, words);

        auto& state = link->getDeviceState();
        {
            const juce::ScopedValueSetter<bool> own (recordingRecord, true);
            state.edit (index, words, params::getWordCount (index));
        }
        // Read back from the state after the edit, so the mirror holds what the state kept, not
        // the record passed in.
        editedRecords[control] = unpackAssignment (state.getEdited (index));
    }

    // Runs under the message-manager lock, on either thread.
    void AssignmentsClass::deviceStateChanged (int index)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

        auto* link = getLink();
        const auto* edited = link != nullptr ? link->getDeviceState().getEdited (index) : nullptr;
        if (edited == nullptr)
            return;

        if (index == params::globalOptions)
        {
            // The page's own options edit stops here.
            if (recordingOptions)
                return;

            showGlobalOptionsWord (edited[0], getFirmwareVersion());

            // What goes out next is what the controls show, the control editor's channel included.
            recordGlobalWords();
            return;
        }

        // Only the record parameters assignment0..assignment30 concern the page.
        if (index < params::assignment0 || index > params::assignment30)
            return;

        const auto control = index - params::assignment0;
        const auto record = unpackAssignment (edited);
        // Compared before the mirror is overwritten, so the check sees the previous record.
        const bool recordChanged = record != editedRecords[control];
        editedRecords[control] = record;

        // The page's own record edits stop once the mirror is updated.
        if (recordingRecord)
            return;

        // A record goes out as it packs: bits of the second word above its byte are not kept.
        juce::uint32 packed[params::maxWords] {};
        packAssignment (record, packed);
        // Edits again only when packing changes the words. That edit runs under recordingRecord,
        // so the callback it causes stops after updating the mirror.
        if (! std::equal (packed, packed + params::recordWords, edited))
        {
            const juce::ScopedValueSetter<bool> own (recordingRecord, true);
            link->getDeviceState().edit (index, packed, params::recordWords);
        }

        // A change to the selected control reloads the editor and returns, which skips the marker
        // and modified updates below.
        if (recordChanged && control == selectedControl)
        {
            loadControl (control);
            return;
        }

        updateMarker (control);
        // Controls from octaveUpButton on also affect the transpose guard and the octave marker.
        if (control >= octaveUpButton)
        {
            transposeGuard();
            updateOctaveMarker();
        }
        showAnyModified();
    }

    void AssignmentsClass::showAnyModified()
    {
        bool any = false;
        // Stops at the first modified control.
        for (int n = 0; n < numControls && ! any; ++n)
            any = isModified (n);
        saveModifiedButton.setEnabled (any);
        cancelButton.setEnabled (any);
    }

    void AssignmentsClass::showGlobalOptionsWord (juce::uint32 word, float firmwareVersion)
    {
        globalOptions.showWord (word, firmwareVersion);
        updatePatternTexts();
        updateTransposePicture();
    }

    //==============================================================================
    PageLink* AssignmentsClass::getLink() const
    {
        return pageHost != nullptr ? pageHost->getLink() : nullptr;
    }

    float AssignmentsClass::getFirmwareVersion() const
    {
        auto* link = getLink();
        // 0.0f when there is no link.
        return link != nullptr ? link->getFirmwareVersion() : 0.0f;
    }

    void AssignmentsClass::writeSingle (int index)
    {
        if (auto* link = getLink())
            link->writeSingle (index);
    }

    void AssignmentsClass::startList (const std::vector<int>& indexes, bool write)
    {
        auto* link = getLink();
        // No link or an empty list starts nothing.
        if (link == nullptr || indexes.empty())
            return;

        if (write)
            link->startWriteList (indexes);
        else
            link->startReadList (indexes);
    }
}
