#pragma once

#include "model/AssignmentRecord.h"
#include "model/DeviceState.h"

#include <vector>

namespace tovi
{
    class PageHost;
    class PageLink;

    // The assignments page's words in the link's device state: the 31 records (parameters
    // 43 to 73), the global options word (32) and, on firmware from 1.15 on, the keyboard's
    // curve word (33). The page's edits are recorded there as they happen; news from there
    // that is not the page's own (a read, an undo, a refused write) is decoded and handed to
    // the page. Also the page's way to the link.
    //
    // Message thread, the device state's news included.
    class AssignmentWords final : private DeviceState::Listener
    {
    public:
        // What the page shows of the device state's news.
        class Listener
        {
        public:
            virtual ~Listener() = default;
            // Parameter 32 holds `word` now.
            virtual void optionsWordChanged (juce::uint32 word) = 0;
            // Record `control` changed in the device state; `decodedChanged`: the record the
            // page edits is another than before.
            virtual void recordChanged (int control, bool decodedChanged) = 0;
        };

        AssignmentWords (PageHost* host, Listener& listener);
        ~AssignmentWords() override;

        // Listens to the device state of the link there now.
        void listenToDeviceState();

        // The records being edited, one per control: the edited words of parameter 43 + n,
        // decoded, and refreshed from there only.
        const AssignmentTable& getRecords() const noexcept     { return records; }
        // Records the words of record n as edited (nothing is sent).
        void edit (int control, const AssignmentRecord& record);
        // Record n as the keyboard confirmed it (read, acknowledged, or its factory state);
        // five zero bytes beyond the list, or without a link.
        AssignmentRecord getConfirmed (int control) const;
        bool isModified (int control) const;

        // Parameter 32 as `optionsWord` and, where this firmware does not take the velocity
        // page's curve, 33 as `curveIndexWord`, recorded as edited.
        void recordGlobal (juce::uint32 optionsWord, juce::uint32 curveIndexWord);
        // The factory options word and records; `asConfirmed`: also taken as what the
        // keyboard holds, else only as edited.
        void recordFactoryState (bool asConfirmed);

        PageLink* getLink() const;
        float getFirmwareVersion() const;
        void writeSingle (int index);
        void startList (const std::vector<int>& indexes, bool write);

    private:
        void deviceStateChanged (int index) override;

        PageHost* const host;
        Listener& listener;
        AssignmentTable records;

        // The device state listened to, and the page's own edits under way (their news only
        // refreshes the decoded records; the editing code shows the rest).
        DeviceState* listenedState = nullptr;
        bool recordingRecord = false, recordingOptions = false;

        JUCE_DECLARE_NON_COPYABLE (AssignmentWords)
    };
}
