#pragma once

#include "device/LinkClock.h"
#include "device/LinkEvents.h"
#include "device/LinkHost.h"
#include "device/RequestChannel.h"
#include "model/DeviceState.h"
#include "model/ParamTable.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace tovi
{
    class ParameterPage;

    // The link's reads and writes of parameters: a read list, a write list, a single write,
    // each step sent through the RequestChannel, its reply or time-out decoded, the words the
    // keyboard confirmed taken into the DeviceState, the owning page told and the next step
    // of the list sent. Each request ends exactly once, in its completion.
    //
    // Threads: a request's first step runs on the message thread; every later step runs
    // where the previous step's reply arrives, on the MIDI input thread, so the next step
    // goes out without waiting for the window. Every field here is written and read with the
    // link's lock held. What the window hears (the device state's confirmed words, the
    // pages, the progress, boxes and completions) goes through the link's events, so it runs
    // on the message thread, in order; the device state is touched there alone.
    class ParameterTransactions final
    {
    public:
        using Completion = RequestQueue::Completion;

        static constexpr int paramReplyTimeoutMs = 2000;

        // `keyboardConnected` says whether a keyboard in normal mode is there to ask.
        ParameterTransactions (RequestChannel& channelToSendThrough, LinkEvents& eventsToPost,
                               std::function<bool()> keyboardConnected);

        void setHost (LinkHost* newHost) noexcept               { host = newHost; }

        // Nothing is running (the link's initialise).
        void reset();

        // A request whose turn has come: a single write or a list of reads or writes. `quiet`:
        // the requester tells the user of a failure itself.
        void start (RequestQueue::Request request);
        void setFailuresToldByRequester (bool quiet) noexcept   { failuresToldByRequester = quiet; }

        // A list, a read or a write is running.
        bool isBusy() const noexcept                            { return listActive || readInProgress || writeInProgress; }
        bool isReadInProgress() const noexcept                  { return readInProgress; }
        bool isWriteInProgress() const noexcept                 { return writeInProgress; }
        int getListLength() const noexcept                      { return listCount; }
        int getCurrentParam() const noexcept                    { return currentParam; }
        std::vector<int> getListStepsLeft() const;
        DeviceState& getDeviceState() noexcept                  { return deviceState; }

        // One read or write outside any list.
        void sendReadRequest (int index);
        void writeParam (int index);

        // Empties the list so that a single write or read can follow.
        void clearParamList();

        //==============================================================================
        // The replies, on the MIDI input thread with the link's lock held; each is taken only
        // when its request awaits it.
        void handleReadReply (const juce::uint8* reply, int length);
        void handleWriteAck (const juce::uint8* reply, int length);

        // A read or a write ended without its reply (its time-out, or the keyboard's loss).
        void readCompleted (int code);
        void writeCompleted (int code);

        // The keyboard went: the read or write it awaited ends (its reply claimed here), and
        // the running list with it.
        void endReadOrWriteOnLoss();
        void endListOnLoss();

    private:
        friend struct test::MidiControllerTestAccess;
        using Awaiting = RequestQueue::Awaiting;

        RequestChannel& channel;
        LinkEvents& events;
        std::function<bool()> isKeyboardConnected;

        using Words = std::array<juce::uint32, params::maxWords>;

        // What the window hears, through the events: a completion with its code, a call of the
        // host (skipped when none is set by then), the pages greyed while a step is out.
        void tellCompletion (Completion completion, int code);
        void tellHost (std::function<void (LinkHost&)> call);
        void tellPagesBusy();
        LinkHost* host = nullptr;

        //==============================================================================
        // The steps of reads and writes.
        bool readInProgress = false;
        bool writeInProgress = false;
        juce::uint8 currentParam = 0;
        juce::uint8 pendingReadParam = 0;
        juce::uint32 readValues[params::maxWords] {};

        void readParamList();
        void paramRead (int code, const juce::uint32* values);
        void advanceReadList();

        void writeParamList();
        void revertUnwrittenEdits();
        void paramWritten (int code);
        void advanceWriteList();

        ParameterPage* getOwningPage (int index) const;
        void showErrorBox (const juce::String& title, int code, const juce::String& detail = {});
        // "Of the 5 parameters written together, the Tovi took the first 3; ..."
        static juce::String partlyWrittenText (int written, int listed);

        // The completions of the running list and of the running single write.
        Completion listCompletion, singleWriteCompletion;
        bool failuresToldByRequester = false;      // the running request's failure shows no box of the link's

        // The list steps shared by reads and writes: beginListStep finishes a list that is
        // done or counts a new one (true when an entry is due); advanceList moves to the next
        // entry (true) or finishes the list.
        bool beginListStep();
        bool advanceList();
        void finishList();
        void notifyListEnded (int code);
        std::map<int, std::vector<juce::uint32>> listWords;
        // The words each step of the running write list sends, taken when it starts.
        std::map<int, std::vector<juce::uint32>> stepWords;
        void startList (const std::vector<int>& indexes, bool write);

        // A list started by a page runs until its last step or its first failure.
        bool listActive = false;
        bool listWrites = false;        // the running list writes (for the log)

        // The running list, ended by params::endOfList; listCount is -1 until the first step
        // counts it.
        juce::uint8 paramList[params::numParams + 1] {};
        int listCount = -1;
        int listPos = 0;

        // What the keyboard holds and what is being edited (message thread alone).
        DeviceState deviceState;

        // The words a write of a parameter sends: a caller's list words, else the edited ones.
        int gatherParamWords (int index, juce::uint32* words);

        // The words of the write in flight; they become the confirmed ones only when the
        // keyboard acknowledges them, so that side always holds what the keyboard holds.
        juce::uint32 writeWords[params::maxWords] {};
        int writeWordCount = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterTransactions)
    };
}
