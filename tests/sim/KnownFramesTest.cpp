/*
 * Feeds hand-written SysEx frames to a simulated keyboard and compares each reply with the
 * expected one, in hex so a mismatch shows both frames. frame() puts the fixed header before a
 * command's bytes, and start() makes a fresh keyboard of a firmware and boot-loader version with a
 * fixed serial. send() delivers one request and collects every reply it caused, and run() walks a
 * list of exchanges in order. The exchanges of one run share the keyboard's state, so later reads
 * see earlier writes, resets and restarts.
 */
#include "sim/SimulatedKeyboard.h"
#include "support/HexText.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Requests and the exact replies a Tovi gives to them, byte for byte as they travel. Every
// frame below is written out by hand, never built with the editor's codec nor with the
// simulator's own code: a fault that both sides share (a value group, a checksum, a version
// text, a factory word, a confirmation code) shows here and nowhere else.

using namespace tovi::sim;
using juce::uint8;

namespace
{
    using Bytes = std::vector<uint8>;

    // F0 00 20 63 0F 00, then the bytes from the command byte up to and including F7.
    Bytes frame (std::initializer_list<uint8> fromCommand)
    {
        const uint8 header[] { 0xF0, 0x00, 0x20, 0x63, 0x0F, 0x00 };
        Bytes bytes;
        bytes.reserve (std::size (header) + fromCommand.size());
        bytes.insert (bytes.end(), std::begin (header), std::end (header));
        // Nothing is appended: each caller ends its list with F7 itself.
        bytes.insert (bytes.end(), fromCommand);
        return bytes;
    }

    using tovi::test::hex;

    // One request and the one reply it must bring; no reply at all when `reply` is empty.
    struct Exchange
    {
        // Label shown by SCOPED_TRACE when a step fails.
        const char* what;
        Bytes request;
        Bytes reply;
    };

    // A keyboard with serial 00000012 ABCDEF01 FFFFFFFF, talked to through an input that is
    // reopened whenever the keyboard comes back on a new connection, as the editor's scan does.
    class KnownFrames : public ::testing::Test
    {
    protected:
        void start (const char* firmware, const char* bootLoader = "1.2")
        {
            // A new keyboard each time, so a test may call start again and nothing written before
            // carries over; assigning the unique_ptr destroys the old one.
            keyboard = std::make_unique<SimulatedKeyboard> (firmware);
            // Set before any request, so every identity reply in a test carries this serial and
            // boot-loader version.
            keyboard->setSerial (0x00000012, 0xABCDEF01, 0xFFFFFFFF);
            keyboard->setBootLoaderVersion (bootLoader);
            reader = keyboard->attachInput();
            connection = keyboard->getConnection();
            // A failed assertion here leaves only start, not the test.
            ASSERT_GE (reader, 0);
        }

        // Returns the replies in the order they were queued.
        std::vector<Bytes> send (const Bytes& request)
        {
            // A connection other than the remembered one means the keyboard came back; the old
            // input is dropped and a new one opened before the request goes out.
            if (keyboard->getConnection() != connection)
            {
                keyboard->detachInput (reader);
                reader = keyboard->attachInput();
                connection = keyboard->getConnection();
            }

            // The request goes to the current connection, and receive must accept it.
            EXPECT_TRUE (keyboard->receive (connection, request.data(), request.size()));

            std::vector<Bytes> replies;
            juce::MemoryBlock reply;
            // A zero timeout takes only replies already queued, so this relies on receive
            // producing its replies before it returns, and gathers all of them, however many.
            while (keyboard->waitForReply (reader, reply, 0))
            {
                const auto* data = static_cast<const uint8*> (reply.getData());
                replies.emplace_back (data, data + reply.getSize());
            }
            return replies;
        }

        // Each exchange runs under its own trace label, so a failure names the step.
        void run (const std::vector<Exchange>& exchanges)
        {
            for (const auto& e : exchanges)
            {
                SCOPED_TRACE (e.what);
                const auto replies = send (e.request);

                if (e.reply.empty())
                {
                    // gtest builds the streamed message only when the check fails, that is when
                    // some reply came, so front() is not reached on an empty vector.
                    EXPECT_TRUE (replies.empty()) << hex (replies.front());
                    continue;
                }

                // Exactly one reply; a failed ASSERT returns from run, leaving the remaining
                // exchanges unsent.
                ASSERT_EQ (replies.size(), 1u);
                // Compared as hex text so a failure prints both frames readably.
                EXPECT_EQ (hex (replies.front()), hex (e.reply));
            }
        }

        std::unique_ptr<SimulatedKeyboard> keyboard;
        // -1 until attachInput gives a reader.
        int reader = -1;
        // The connection that reader was opened for; send compares it with the keyboard's current
        // one.
        SimulatedKeyboard::Connection connection = 0;
    };

    // The identity request is the command byte alone; the same request brings the normal reply,
    // 0x40, or the boot loader's, 0x60.
    const Bytes identityRequest = frame ({ 0x00, 0xF7 });
}

//==============================================================================
TEST_F (KnownFrames, IdentityCarriesSerialAndVersionTexts)
{
    // Firmware and boot-loader version per row, with the full identity reply each must bring.
    struct Row { const char* firmware; const char* bootLoader; Bytes reply; };
    // The rows differ only in their version bytes; the serial part of the reply stays the same.
    const Row rows[] {
        { "1.6", "1.2", frame ({ 0x40,
                                0x02, 0x01, 0x00, 0x00, 0x00,   0x01, 0x70, 0x3D, 0x73, 0x55,   0x0F, 0x7F, 0x7F, 0x7F, 0x7F,
                                0x31, 0x2E, 0x32,   0x31, 0x2E, 0x36,   0x00, 0xF7 }) },
        { "1.1", "1.2", frame ({ 0x40,
                                0x02, 0x01, 0x00, 0x00, 0x00,   0x01, 0x70, 0x3D, 0x73, 0x55,   0x0F, 0x7F, 0x7F, 0x7F, 0x7F,
                                0x31, 0x2E, 0x32,   0x31, 0x2E, 0x31,   0x00, 0xF7 }) },
        // A text shorter than three characters ends with NULs.
        { "1.3", "1",   frame ({ 0x40,
                                0x02, 0x01, 0x00, 0x00, 0x00,   0x01, 0x70, 0x3D, 0x73, 0x55,   0x0F, 0x7F, 0x7F, 0x7F, 0x7F,
                                0x31, 0x00, 0x00,   0x31, 0x2E, 0x33,   0x00, 0xF7 }) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (std::string ("firmware ") + row.firmware + ", boot loader " + row.bootLoader);
        // start per row gives each row a fresh keyboard with that row's versions.
        start (row.firmware, row.bootLoader);
        run ({ { "identity", identityRequest, row.reply } });
    }
}

TEST_F (KnownFrames, NormalFirmwareReadsWritesAndResets)
{
    start ("1.6");
    // Steps depend on each other: the read after the write sees 200, the refused writes are
    // checked not to have changed it, and the full reset brings back the factory 60.
    run ({
        // Reads: 07, word count, the address as one group; the reply: 47, the words, their checksum.
        { "read noteToNoteLockTime (34) at 08080278: 60",
          frame ({ 0x07, 0x01, 0x08, 0x27, 0x00, 0x02, 0x04, 0xF7 }),
          frame ({ 0x47, 0x0C, 0x03, 0x00, 0x00, 0x00, 0x0F, 0xF7 }) },
        { "read assignment0 (43) at 0808029C: 30 01 01 7F 04",
          frame ({ 0x07, 0x02, 0x0C, 0x29, 0x00, 0x02, 0x04, 0xF7 }),
          frame ({ 0x47, 0x00, 0x13, 0x20, 0x40, 0x3F,   0x04, 0x00, 0x00, 0x00, 0x00,   0x36, 0xF7 }) },
        { "read assignment30 (73) at 0808038C: C0 00 02 7F 04",
          frame ({ 0x07, 0x02, 0x0C, 0x38, 0x00, 0x02, 0x04, 0xF7 }),
          frame ({ 0x47, 0x00, 0x0C, 0x40, 0x40, 0x3F,   0x04, 0x00, 0x00, 0x00, 0x00,   0x4F, 0xF7 }) },
        { "read globalOptions (32) at 08080270: 1552",
          frame ({ 0x07, 0x01, 0x00, 0x27, 0x00, 0x02, 0x04, 0xF7 }),
          frame ({ 0x47, 0x00, 0x61, 0x00, 0x00, 0x00, 0x61, 0xF7 }) },

        // Writes: 09, index, count, the words, their checksum; the acknowledge: 4A, index, status.
        { "write 200 to parameter 34",
          frame ({ 0x09, 0x22, 0x01, 0x08, 0x0C, 0x00, 0x00, 0x00, 0x14, 0xF7 }),
          frame ({ 0x4A, 0x22, 0x00, 0xF7 }) },
        { "read 200 back",
          frame ({ 0x07, 0x01, 0x08, 0x27, 0x00, 0x02, 0x04, 0xF7 }),
          frame ({ 0x47, 0x08, 0x0C, 0x00, 0x00, 0x00, 0x14, 0xF7 }) },
        { "write with its checksum off by one: 2",
          frame ({ 0x09, 0x22, 0x01, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x0B, 0xF7 }),
          frame ({ 0x4A, 0x22, 0x02, 0xF7 }) },
        { "write of two words to a one-word parameter: 14",
          frame ({ 0x09, 0x22, 0x02, 0x0A, 0x00, 0x00, 0x00, 0x00,   0x0A, 0x00, 0x00, 0x00, 0x00,   0x14, 0xF7 }),
          frame ({ 0x4A, 0x22, 0x0E, 0xF7 }) },
        { "write to index 74: 13",
          frame ({ 0x09, 0x4A, 0x01, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x0A, 0xF7 }),
          frame ({ 0x4A, 0x4A, 0x0D, 0xF7 }) },
        { "refused writes changed nothing",
          frame ({ 0x07, 0x01, 0x08, 0x27, 0x00, 0x02, 0x04, 0xF7 }),
          frame ({ 0x47, 0x08, 0x0C, 0x00, 0x00, 0x00, 0x14, 0xF7 }) },

        // Factory reset: 0B, scope; the acknowledge: 4C, scope, status.
        { "factory reset of everything",
          frame ({ 0x0B, 0x11, 0xF7 }),
          frame ({ 0x4C, 0x11, 0x00, 0xF7 }) },
        { "parameter 34 is 60 again",
          frame ({ 0x07, 0x01, 0x08, 0x27, 0x00, 0x02, 0x04, 0xF7 }),
          frame ({ 0x47, 0x0C, 0x03, 0x00, 0x00, 0x00, 0x0F, 0xF7 }) },
        { "factory reset of the assignments",
          frame ({ 0x0B, 0x22, 0xF7 }),
          frame ({ 0x4C, 0x22, 0x00, 0xF7 }) },
        { "factory reset without its scope",
          frame ({ 0x0B, 0xF7 }),
          frame ({ 0x4C, 0x00, 0x09, 0xF7 }) },
    });
}

TEST_F (KnownFrames, OldFirmwareKnowsNoScopeNorTheNewerOptions)
{
    start ("1.1");
    // Same requests as for 1.6, but 1.1 answers otherwise: globalOptions reads 0, and its reset
    // acknowledge is one byte shorter, with or without a scope.
    run ({
        { "read globalOptions: only the channel, 0",
          frame ({ 0x07, 0x01, 0x00, 0x27, 0x00, 0x02, 0x04, 0xF7 }),
          frame ({ 0x47, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7 }) },
        { "write 200 to parameter 34",
          frame ({ 0x09, 0x22, 0x01, 0x08, 0x0C, 0x00, 0x00, 0x00, 0x14, 0xF7 }),
          frame ({ 0x4A, 0x22, 0x00, 0xF7 }) },
        { "factory reset, no scope",
          frame ({ 0x0B, 0xF7 }),
          frame ({ 0x4C, 0x00, 0xF7 }) },
        { "parameter 34 is 60 again",
          frame ({ 0x07, 0x01, 0x08, 0x27, 0x00, 0x02, 0x04, 0xF7 }),
          frame ({ 0x47, 0x0C, 0x03, 0x00, 0x00, 0x00, 0x0F, 0xF7 }) },
        { "factory reset with a scope it does not know",
          frame ({ 0x0B, 0x11, 0xF7 }),
          frame ({ 0x4C, 0x09, 0xF7 }) },
    });

    // A second keyboard, on 1.2, in the same test: its reset takes the scope.
    start ("1.2");
    run ({
        { "read globalOptions of 1.2: channel and after-touch message, 16",
          frame ({ 0x07, 0x01, 0x00, 0x27, 0x00, 0x02, 0x04, 0xF7 }),
          frame ({ 0x47, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0xF7 }) },
        { "factory reset of 1.2 carries its scope",
          frame ({ 0x0B, 0x11, 0xF7 }),
          frame ({ 0x4C, 0x11, 0x00, 0xF7 }) },
    });
}

TEST_F (KnownFrames, ConfirmationCodesAndTheBootLoader)
{
    // Order matters: the correct restart code brings no reply and later replies come from the boot
    // loader, erase is refused until init has succeeded, and after the erase the identity reply
    // has no firmware text.
    start ("1.6");
    run ({
        // The normal firmware answers what it does not carry out with a status (42, status).
        { "boot-loader init in normal mode: 11",
          frame ({ 0x01, 0x4D, 0x4F, 0x58, 0xF7 }),
          frame ({ 0x42, 0x0B, 0xF7 }) },
        { "restart with a wrong code: 8",
          frame ({ 0x08, 0x42, 0x4F, 0x4E, 0xF7 }),
          frame ({ 0x42, 0x08, 0xF7 }) },
        { "restart with its code 42 4F 4F: no reply",
          frame ({ 0x08, 0x42, 0x4F, 0x4F, 0xF7 }),
          {} },

        // The boot loader sets bit 0x20 in every reply; its status frame is 62, status.
        { "identity from the boot loader",
          identityRequest,
          frame ({ 0x60,
                  0x02, 0x01, 0x00, 0x00, 0x00,   0x01, 0x70, 0x3D, 0x73, 0x55,   0x0F, 0x7F, 0x7F, 0x7F, 0x7F,
                  0x31, 0x2E, 0x32,   0x31, 0x2E, 0x36,   0x00, 0xF7 }) },
        { "erase before init: 10",
          frame ({ 0x04, 0x45, 0x52, 0x41, 0xF7 }),
          frame ({ 0x62, 0x0A, 0xF7 }) },
        { "init with a wrong code: 8",
          frame ({ 0x01, 0x4D, 0x4F, 0x59, 0xF7 }),
          frame ({ 0x62, 0x08, 0xF7 }) },
        { "init with its code 4D 4F 58",
          frame ({ 0x01, 0x4D, 0x4F, 0x58, 0xF7 }),
          frame ({ 0x62, 0x00, 0xF7 }) },
        { "erase with its code 45 52 41",
          frame ({ 0x04, 0x45, 0x52, 0x41, 0xF7 }),
          frame ({ 0x62, 0x00, 0xF7 }) },
        { "a block of one word, 20005000",
          frame ({ 0x05, 0x01, 0x00, 0x00, 0x0A, 0x00, 0x10, 0x1A, 0xF7 }),
          frame ({ 0x62, 0x00, 0xF7 }) },
        { "a block with its checksum off by one: 2",
          frame ({ 0x05, 0x01, 0x00, 0x00, 0x0A, 0x00, 0x10, 0x1B, 0xF7 }),
          frame ({ 0x62, 0x02, 0xF7 }) },
        { "end with its code 45 4E 44, too short an image to verify: 12",
          frame ({ 0x06, 0x45, 0x4E, 0x44, 0xF7 }),
          frame ({ 0x62, 0x0C, 0xF7 }) },
        { "identity with the flash erased: no firmware text",
          identityRequest,
          frame ({ 0x60,
                  0x02, 0x01, 0x00, 0x00, 0x00,   0x01, 0x70, 0x3D, 0x73, 0x55,   0x0F, 0x7F, 0x7F, 0x7F, 0x7F,
                  0x31, 0x2E, 0x32,   0x00, 0x00, 0x00,   0x00, 0xF7 }) },
    });
}
