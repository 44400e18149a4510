/*
 * Simulates the keyboard at the far end of a MIDI link, with one mutex guarding all of its state.
 * A request enters through receive, is checked in handleRequest, and then goes to the normal-mode
 * or boot-loader handler. Each handler builds its reply with ReplyWriter and passes it to send,
 * which applies any queued fault. deliver then queues one shared reply for every reader attached
 * on the current connection, and waitForReply hands those replies out when they fall due.
 * Plugging, unplugging or entering the boot loader bumps the connection number, which cuts off
 * older readers and senders. The test hooks queue forced statuses and faults, delay or hold
 * replies, and edit the memory and sensitivities directly.
 */
#include "sim/SimulatedKeyboard.h"
#include "model/ConfirmationCodes.h"

namespace tovi::sim
{
    using namespace tovi::sim::protocol;
    using Guard = std::lock_guard<std::mutex>;

    namespace
    {
        // Where the boot loader finds the version of the image it has just programmed:
        // a zero, the digit after the point, the point, the digit before it.
        constexpr size_t versionOffset = 0xBF00;
        // endProgramming accepts an image only when its first word, read little-endian and masked
        // with this, equals firstWordValue.
        constexpr uint32 firstWordMask = 0x2FFE0000u;
        constexpr uint32 firstWordValue = 0x20000000u;

        // A reply under construction: the header, then whatever the command carries.
        struct ReplyWriter
        {
            juce::MemoryOutputStream out;

            // Every reply starts with the shared header and its own command byte, and finish
            // appends the SysEx end byte.
            explicit ReplyWriter (uint8 command)
            {
                out.write (header, headerSize);
                out.writeByte ((char) command);
            }

            void byte (uint8 b)             { out.writeByte ((char) b); }

            // Encodes the value as a five-byte group, the same format that requests use.
            void group (uint32 value)
            {
                uint8 bytes[groupSize];
                encodeGroup (value, bytes);
                out.write (bytes, groupSize);
            }

            juce::MemoryBlock finish()
            {
                byte (sysexEnd);
                return out.getMemoryBlock();
            }
        };

        // Reply due times and reader deadlines are both measured on this clock.
        double nowMs()                          { return juce::Time::getMillisecondCounterHiRes(); }
        bool isDigit (juce::uint8 c) noexcept   { return c >= '0' && c <= '9'; }

        // Copies at most three bytes and zero-fills the rest. "1.6" fills all three bytes, while
        // "2" leaves two NULs, which end the version early when it is read back.
        void copyVersionText (const juce::String& version, juce::uint8* text)
        {
            const auto* utf8 = version.toRawUTF8();
            std::fill (text, text + 3, (juce::uint8) 0);
            std::memcpy (text, utf8, (size_t) juce::jmin ((int) std::strlen (utf8), 3));
        }

        // Stops at the first NUL or after three characters, mirroring how versionNumber reads the
        // same bytes.
        juce::String versionString (const juce::uint8* text)
        {
            juce::String version;
            for (int i = 0; i < 3 && text[i] != 0; ++i)
                version += (juce::juce_wchar) text[i];
            return version;
        }
    }

    //==============================================================================
    SimulatedKeyboard::SimulatedKeyboard (const juce::String& firmwareVersion)
    {
        // The text must be set first because the factory memory is built for the version number it
        // yields.
        copyVersionText (firmwareVersion, firmwareText);
        memory = factory::makeMemory (currentFirmwareVersion());

        // The log path is taken relative to the working directory; if the variable is empty,
        // nothing is logged.
        const auto logPath = juce::SystemStats::getEnvironmentVariable (logVariable, {});
        if (logPath.isNotEmpty())
            log.setFile (juce::File::getCurrentWorkingDirectory().getChildFile (logPath));
    }

    SimulatedKeyboard::~SimulatedKeyboard() = default;

    // Takes no lock: every caller, including the request handlers, already holds it.
    float SimulatedKeyboard::currentFirmwareVersion() const noexcept
    {
        return versionNumber (firmwareText);
    }

    //==============================================================================
    void SimulatedKeyboard::setSerial (uint32 first, uint32 second, uint32 third)
    {
        const Guard g (lock);
        serial[0] = first;
        serial[1] = second;
        serial[2] = third;
    }

    void SimulatedKeyboard::setFirmwareVersion (const juce::String& version)
    {
        const Guard g (lock);
        copyVersionText (version, firmwareText);
    }

    void SimulatedKeyboard::setBootLoaderVersion (const juce::String& version)
    {
        const Guard g (lock);
        copyVersionText (version, bootLoaderText);
    }

    void SimulatedKeyboard::setIdentityStatus (uint8 status)
    {
        const Guard g (lock);
        // Masking to 7 bits keeps the status a legal SysEx data byte in the identity reply.
        identityStatus = status & 0x7F;
    }

    juce::String SimulatedKeyboard::getFirmwareVersionText() const
    {
        const Guard g (lock);
        return versionString (firmwareText);
    }

    float SimulatedKeyboard::getFirmwareVersion() const
    {
        const Guard g (lock);
        return currentFirmwareVersion();
    }

    // "1.6" passes. "..." fails because it has no digit, and "1.65" fails on length.
    bool SimulatedKeyboard::isValidVersionText (const juce::String& version)
    {
        return version.length() >= 1 && version.length() <= 3
            && version.containsOnly ("0123456789.") && version.containsAnyOf ("0123456789");
    }

    //==============================================================================
    bool SimulatedKeyboard::isPluggedIn() const
    {
        const Guard g (lock);
        return pluggedIn;
    }

    SimulatedKeyboard::Mode SimulatedKeyboard::getMode() const
    {
        const Guard g (lock);
        return mode;
    }

    juce::String SimulatedKeyboard::getPortName() const
    {
        const Guard g (lock);
        // The signed difference keeps the test correct across a counter wrap. If the keyboard is
        // plugged in at 1000 with a 500 ms listing delay, then at 1200 the difference is −300, so
        // no port is listed yet.
        if (! pluggedIn || (juce::int32) (juce::Time::getMillisecondCounter() - listedFromMs) < 0)
            return {};
        // The substitute name applies only to the normal-mode port.
        if (mode == Mode::normal && shownPortName.isNotEmpty())
            return shownPortName;
        return mode == Mode::normal ? normalPortName : bootLoaderPortName;
    }

    SimulatedKeyboard::Connection SimulatedKeyboard::getConnection() const
    {
        const Guard g (lock);
        return connection;
    }

    // The caller must hold the lock. Bumping changes lets waitForReply's predicate tell a real
    // wake from a spurious one.
    void SimulatedKeyboard::wake()
    {
        ++changes;
        changed.notify_all();
    }

    // The caller holds the lock. Resetting bootState means an erase or programming sequence cannot
    // carry over a reconnection.
    void SimulatedKeyboard::newConnection()
    {
        // Ports opened on the old connection stay open but hear nothing more.
        ++connection;
        bootState = BootState::idle;

        for (auto& reader : readers)
            reader.queue.clear();

        wake();
    }

    void SimulatedKeyboard::unplug()
    {
        const Guard g (lock);
        if (! pluggedIn)
            return;

        pluggedIn = false;
        newConnection();
    }

    void SimulatedKeyboard::plugIn (bool holdBootLoaderButtons)
    {
        const Guard g (lock);
        if (pluggedIn)
            return;

        pluggedIn = true;
        // std::exchange makes the listing delay apply to this plug-in only; later plug-ins list at
        // once.
        listedFromMs = juce::Time::getMillisecondCounter() + (juce::uint32) std::exchange (nextListingDelayMs, 0);
        // Firmware that has not passed verification always starts the boot loader, whatever the
        // buttons do.
        mode = holdBootLoaderButtons || ! firmwareVerified ? Mode::bootLoader : Mode::normal;
        newConnection();
    }

    //==============================================================================
    bool SimulatedKeyboard::receive (Connection sender, const void* data, size_t size)
    {
        // A sender holding an older connection number gets false, just like an unplugged keyboard.
        const Guard g (lock);
        if (! pluggedIn || sender != connection || data == nullptr || size == 0)
            return false;

        // Every accepted message is recorded and logged, including ones too long to be handled.
        received.emplace_back (data, size);
        log.logToKeyboard (data, size);

        // Longer than the keyboard's receive buffer: it never gets to the end of it.
        if (size <= (size_t) receiveBufferSize)
            handleRequest (static_cast<const uint8*> (data), (int) size);

        return true;
    }

    int SimulatedKeyboard::attachInput()
    {
        const Guard g (lock);
        if (! pluggedIn)
            return -1;

        // The reader is bound to the connection current at attach time. After newConnection it no
        // longer matches, so deliver skips it.
        readers.push_back ({ nextReaderId, connection, {} });
        return nextReaderId++;
    }

    void SimulatedKeyboard::detachInput (int reader)
    {
        const Guard g (lock);
        readers.erase (std::remove_if (readers.begin(), readers.end(), [reader] (const Reader& r) { return r.id == reader; }),
                       readers.end());
        // Wakes waiters so that one blocked on the removed reader returns instead of sleeping
        // until its timeout.
        wake();
    }

    SimulatedKeyboard::Reader* SimulatedKeyboard::findReader (int id)
    {
        for (auto& reader : readers)
            if (reader.id == id)
                return &reader;
        return nullptr;
    }

    bool SimulatedKeyboard::waitForReply (int readerId, juce::MemoryBlock& reply, int timeoutMs)
    {
        std::unique_lock<std::mutex> l (lock);

        // Fails if the reader is gone, stale, empty or held at its head. If the head is simply not
        // due yet, it pulls wakeAt in to that due time.
        auto takeDue = [&] (double& wakeAt)
        {
            auto* reader = findReader (readerId);
            if (reader == nullptr || reader->connection != connection || reader->queue.empty() || reader->queue.front()->held)
                return false;

            auto& head = *reader->queue.front();
            if (head.dueMs > nowMs())
            {
                wakeAt = juce::jmin (wakeAt, head.dueMs);
                return false;
            }

            reply = head.bytes;
            // A reply shared by several readers is logged only on its first take.
            if (! std::exchange (head.logged, true))
                log.logFromKeyboard (reply.getData(), reply.getSize());

            reader->queue.pop_front();
            return true;
        };

        // The wait ends at the earlier of the deadline and the head's due time. With a 100 ms
        // timeout and a head due in 30 ms, it wakes after about 30 ms.
        auto wakeAt = nowMs() + juce::jmax (0, timeoutMs);
        if (takeDue (wakeAt))
            return true;

        // Only one wait happens. Any wake ends it, even one meant for another reader, and the
        // result is whatever the second takeDue finds.
        const auto seen = changes;
        const auto waitMs = wakeAt - nowMs();

        if (waitMs > 0)
            changed.wait_for (l, std::chrono::microseconds ((juce::int64) (waitMs * 1000.0) + 1),
                              [this, seen] { return changes != seen; });

        auto ignored = wakeAt;
        return takeDue (ignored);
    }

    void SimulatedKeyboard::wakeWaitingReaders()
    {
        const Guard g (lock);
        wake();
    }

    //==============================================================================
    void SimulatedKeyboard::injectFault (ReplyFault fault, int command)
    {
        // Queued in order; send consumes the first entry that matches the request.
        const Guard g (lock);
        faults.push_back ({ fault, command });
    }

    void SimulatedKeyboard::forceStatus (uint8 status, int command)
    {
        const Guard g (lock);
        // Consumed by takeForcedStatus, earliest matching entry first.
        forcedStatuses.push_back ({ (uint8) (status & 0x7F), command });
    }

    void SimulatedKeyboard::setAnswering (bool shouldAnswer)
    {
        const Guard g (lock);
        answering = shouldAnswer;
    }

    void SimulatedKeyboard::holdPortsElsewhere (bool input, bool output)
    {
        const Guard g (lock);
        inputHeldElsewhere = input;
        outputHeldElsewhere = output;
    }

    bool SimulatedKeyboard::isPortHeldElsewhere (bool input) const
    {
        const Guard g (lock);
        return input ? inputHeldElsewhere : outputHeldElsewhere;
    }

    void SimulatedKeyboard::blockNextSend (int milliseconds)
    {
        const Guard g (lock);
        // Stored until takeSendBlock reads it and clears it back to zero.
        sendBlockMs = juce::jmax (0, milliseconds);
    }

    int SimulatedKeyboard::takeSendBlock()
    {
        const Guard g (lock);
        return std::exchange (sendBlockMs, 0);
    }

    void SimulatedKeyboard::showPortsAs (const juce::String& name)
    {
        const Guard g (lock);
        shownPortName = name;
    }

    void SimulatedKeyboard::listPortsLate (int milliseconds)
    {
        const Guard g (lock);
        nextListingDelayMs = juce::jmax (0, milliseconds);
    }

    void SimulatedKeyboard::failNextOpen()
    {
        const Guard g (lock);
        openFails = true;
    }

    bool SimulatedKeyboard::takeOpenFailure()
    {
        const Guard g (lock);
        // A one-shot failure: only the first open after failNextOpen is refused.
        return std::exchange (openFails, false);
    }

    void SimulatedKeyboard::setReplyDelay (int milliseconds)
    {
        const Guard g (lock);
        replyDelayMs = juce::jmax (0, milliseconds);
    }

    void SimulatedKeyboard::setHoldingReplies (bool shouldHold)
    {
        const Guard g (lock);
        holding = shouldHold;
    }

    // Every held reply on every reader, stale ones included, becomes due now.
    void SimulatedKeyboard::releaseHeldReplies()
    {
        const Guard g (lock);
        const auto now = nowMs();

        for (auto& reader : readers)
        {
            for (auto& reply : reader.queue)
            {
                if (reply->held)
                {
                    reply->held = false;
                    reply->dueMs = now;
                }
            }
        }

        wake();
    }

    int SimulatedKeyboard::getNumQueuedReplies() const
    {
        const Guard g (lock);
        // Only readers on the current connection are counted. A reply shared by two of them counts
        // twice.
        size_t count = 0;

        for (const auto& reader : readers)
            if (reader.connection == connection)
                count += reader.queue.size();

        return (int) count;
    }

    void SimulatedKeyboard::setLogFile (const juce::File& file)
    {
        log.setFile (file);
    }

    //==============================================================================
    std::vector<juce::MemoryBlock> SimulatedKeyboard::getReceivedMessages() const
    {
        const Guard g (lock);
        return received;
    }

    int SimulatedKeyboard::getNumReceivedMessages() const
    {
        const Guard g (lock);
        return (int) received.size();
    }

    void SimulatedKeyboard::clearReceivedMessages()
    {
        const Guard g (lock);
        received.clear();
    }

    void SimulatedKeyboard::play (int control, float strength)
    {
        const Guard g (lock);
        if (! pluggedIn || mode != Mode::normal)
            return;

        // A control outside the sensor range plays at the neutral factor 1.0.
        const auto sensitivity = control >= 0 && control < player::numSensors ? sensitivities[(size_t) control] : 1.0f;
        const auto stroke = player::play (memory, control, strength, sensitivity);

        // Goes through deliver directly, so neither answering nor the injected faults affect
        // played notes.
        for (auto* message : { &stroke.press, &stroke.release })
            if (! message->empty())
                deliver (juce::MemoryBlock (message->data(), message->size()));
    }

    void SimulatedKeyboard::setSensitivity (int control, float factor)
    {
        const Guard g (lock);
        if (control >= 0 && control < player::numSensors)
            sensitivities[(size_t) control] = juce::jmax (0.0f, factor);
    }

    void SimulatedKeyboard::spreadSensitivities (float low, float high)
    {
        const Guard g (lock);
        const auto factors = player::spreadFactors (low, high);
        std::copy (factors.begin(), factors.end(), sensitivities.begin());
    }

    float SimulatedKeyboard::getSensitivity (int control) const
    {
        const Guard g (lock);
        return control >= 0 && control < player::numSensors ? sensitivities[(size_t) control] : 1.0f;
    }

    std::vector<juce::uint32> SimulatedKeyboard::getParam (int index) const
    {
        const Guard g (lock);
        if (! isParam (index))
            return {};

        // For example, index 43 returns words 167 and 168.
        const auto* first = memory.data() + wordOffset (index);
        return { first, first + wordCount (index) };
    }

    void SimulatedKeyboard::setParam (int index, const std::vector<uint32>& words)
    {
        const Guard g (lock);
        if (! isParam (index))
            return;

        // Extra words are ignored, and fewer words overwrite only the leading ones.
        const auto count = juce::jmin ((int) words.size(), wordCount (index));
        std::copy (words.begin(), words.begin() + count, memory.begin() + wordOffset (index));
    }

    factory::Memory SimulatedKeyboard::getMemory() const
    {
        const Guard g (lock);
        return memory;
    }

    juce::MemoryBlock SimulatedKeyboard::getFlash() const
    {
        const Guard g (lock);
        return { flash.data(), flash.size() };
    }

    bool SimulatedKeyboard::hasVerifiedFirmware() const
    {
        const Guard g (lock);
        return firmwareVerified;
    }

    //==============================================================================
    void SimulatedKeyboard::handleRequest (const uint8* message, int length)
    {
        // Only complete SysEx with our header and a request's command byte is for us;
        // replies (an editor echoing what it heard, say) and other traffic are not.
        if (length < headerSize + 2 || message[length - 1] != sysexEnd
             || ! std::equal (header, header + headerSize, message))
            return;

        // The command byte must have neither the reply bit nor the high bit set; anything else is
        // ignored silently.
        const auto code = message[commandOffset];
        if ((code & (replyBit | 0x80)) != 0)
            return;

        // Every byte between the command and the end byte must be a 7-bit data byte.
        for (int i = commandOffset + 1; i < length - 1; ++i)
        {
            if (message[i] >= 0x80)
            {
                sendStatus (code, corruptedSysex);
                return;
            }
        }

        if (mode == Mode::normal)
            handleNormalRequest (code, message, length);
        else
            handleBootLoaderRequest (code, message, length);
    }

    // Removes and returns the first entry that names this command or anyCommand.
    std::optional<juce::uint8> SimulatedKeyboard::takeForcedStatus (uint8 code)
    {
        for (auto it = forcedStatuses.begin(); it != forcedStatuses.end(); ++it)
        {
            if (it->command == anyCommand || it->command == code)
            {
                const auto status = it->status;
                forcedStatuses.erase (it);
                return status;
            }
        }

        return std::nullopt;
    }

    bool SimulatedKeyboard::hasConfirmation (const uint8* message, int length, const std::array<uint8, 3>& code) const noexcept
    {
        // Matches only the command byte followed by exactly the three confirmation bytes and the
        // end byte.
        return length == commandOffset + 5 && std::equal (code.begin(), code.end(), message + commandOffset + 1);
    }

    void SimulatedKeyboard::handleNormalRequest (uint8 code, const uint8* message, int length)
    {
        switch (code)
        {
            case identity:
                // An identity request is only the command byte and the end byte.
                if (length == commandOffset + 2)
                    sendIdentity();
                else
                    sendStatus (code, corruptedSysex);
                return;

            case readParam:
                answerRead (message, length);
                return;

            case writeParam:
            {
                // The ack echoes the index byte, or 0 if the message is too short to hold one.
                const auto index = length > commandOffset + 2 ? message[commandOffset + 1] : (uint8) 0;
                auto status = takeForcedStatus (code);

                // A forced non-ok status skips storing. A forced ok still stores but always
                // reports ok, so a write with a bad checksum leaves memory unchanged yet is
                // acknowledged as ok.
                if (! status.has_value() || *status == ok)
                {
                    const auto own = storeParam (message, length);
                    status = status.value_or (own);
                }

                ReplyWriter reply (replyBit | writeAck);
                reply.byte (index);
                reply.byte (*status);
                send (code, reply.finish());
                return;
            }

            case factoryReset:
                resetToFactory (message, length, takeForcedStatus (code));
                return;

            case enterBootLoader:
            {
                // Restarts at once and says nothing: the editor awaits no reply.
                const auto forced = takeForcedStatus (code);

                if (forced.has_value() && *forced != ok)
                    sendStatus (code, *forced);
                else if (! hasConfirmation (message, length, confirmation::enterBootLoader))
                    sendStatus (code, unknownCommand);
                else
                {
                    // The new connection silences readers attached before the restart; the editor
                    // must reattach to the boot-loader port.
                    mode = Mode::bootLoader;
                    newConnection();
                }
                return;
            }

            case bootLoaderInit:
            case eraseFlash:
            case firmwareBlock:
            case programEnd:
                // Boot-loader commands answer notInBootLoader in normal mode unless a status was
                // forced.
                sendStatus (code, takeForcedStatus (code).value_or ((uint8) notInBootLoader));
                return;

            default:
                sendStatus (code, takeForcedStatus (code).value_or ((uint8) unknownCommand));
                return;
        }
    }

    void SimulatedKeyboard::handleBootLoaderRequest (uint8 code, const uint8* message, int length)
    {
        // Identity answers in either mode and never consumes a forced status.
        if (code == identity)
        {
            if (length == commandOffset + 2)
                sendIdentity();
            else
                sendStatus (code, corruptedSysex);
            return;
        }

        const auto forced = takeForcedStatus (code);
        // A forced ok lets the command run but replaces whatever status it produced.
        if (forced.has_value() && *forced != ok)
        {
            sendStatus (code, *forced);
            return;
        }

        uint8 status = unknownCommand;

        switch (code)
        {
            case bootLoaderInit:
                if (hasConfirmation (message, length, confirmation::bootLoaderInit))
                {
                    bootState = BootState::initialised;
                    status = ok;
                }
                break;

            case eraseFlash:
                if (! hasConfirmation (message, length, confirmation::eraseFlash))
                    break;

                // Erasing is refused until bootLoaderInit has run, or while the state is idle
                // again after programEnd.
                if (bootState == BootState::idle)
                {
                    status = wrongSequence;
                    break;
                }

                // Clearing the text and the verified flag means a later plug-in lands in the boot
                // loader until programming succeeds.
                flash.clear();
                firmwareVerified = false;
                std::fill (std::begin (firmwareText), std::end (firmwareText), (uint8) 0);
                bootState = BootState::erased;
                status = ok;
                break;

            case firmwareBlock:
                status = bootState == BootState::erased ? programBlock (message, length) : (uint8) wrongSequence;
                break;

            case programEnd:
                if (! hasConfirmation (message, length, confirmation::programEnd))
                    break;

                status = bootState == BootState::erased ? endProgramming() : (uint8) wrongSequence;
                break;

            default:
                break;
        }

        sendStatus (code, forced.value_or (status));
    }

    //==============================================================================
    juce::uint8 SimulatedKeyboard::storeParam (const uint8* message, int length)
    {
        // F0, header, 09, index, N, N groups, checksum, F7
        constexpr int fixedBytes = commandOffset + 5;
        // With count 1, the groups start at byte 9, the checksum is at 14 and the end byte at 15,
        // so length must be 16.
        if (length < fixedBytes)
            return corruptedSysex;

        const int index = message[commandOffset + 1];
        const int count = message[commandOffset + 2];

        // The checks run in a fixed order and the first one that fails decides the status.
        if (! isParam (index))
            return wrongParamIndex;
        if (count != wordCount (index))
            return wrongParamLength;
        if (length != fixedBytes + groupSize * count)
            return unexpectedDataNumber;

        const auto* groups = message + commandOffset + 3;
        if (checksum (groups, count) != groups[groupSize * count])
            return checksumMismatch;

        // Words are written only after every check passes, so a rejected write changes nothing.
        auto* words = memory.data() + wordOffset (index);
        for (int i = 0; i < count; ++i)
            words[i] = decodeGroup (groups + groupSize * i);

        return ok;
    }

    void SimulatedKeyboard::answerRead (const uint8* message, int length)
    {
        // The request names an address and a word count, not a parameter: any aligned span
        // of the memory can be read. A request the memory cannot serve gets a reply with no
        // words, which no editor that asked for words will take.
        ReplyWriter reply (replyBit | readParam);

        // A read request is the count byte, a five-byte address group and the end byte: 14 bytes
        // in all.
        if (length == commandOffset + 8)
        {
            const int count = message[commandOffset + 1];
            const auto address = (juce::uint64) decodeGroup (message + commandOffset + 2);
            const auto end = (juce::uint64) baseAddress + 4u * (juce::uint64) totalWords;

            // The range is checked in 64 bits so address plus span cannot wrap. Two words at word
            // 227 end exactly at the limit and pass; three words fail.
            if (count >= 1 && count <= maxWords && (address & 3u) == 0
                 && address >= baseAddress && address + 4u * (juce::uint64) count <= end)
            {
                const auto* words = memory.data() + (address - baseAddress) / 4;
                uint8 sum = 0;

                for (int i = 0; i < count; ++i)
                {
                    uint8 group[groupSize];
                    encodeGroup (words[i], group);
                    // Summing each group's checksum modulo 128 gives the same result as one
                    // checksum over all the groups.
                    sum = (uint8) ((sum + checksum (group, 1)) & 0x7F);
                    reply.group (words[i]);
                }

                reply.byte (sum);
                send (readParam, reply.finish());
                return;
            }
        }

        reply.byte (0);     // the checksum of no groups
        send (readParam, reply.finish());
    }

    void SimulatedKeyboard::resetToFactory (const uint8* message, int length, std::optional<uint8> forced)
    {
        const auto version = currentFirmwareVersion();
        // Above 1.15 the request carries a scope byte and the ack echoes it. At 1.15 or below, the
        // request must be exactly command plus end byte.
        const auto withScope = isAbove (version, v115);
        const auto scope = withScope && length > commandOffset + 2 ? message[commandOffset + 1] : (uint8) 0;
        uint8 status = ok;

        if (! forced.has_value() || *forced == ok)
        {
            // Built for the current version so that a reset restores that version's defaults.
            const auto fresh = factory::makeMemory (version);

            if (length != commandOffset + (withScope ? 3 : 2))
                status = corruptedSysex;
            else if (! withScope || scope == scopeEverything)
                memory = fresh;
            else if (scope == scopeAssignments)
            {
                // What the assignments page edits: the global options and every record.
                memory[(size_t) wordOffset (globalOptions)] = fresh[(size_t) wordOffset (globalOptions)];
                // Everything from the first assignment to the end of memory is restored.
                std::copy (fresh.begin() + wordOffset (firstAssignment), fresh.end(),
                           memory.begin() + wordOffset (firstAssignment));
            }
            else
                status = corruptedSysex;
        }

        ReplyWriter reply (replyBit | factoryResetAck);
        if (withScope)
            reply.byte (scope);
        // As with writes, a forced status replaces the result, and a forced non-ok one skips the
        // reset.
        reply.byte (forced.value_or (status));
        send (factoryReset, reply.finish());
    }

    juce::uint8 SimulatedKeyboard::programBlock (const uint8* message, int length)
    {
        // F0, header, 05, N, N groups, checksum, F7
        constexpr int fixedBytes = commandOffset + 4;
        // The layout is: count at byte 7, groups from byte 8, then the checksum and the end byte.
        if (length < fixedBytes)
            return corruptedSysex;

        const int count = message[commandOffset + 1];
        if (count < 1 || count > maxWords || length != fixedBytes + groupSize * count)
            return unexpectedDataNumber;

        const auto* groups = message + commandOffset + 2;
        if (checksum (groups, count) != groups[groupSize * count])
            return checksumMismatch;

        // The size is checked before anything is appended, so a rejected block leaves the flash
        // image as it was.
        if (flash.size() + 4u * (size_t) count > (size_t) flashSize)
            return addressOutOfRange;

        for (int i = 0; i < count; ++i)
        {
            // Each word is appended as four bytes, lowest first, which is the order endProgramming
            // reads back.
            const auto word = decodeGroup (groups + groupSize * i);
            for (int b = 0; b < 4; ++b)
                flash.push_back ((uint8) (word >> (8 * b)));
        }

        return ok;
    }

    juce::uint8 SimulatedKeyboard::endProgramming()
    {
        // The state returns to idle whatever the outcome, so erasing or programming again needs a
        // fresh bootLoaderInit.
        bootState = BootState::idle;

        if (flash.size() < versionOffset + 4)
            return verificationFailed;

        const auto firstWord = (uint32) flash[0] | ((uint32) flash[1] << 8) | ((uint32) flash[2] << 16) | ((uint32) flash[3] << 24);
        const auto* version = flash.data() + versionOffset;

        if ((firstWord & firstWordMask) != firstWordValue
             || version[0] != 0 || ! isDigit (version[1]) || version[2] != '.' || ! isDigit (version[3]))
            return verificationFailed;

        // The bytes 0, '6', '.', '1' become the text "1.6".
        firmwareText[0] = version[3];
        firmwareText[1] = '.';
        firmwareText[2] = version[1];
        firmwareVerified = true;
        return ok;
    }

    //==============================================================================
    void SimulatedKeyboard::sendIdentity()
    {
        // The reply carries three serial groups, three boot-loader text bytes, three firmware text
        // bytes and the identity status.
        ReplyWriter reply (replyBit | (mode == Mode::bootLoader ? bootLoaderBit : (uint8) 0) | identity);

        for (auto value : serial)
            reply.group (value);
        for (auto c : bootLoaderText)
            reply.byte (c);
        for (auto c : firmwareText)
            reply.byte (c);
        reply.byte (identityStatus);

        send (identity, reply.finish());
    }

    void SimulatedKeyboard::sendStatus (uint8 code, uint8 status)
    {
        // The reply uses the status command. The request's own code travels only to send, for
        // matching faults.
        ReplyWriter reply (replyBit | bootLoaderStatus | (mode == Mode::bootLoader ? bootLoaderBit : (uint8) 0));
        reply.byte (status);
        send (code, reply.finish());
    }

    void SimulatedKeyboard::send (uint8 requestCode, juce::MemoryBlock reply)
    {
        // A non-answering keyboard drops every request's reply, but played notes still arrive.
        if (! answering)
            return;

        for (auto it = faults.begin(); it != faults.end(); ++it)
        {
            if (it->command != anyCommand && it->command != requestCode)
                continue;

            auto* bytes = static_cast<uint8*> (reply.getData());
            const auto size = reply.getSize();

            // Only a read reply carries a checksum.
            if (it->fault == ReplyFault::wrongChecksum && bytes[commandOffset] != (replyBit | readParam))
                continue;

            const auto fault = it->fault;
            faults.erase (it);

            switch (fault)
            {
                case ReplyFault::noReply:
                    return;

                case ReplyFault::wrongChecksum:
                    // Changes the checksum byte that sits just before the end byte, keeping it
                    // within 7 bits.
                    bytes[size - 2] = (uint8) ((bytes[size - 2] + 1) & 0x7F);
                    break;

                case ReplyFault::missingEnd:
                    reply.setSize (size - 1);
                    break;

                case ReplyFault::oversized:
                    // Zeroes the old end byte, zero-fills the message up to oversizedLength, and
                    // ends it there.
                    bytes[size - 1] = 0;
                    reply.setSize ((size_t) oversizedLength, true);
                    static_cast<uint8*> (reply.getData())[oversizedLength - 1] = sysexEnd;
                    break;
            }

            break;
        }

        deliver (std::move (reply));
    }

    void SimulatedKeyboard::deliver (juce::MemoryBlock message)
    {
        // One reply object is shared by every current reader, so holding, releasing and logging
        // act on all of their copies at once.
        auto pending = std::make_shared<PendingReply>();
        pending->bytes = std::move (message);
        pending->dueMs = nowMs() + replyDelayMs;
        pending->held = holding;

        bool anyReader = false;
        for (auto& reader : readers)
        {
            if (reader.connection == connection)
            {
                reader.queue.push_back (pending);
                anyReader = true;
            }
        }

        // With no input open the message is lost on its way, but it was sent.
        if (! anyReader)
            log.logFromKeyboard (pending->bytes.getData(), pending->bytes.getSize());

        wake();
    }
}
