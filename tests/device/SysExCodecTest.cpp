/*
 * Builds the identity request body, frames it, and compares the whole message byte by byte with a
 * fixed eight-byte sequence.
 */
#include "device/SysExCodec.h"

#include <gtest/gtest.h>

using namespace tovi::sysex;

TEST (SysExCodec, IdentityRequestIsEightBytes)
{
    uint8 body[bufferSize];
    int length = 0;
    ASSERT_EQ (buildBody ({ cmdIdentity }, body, length), 0);
    auto message = frame (body, length);
    const uint8 expected[] { 0xF0, 0x00, 0x20, 0x63, 0x0F, 0x00, 0x00, 0xF7 };
    ASSERT_EQ (message.getSize(), sizeof (expected));
    EXPECT_EQ (std::memcmp (message.getData(), expected, sizeof (expected)), 0);
}
