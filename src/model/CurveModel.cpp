/*
 * Works on the velocity-curve table. It holds the factory user curves as packed words and provides
 * fills and loaders for one curve row, minimum and maximum queries, and capping and note-keeping
 * passes over a row. fillGaps turns a sparse drawn stroke into a full column-per-velocity curve.
 * The row functions and queries ignore a curve index outside 0..5.
 */
#include "model/CurveModel.h"

#include <algorithm>

namespace tovi::curves
{
    // Row i is user curve i: numWords packed words that params::unpackCurveWords spreads into
    // numPoints bytes.
    const uint32 defaultUserCurves[numUserCurves][numWords] {
        // user curve 1: above the straight line
        {
            0x00020406u, 0x080A0C0Eu, 0x0F111315u, 0x17191A1Cu, 0x1E202123u, 0x2526282Au, 0x2B2D2F30u, 0x32333536u,
            0x38393B3Cu, 0x3E3F4042u, 0x43454647u, 0x494A4B4Cu, 0x4E4F5051u, 0x52545556u, 0x5758595Au, 0x5B5C5D5Fu,
            0x60606162u, 0x63646566u, 0x67686969u, 0x6A6B6C6Du, 0x6D6E6F70u, 0x70717272u, 0x73737475u, 0x75767677u,
            0x77787879u, 0x797A7A7Au, 0x7B7B7B7Cu, 0x7C7C7D7Du, 0x7D7D7E7Eu, 0x7E7E7E7Eu, 0x7F7F7F7Fu, 0x7F7F7F7Fu
        },
        // user curve 2: below it
        {
            0x00010202u, 0x03040405u, 0x05050606u, 0x07080909u, 0x0A0A0A0Au, 0x0B0C0D0Du, 0x0E0F0F0Fu, 0x10111212u,
            0x13141415u, 0x15161617u, 0x1819191Au, 0x1A1B1D1Du, 0x1E1E1E20u, 0x20212222u, 0x23242525u, 0x26282829u,
            0x2A2B2C2Du, 0x2E2E2F31u, 0x31323333u, 0x35363738u, 0x383A3B3Du, 0x3D3E3F40u, 0x41424344u, 0x45474748u,
            0x494B4C4Cu, 0x4D4E5051u, 0x52535457u, 0x585A5C5Du, 0x60616264u, 0x66696B6Cu, 0x6F707576u, 0x787A7E7Fu
        },
        // user curve 3: far above it
        {
            0x000C141Bu, 0x1E25282Cu, 0x2E313639u, 0x3B3D4044u, 0x4648494Bu, 0x4E505152u, 0x53565759u, 0x5A5B5D5Fu,
            0x60616163u, 0x64656666u, 0x6869696Au, 0x6B6B6C6Cu, 0x6D6D6E6Fu, 0x70707070u, 0x71727272u, 0x72737474u,
            0x74757575u, 0x75757676u, 0x77777777u, 0x78787879u, 0x79797979u, 0x797A7A7Au, 0x7A7A7A7Au, 0x7A7A7B7Bu,
            0x7B7B7B7Bu, 0x7B7B7C7Cu, 0x7C7C7C7Cu, 0x7D7D7D7Du, 0x7D7D7D7Eu, 0x7E7F7F7Fu, 0x7F7F7F7Fu, 0x7F7F7F7Fu
        },
        // user curve 4: far below it
        {
            0x00000000u, 0x00010101u, 0x01020202u, 0x02030303u, 0x03040404u, 0x04050505u, 0x05050606u, 0x06060707u,
            0x07080808u, 0x09090909u, 0x0A0A0A0Au, 0x0B0B0B0Cu, 0x0C0C0D0Eu, 0x0E0F0F0Fu, 0x10101111u, 0x12131314u,
            0x14151616u, 0x17171819u, 0x191A1B1Bu, 0x1D1E1E1Fu, 0x20212223u, 0x24252628u, 0x282A2A2Cu, 0x2E2F3031u,
            0x33353638u, 0x393A3D3Fu, 0x40424347u, 0x494B4C4Eu, 0x52545658u, 0x5B5F6163u, 0x66696D71u, 0x74767A7Fu
        }
    };

    void fillRow (Table& table, int curveIndex, uint8 value) noexcept
    {
        // An index outside 0..5 leaves the table untouched.
        if (curveIndex >= 0 && curveIndex < numCurves)
            std::fill (table[curveIndex], table[curveIndex] + numPoints, value);
    }

    void loadDefaultCurve (Table& table, int curveIndex, uint8 onOffValue) noexcept
    {
        if (isUserCurve (curveIndex))
        {
            // isUserCurve has checked the index, so this row of defaultUserCurves exists.
            params::unpackCurveWords (defaultUserCurves[curveIndex], table[curveIndex]);
        }
        else if (curveIndex == linearCurve)
        {
            // Identity: input i gives output i, from 0 to 127.
            for (int i = 0; i < numPoints; ++i)
                table[linearCurve][i] = (uint8) i;
        }
        else if (curveIndex == onOffCurve)
        {
            fillRow (table, onOffCurve, onOffValue);
        }
    }

    uint8 curveMaximum (const Table& table, int curveIndex) noexcept
    {
        // Starts at 0 and only rises, so an invalid index yields 0.
        uint8 result = 0;
        if (curveIndex >= 0 && curveIndex < numCurves)
            for (auto point : table[curveIndex])
                result = std::max (result, point);
        return result;
    }

    uint8 curveMinimum (const Table& table, int curveIndex) noexcept
    {
        // Starts at 127 and only falls, so an invalid index yields 127.
        uint8 result = maxVelocity;
        if (curveIndex >= 0 && curveIndex < numCurves)
            for (auto point : table[curveIndex])
                result = std::min (result, point);
        return result;
    }

    void unpackCappedCurve (const uint32* words, uint8* row) noexcept
    {
        // Unpacked bytes may exceed 127; for example, 200 becomes 127 here.
        params::unpackCurveWords (words, row);
        for (int i = 0; i < numPoints; ++i)
            row[i] = std::min (row[i], maxVelocity);
    }

    void keepNotesSounding (uint8* row) noexcept
    {
        // Begins at input 1, so input 0 keeps its output. Every other output of 0 becomes 1, and
        // larger outputs are kept.
        for (int i = 1; i < numPoints; ++i)
            row[i] = std::max (row[i], (uint8) 1);
    }

    //==============================================================================
    bool anyPointSet (const uint8* points) noexcept
    {
        // True as soon as any column differs from unsetPoint, so a stroke with no set columns
        // gives false.
        return std::any_of (points, points + numPoints, [] (uint8 p) { return p != unsetPoint; });
    }

    void fillGaps (uint8* p) noexcept
    {
        constexpr int last = numPoints - 1;
        const auto isSet = [p] (int column) { return p[column] != unsetPoint; };
        // Integer halving truncates toward zero: from 10 to 15 gives 12, and from 15 to 10 gives
        // 13. The result stays between the two rows.
        const auto halfway = [p] (int from, int to) { return (uint8) (p[from] + (p[to] - p[from]) / 2); };

        int i = 0;
        int left = -1;      // the last column used as the left end of a gap; none yet

        while (i <= last)
        {
            // j is the next set column right of i, or last + 1 if there is none.
            int j = i + 1;
            while (j <= last && ! isSet (j))
                ++j;

            // Reached for every column from the last set one on; with no set column at all, the
            // fill copies unsetPoint and nothing changes.
            if (j > last)
            {
                // Nothing set further right: the rest of the curve stays level.
                std::fill (p + i, p + numPoints, p[i]);
                ++i;
            }
            else if (isSet (i))
            {
                // When j is i + 1, the midpoint is i itself, so a set point moves halfway toward
                // its set right neighbour. For example, set rows 10 at column 0 and 50 at column 4
                // end as 10, 25, 30, 45, 50.
                p[(i + j) / 2] = halfway (i, j);
                left = i;
                ++i;
            }
            else if (left < 0)
            {
                // Before the first set point: level with it.
                std::fill (p + i, p + j, p[j]);
                // i jumps to the first set column, so the next pass starts filling the gap after
                // it.
                left = j;
                i = j;
            }
            else
            {
                // Inside a gap: set its midpoint and look again; the gap halves until
                // column i is set.
                p[(left + j) / 2] = halfway (left, j);
                // Column i - 1 is always set here, so each pass halves the span from it to j until
                // the midpoint lands on i. For example, left 0 and j 8 set column 4, then 2, then
                // 1.
                left = i - 1;
            }
        }
    }
}
