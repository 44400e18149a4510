/*
 * Pins readorder::wholeKeyboard for each firmware version, with small helpers that build the
 * expected index lists.
 */
#include "model/ReadOrder.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
    // Inclusive at both ends, so range (4, 31) gives the 28 gain indexes.
    std::vector<int> range (int first, int last)
    {
        std::vector<int> list ((size_t) (last - first + 1));
        std::iota (list.begin(), list.end(), first);
        return list;
    }

    std::vector<int> join (std::initializer_list<std::vector<int>> parts)
    {
        std::vector<int> list;
        for (const auto& part : parts)
            list.insert (list.end(), part.begin(), part.end());
        return list;
    }
}

// Setup files and backups store the parameters in this order: it is written out in full.
TEST (ReadOrder, WholeKeyboardByFirmware)
{
    // Every version starts with these 37 indexes. Index 33 follows only below 1.15, and the 31
    // assignments and index 42 only above it. So 1.1 reads 42 rows, exactly 1.15 reads 41, and 1.6
    // reads 73.
    const auto head = join ({ { 40, 41 }, range (4, 31), { 34, 39, 35, 36, 37, 38 }, { 32 } });

    struct Case { const char* name; float version; std::vector<int> expected; };
    const Case cases[] {
        { "unknown version reads as the oldest", 0.0f,  join ({ head, { 33 }, range (0, 3) }) },
        { "1.1: one curve for the keyboard",     1.1f,  join ({ head, { 33 }, range (0, 3) }) },
        { "exactly 1.15: neither layout's extras", 1.15f, join ({ head, range (0, 3) }) },
        { "1.6: records and the on/off value",   1.6f,  join ({ head, range (43, 73), range (0, 3), { 42 } }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (tovi::readorder::wholeKeyboard (c.version), c.expected);
    }
}
