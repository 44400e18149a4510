#pragma once

#include "sim/FactoryMemory.h"
#include "sim/KeyPlayer.h"
#include "sim/SimulatorLog.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tovi::sim
{
    // A Tovi as its SysEx protocol shows it: identity, the 229-word parameter memory at its
    // device addresses, the commands of its normal firmware and of its boot loader, and its
    // USB presence (plugged in or not, and under which port name). Tests steer it: unplug
    // and replug it, make it answer late or not at all, corrupt a reply or force a status.
    //
    // Requests arrive on whichever thread the editor sends from; replies wait in a queue per
    // open input port, which the port backend's input thread drains (waitForReply). Every
    // member is safe to call from any thread.
    //
    // Its answers where the keyboard's behaviour is its own business:
    // - a command it does not know, or one without its confirmation code, gets a status
    //   reply (command 2) with 8; boot-loader commands sent to the normal firmware get 11;
    // - it stores any word written with the right index, count and checksum: range checks
    //   are the editor's;
    // - a read it cannot serve (unaligned, outside the memory, 0 or more than 32 words)
    //   gets a read reply with no words;
    // - a factory reset with scope 0x22 restores the global options and the 31 records;
    // - the boot loader takes blocks only after init and erase, verifies the image's first
    //   word and its version bytes at 0xBF00 at the end of programming, and then reports
    //   that version; an erased or unverified flash starts the boot loader at plug-in.
    class SimulatedKeyboard final
    {
    public:
        using uint8 = juce::uint8;
        using uint32 = juce::uint32;

        enum class Mode { normal, bootLoader };

        // How a reply can go wrong on its way to the editor.
        enum class ReplyFault
        {
            noReply,            // the keyboard stays silent
            wrongChecksum,      // the checksum byte is off by one (read replies only)
            missingEnd,         // the final F7 is missing
            oversized           // padded with data bytes to 300 bytes
        };

        static constexpr int anyCommand = -1;
        static constexpr int flashSize = 0xC000;
        static constexpr int oversizedLength = 300;
        static constexpr const char* normalPortName = "Tovi  ";
        static constexpr const char* bootLoaderPortName = "MOX BL";
        static constexpr const char* logVariable = "TOVI_SIMULATOR_LOG";

        // Plugged in, in normal mode, with factory memory for that firmware version
        // ("1.6": up to three characters, as the identity reply carries them). Logs to the
        // file named by TOVI_SIMULATOR_LOG when it is set.
        explicit SimulatedKeyboard (const juce::String& firmwareVersion = "1.6");
        ~SimulatedKeyboard();

        //==============================================================================
        // Identity.
        void setSerial (uint32 first, uint32 second, uint32 third);
        void setFirmwareVersion (const juce::String& version);
        void setBootLoaderVersion (const juce::String& version);
        void setIdentityStatus (uint8 status);
        juce::String getFirmwareVersionText() const;        // empty while the flash is erased
        float getFirmwareVersion() const;                   // as the editor reads it

        // Three characters of digits and points at most, at least one digit.
        static bool isValidVersionText (const juce::String& version);

        //==============================================================================
        // USB presence. Each plug-in and each restart into the boot loader is a new
        // connection: ports opened on an earlier one neither deliver nor receive anything.
        using Connection = uint32;

        bool isPluggedIn() const;
        Mode getMode() const;
        juce::String getPortName() const;                   // empty while unplugged
        Connection getConnection() const;

        void unplug();
        // Starts the normal firmware, or the boot loader when the user holds OCT+, OCT- and
        // SUSTAIN or when the flash holds no verified firmware. Does nothing when plugged in.
        void plugIn (bool holdBootLoaderButtons = false);

        //==============================================================================
        // The wire, for the port backend.

        // A message from the editor on the output port opened on `connection`. False when
        // that connection has gone, in which case the keyboard never sees the message.
        bool receive (Connection connection, const void* data, size_t size);

        // An input port opens on the current connection: a reader that gets every reply sent
        // from then on, until it closes or the connection goes. -1 while unplugged.
        int attachInput();
        void detachInput (int reader);

        // Takes the next reply that is due for `reader`. Otherwise waits up to timeoutMs, or
        // until woken, and looks once more.
        bool waitForReply (int reader, juce::MemoryBlock& reply, int timeoutMs);
        void wakeWaitingReaders();

        //==============================================================================
        // Steering by tests.

        // The next reply to a request with this command code (or to any request) goes wrong.
        // Faults queue up and are used in the order they were injected.
        void injectFault (ReplyFault fault, int command = anyCommand);

        // The next request with this command code (or any request that answers with a
        // status) is answered with `status`; a non-zero status means the keyboard did not
        // carry the command out.
        void forceStatus (uint8 status, int command = anyCommand);

        void setAnswering (bool shouldAnswer);              // false: never answers

        // Another program holds the keyboard's input port, its output port, or both, as
        // Windows lets one program at a time have a port: they stay listed but refuse to open.
        void holdPortsElsewhere (bool input, bool output);
        bool isPortHeldElsewhere (bool input) const;
        void setReplyDelay (int milliseconds);              // every reply arrives this late

        // The system's MIDI as users meet it. The next send to the keyboard blocks the sender
        // this long before it goes (a driver that hangs); the keyboard's ports show under
        // another name (one the user typed in the system's settings; empty: its own); the
        // next plug lists the ports only this long after; the next open of either port fails.
        void blockNextSend (int milliseconds);
        int takeSendBlock();
        void showPortsAs (const juce::String& name);
        void listPortsLate (int milliseconds);
        void failNextOpen();
        bool takeOpenFailure();
        void setHoldingReplies (bool shouldHold);           // replies wait for releaseHeldReplies
        void releaseHeldReplies();
        int getNumQueuedReplies() const;                    // summed over open inputs

        void setLogFile (const juce::File& file);

        //==============================================================================
        // Playing (sim/KeyPlayer.h has the model): a stroke of control 0..30 with a strength
        // from 0.0 to 1.0 sends the control's messages on press and release, as channel
        // messages on every open input, in normal mode only. Each sensing control has a
        // sensitivity factor, 1.0 until set; a spread sets all 28 from low to high.
        void play (int control, float strength);
        void setSensitivity (int control, float factor);
        void spreadSensitivities (float low, float high);
        float getSensitivity (int control) const;

        //==============================================================================
        // Inspection by tests.
        std::vector<juce::MemoryBlock> getReceivedMessages() const;    // F0 .. F7, oldest first
        int getNumReceivedMessages() const;
        void clearReceivedMessages();

        std::vector<uint32> getParam (int index) const;
        void setParam (int index, const std::vector<uint32>& words);
        factory::Memory getMemory() const;

        juce::MemoryBlock getFlash() const;                 // bytes programmed since the last erase
        bool hasVerifiedFirmware() const;

    private:
        enum class BootState { idle, initialised, erased };

        // One reply, shared by the queues of every input open when it was sent.
        struct PendingReply
        {
            juce::MemoryBlock bytes;
            double dueMs = 0.0;
            bool held = false;
            bool logged = false;
        };

        struct Reader
        {
            int id;
            Connection connection;
            std::deque<std::shared_ptr<PendingReply>> queue;
        };

        struct PendingFault
        {
            ReplyFault fault;
            int command;
        };

        struct ForcedStatus
        {
            uint8 status;
            int command;
        };

        // All of these run with `lock` held.
        void handleRequest (const uint8* message, int length);
        void handleNormalRequest (uint8 code, const uint8* message, int length);
        void handleBootLoaderRequest (uint8 code, const uint8* message, int length);

        uint8 storeParam (const uint8* message, int length);
        void answerRead (const uint8* message, int length);
        void resetToFactory (const uint8* message, int length, std::optional<uint8> forced);
        uint8 programBlock (const uint8* message, int length);
        uint8 endProgramming();

        std::optional<uint8> takeForcedStatus (uint8 code);
        bool hasConfirmation (const uint8* message, int length, const std::array<uint8, 3>& code) const noexcept;

        void sendIdentity();
        void sendStatus (uint8 code, uint8 status);
        void send (uint8 requestCode, juce::MemoryBlock reply);
        void deliver (juce::MemoryBlock message);

        void newConnection();
        void wake();
        Reader* findReader (int id);
        float currentFirmwareVersion() const noexcept;

        mutable std::mutex lock;
        std::condition_variable changed;
        juce::uint64 changes = 0;
        SimulatorLog log;

        // Identity.
        uint32 serial[3] { 0x00350041u, 0x32385107u, 0x20363934u };
        uint8 firmwareText[3] {};
        uint8 bootLoaderText[3] { '1', '.', '2' };
        uint8 identityStatus = 0;

        // Presence.
        bool pluggedIn = true;
        juce::String shownPortName;
        int nextListingDelayMs = 0;
        juce::uint32 listedFromMs = 0;
        int sendBlockMs = 0;
        bool openFails = false;
        Mode mode = Mode::normal;
        Connection connection = 1;
        std::vector<Reader> readers;
        int nextReaderId = 1;

        // Memory and flash.
        factory::Memory memory {};
        std::vector<uint8> flash;
        bool firmwareVerified = true;
        BootState bootState = BootState::idle;

        // Steering.
        std::deque<PendingFault> faults;
        std::deque<ForcedStatus> forcedStatuses;
        bool answering = true;
        bool inputHeldElsewhere = false, outputHeldElsewhere = false;
        bool holding = false;
        int replyDelayMs = 0;
        std::array<float, player::numSensors> sensitivities = [] { std::array<float, player::numSensors> a {}; a.fill (1.0f); return a; }();

        std::vector<juce::MemoryBlock> received;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimulatedKeyboard)
    };
}
