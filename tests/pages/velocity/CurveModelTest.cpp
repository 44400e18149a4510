/*
 * Tests the curve model's free functions on their own, without a page: the factory user curves
 * stored as packed words, the packing of 128 one-byte points into 32 words and back, loading and
 * resetting the rows of a curve table and its word mirror, the range of a row, and fillGaps, which
 * turns a sparse stroke into a full row. The helpers in the anonymous namespace give each test a
 * known start. unset() is a stroke with no column drawn, and zeroTable() is one shared table
 * cleared to zeros.
 */
#include "pages/velocity/CurveModel.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

using namespace tovi;
using curves::unsetPoint;

namespace
{
    // The keyboard's factory curves, output velocity by input velocity.
    constexpr juce::uint8 factoryCurves[4][128] {
        {   // user curve 1
              // Each row lists the 128 outputs for inputs 0..127.
              // DefaultUserCurvesAreTheFactoryCurves compares the unpacked defaults with these
              // rows point by point, so any change to curves::defaultUserCurves must match them.
              0,   2,   4,   6,   8,  10,  12,  14,  15,  17,  19,  21,  23,  25,  26,  28,
             30,  32,  33,  35,  37,  38,  40,  42,  43,  45,  47,  48,  50,  51,  53,  54,
             56,  57,  59,  60,  62,  63,  64,  66,  67,  69,  70,  71,  73,  74,  75,  76,
             78,  79,  80,  81,  82,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  95,
             96,  96,  97,  98,  99, 100, 101, 102, 103, 104, 105, 105, 106, 107, 108, 109,
            109, 110, 111, 112, 112, 113, 114, 114, 115, 115, 116, 117, 117, 118, 118, 119,
            119, 120, 120, 121, 121, 122, 122, 122, 123, 123, 123, 124, 124, 124, 125, 125,
            125, 125, 126, 126, 126, 126, 126, 126, 127, 127, 127, 127, 127, 127, 127, 127
        },
        {   // user curve 2
              0,   1,   2,   2,   3,   4,   4,   5,   5,   5,   6,   6,   7,   8,   9,   9,
             10,  10,  10,  10,  11,  12,  13,  13,  14,  15,  15,  15,  16,  17,  18,  18,
             19,  20,  20,  21,  21,  22,  22,  23,  24,  25,  25,  26,  26,  27,  29,  29,
             30,  30,  30,  32,  32,  33,  34,  34,  35,  36,  37,  37,  38,  40,  40,  41,
             42,  43,  44,  45,  46,  46,  47,  49,  49,  50,  51,  51,  53,  54,  55,  56,
             56,  58,  59,  61,  61,  62,  63,  64,  65,  66,  67,  68,  69,  71,  71,  72,
             73,  75,  76,  76,  77,  78,  80,  81,  82,  83,  84,  87,  88,  90,  92,  93,
             96,  97,  98, 100, 102, 105, 107, 108, 111, 112, 117, 118, 120, 122, 126, 127
        },
        {   // user curve 3
              0,  12,  20,  27,  30,  37,  40,  44,  46,  49,  54,  57,  59,  61,  64,  68,
             70,  72,  73,  75,  78,  80,  81,  82,  83,  86,  87,  89,  90,  91,  93,  95,
             96,  97,  97,  99, 100, 101, 102, 102, 104, 105, 105, 106, 107, 107, 108, 108,
            109, 109, 110, 111, 112, 112, 112, 112, 113, 114, 114, 114, 114, 115, 116, 116,
            116, 117, 117, 117, 117, 117, 118, 118, 119, 119, 119, 119, 120, 120, 120, 121,
            121, 121, 121, 121, 121, 122, 122, 122, 122, 122, 122, 122, 122, 122, 123, 123,
            123, 123, 123, 123, 123, 123, 124, 124, 124, 124, 124, 124, 125, 125, 125, 125,
            125, 125, 125, 126, 126, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127
        },
        {   // user curve 4
              0,   0,   0,   0,   0,   1,   1,   1,   1,   2,   2,   2,   2,   3,   3,   3,
              3,   4,   4,   4,   4,   5,   5,   5,   5,   5,   6,   6,   6,   6,   7,   7,
              7,   8,   8,   8,   9,   9,   9,   9,  10,  10,  10,  10,  11,  11,  11,  12,
             12,  12,  13,  14,  14,  15,  15,  15,  16,  16,  17,  17,  18,  19,  19,  20,
             20,  21,  22,  22,  23,  23,  24,  25,  25,  26,  27,  27,  29,  30,  30,  31,
             32,  33,  34,  35,  36,  37,  38,  40,  40,  42,  42,  44,  46,  47,  48,  49,
             51,  53,  54,  56,  57,  58,  61,  63,  64,  66,  67,  71,  73,  75,  76,  78,
             82,  84,  86,  88,  91,  95,  97,  99, 102, 105, 109, 113, 116, 118, 122, 127
        }
    };

    using Points = std::array<juce::uint8, 128>;

    // Every point holds unsetPoint, the marker that fillGaps leaves untouched and anyPointSet
    // reports as not set, so each column is a gap until a test writes it.
    Points unset()
    {
        Points p;
        p.fill (unsetPoint);
        return p;
    }

    curves::Table& zeroTable()
    {
        // The static table is shared by every caller and cleared on each call, so a test that
        // calls zeroTable twice loses what it wrote the first time.
        static curves::Table table;
        std::memset (table, 0, sizeof (table));
        return table;
    }
}

TEST (CurveModel, DefaultUserCurvesAreTheFactoryCurves)
{
    for (int c = 0; c < curves::numUserCurves; ++c)
    {
        juce::uint8 row[128];
        // The 32 words of curve c expand to 128 points. On a mismatch the message names the curve
        // 1-based, as the factory table's labels do, together with the input.
        params::unpackCurveWords (curves::defaultUserCurves[c], row);
        for (int i = 0; i < 128; ++i)
            EXPECT_EQ (row[i], factoryCurves[c][i]) << "user curve " << c + 1 << ", input " << i;
    }
}

TEST (CurveModel, PackingPutsTheFirstPointOfEachFourInTheTopByteAndRoundTrips)
{
    juce::uint8 identity[128];
    for (int i = 0; i < 128; ++i)
        identity[i] = (juce::uint8) i;

    // With point i equal to i, word 0 packs points 0..3 with point 0 in its top byte, giving
    // 0x00010203. Word 31 packs points 124..127, giving 0x7C7D7E7F.
    juce::uint32 words[32];
    params::packCurveRow (identity, words);
    EXPECT_EQ (words[0], 0x00010203u);
    EXPECT_EQ (words[31], 0x7C7D7E7Fu);

    // The fixed seed makes the 20 random rows the same on every run. Points stay below 128, the
    // range one point may hold.
    std::mt19937 random (7);
    for (int round = 0; round < 20; ++round)
    {
        juce::uint8 row[128], back[128];
        for (auto& point : row)
            point = (juce::uint8) (random() % 128);

        params::packCurveRow (row, words);
        params::unpackCurveWords (words, back);
        EXPECT_TRUE (std::equal (row, row + 128, back));
    }
}

TEST (CurveModel, DefaultsLoadPerCurveAndTheResetFillsTheMirror)
{
    auto& table = zeroTable();
    // For user curve index 2 the row becomes the factory curve: input 1 gives 12, and inputs
    // 117..127 give 127. In these checks the last argument shows up only in the on/off row, which
    // becomes flat at that value.
    curves::loadDefaultCurve (table, 2, 127);
    EXPECT_EQ (table[2][1], 12);
    for (int i = 117; i < 128; ++i)
        EXPECT_EQ (table[2][i], 127);

    curves::loadDefaultCurve (table, curves::linearCurve, 90);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (table[curves::linearCurve][i], i);

    curves::loadDefaultCurve (table, curves::onOffCurve, 90);
    EXPECT_EQ (curves::curveMinimum (table, curves::onOffCurve), 90);
    EXPECT_EQ (curves::curveMaximum (table, curves::onOffCurve), 90);

    static curves::Mirror mirror;
    // Filling the mirror with 0xAB bytes marks it, so any entry the reset leaves alone still reads
    // 0xABABABAB afterwards.
    std::memset (mirror, 0xAB, sizeof (mirror));
    curves::resetAllCurves (table, mirror, 64);

    for (int c = 0; c < curves::numUserCurves; ++c)
        EXPECT_TRUE (std::equal (mirror[c], mirror[c] + 32, curves::defaultUserCurves[c])) << "curve " << c;
    // The first word of user curve 4 packs its first four factory points, all 0, so it is 0.
    EXPECT_EQ (mirror[params::userCurve4][0], 0u);
    EXPECT_EQ (mirror[4][0], 0xABABABABu) << "only entries 0..3 belong to the curves";
    // The reset's last argument, here 64, becomes every point of the on/off row.
    EXPECT_EQ (table[curves::onOffCurve][0], 64);
    EXPECT_EQ (table[curves::onOffCurve][127], 64);
    EXPECT_EQ (table[curves::linearCurve][100], 100);
}

TEST (CurveModel, RangeOfACurve)
{
    auto& table = zeroTable();
    // A cleared row has minimum and maximum 0. fillRow then makes every point of row 1 the same
    // value, and a single raised point in row 0 lifts its maximum to 40.
    EXPECT_EQ (curves::curveMaximum (table, 0), 0);
    EXPECT_EQ (curves::curveMinimum (table, 0), 0);

    curves::fillRow (table, 1, 127);
    EXPECT_EQ (curves::curveMinimum (table, 1), 127);
    EXPECT_EQ (curves::curveMaximum (table, 1), 127);

    curves::loadDefaultCurve (table, 3, 127);
    EXPECT_EQ (curves::curveMinimum (table, 3), 0);
    EXPECT_EQ (curves::curveMaximum (table, 3), 127);

    table[0][64] = 40;
    EXPECT_EQ (curves::curveMaximum (table, 0), 40);
}

//==============================================================================
struct GapCase
{
    const char* name;
    std::vector<std::pair<int, int>> set;           // column, row
    // Expected rows are given as runs. Each pair's row fills from its column up to the next pair's
    // column, and the last pair's row fills up to column 127. For "two neighbours",
    // {0,10},{5,15},{6,20} means columns 0..4 hold 10, column 5 holds 15, and columns 6..127 hold
    // 20.
    std::vector<std::pair<int, int>> expected;      // (first column, row) runs up to the next run
};

TEST (CurveModel, FillGapsClosesEveryGapOfAStroke)
{
    // The cases show the rule: columns before the first set point take its row, columns after the
    // last take the last one's, and columns between two set points get rows between theirs. A set
    // point can change too, since column 5 set to 10 in "two neighbours" is expected at 15. A
    // single point at any column fills the whole row.
    const GapCase cases[] {
        { "two points eight columns apart",
          { { 0, 0 }, { 8, 80 } },
          { { 0, 0 }, { 1, 15 }, { 2, 20 }, { 3, 35 }, { 4, 40 }, { 5, 55 }, { 6, 60 }, { 7, 75 }, { 8, 80 } } },
        { "two neighbours",
          { { 5, 10 }, { 6, 20 } },
          { { 0, 10 }, { 5, 15 }, { 6, 20 } } },
        { "a steep rise over ten columns",
          { { 10, 100 }, { 20, 0 } },
          { { 0, 100 }, { 11, 82 }, { 12, 75 }, { 13, 63 }, { 14, 54 }, { 15, 50 }, { 16, 32 }, { 17, 25 },
            { 18, 13 }, { 19, 4 }, { 20, 0 } } },
        { "a single point",
          { { 40, 20 } },
          { { 0, 20 } } },
        { "only the last column",
          { { 127, 3 } },
          { { 0, 3 } } },
        { "only the first column",
          { { 0, 126 } },
          { { 0, 126 } } },
    };

    for (auto& c : cases)
    {
        auto p = unset();
        for (auto [column, row] : c.set)
            p[(size_t) column] = (juce::uint8) row;

        curves::fillGaps (p.data());

        // Every column gets written because the first run in every case starts at column 0.
        Points expected;
        for (size_t r = 0; r < c.expected.size(); ++r)
        {
            const auto end = r + 1 < c.expected.size() ? c.expected[r + 1].first : 128;
            for (int i = c.expected[r].first; i < end; ++i)
                expected[(size_t) i] = (juce::uint8) c.expected[r].second;
        }

        EXPECT_EQ (p, expected) << c.name;
    }
}

TEST (CurveModel, FillGapsKeepsACompleteStrokeAndAnEmptyOne)
{
    // A stroke that sets all 128 columns has no gap, so fillGaps must return it unchanged.
    Points diagonal;
    for (int i = 0; i < 128; ++i)
        diagonal[(size_t) i] = (juce::uint8) (127 - i);

    auto p = diagonal;
    curves::fillGaps (p.data());
    EXPECT_EQ (p, diagonal);

    // A stroke with nothing set stays all unsetPoint rather than being filled with some default.
    auto empty = unset();
    curves::fillGaps (empty.data());
    EXPECT_EQ (empty, unset());
    EXPECT_FALSE (curves::anyPointSet (empty.data()));
}

TEST (CurveModel, FillGapsStaysInRangeForAnyStroke)
{
    std::mt19937 random (11);
    for (int round = 0; round < 200; ++round)
    {
        auto p = unset();
        // Each of the 200 strokes has 1 to 20 points, chosen with a fixed seed. Repeated columns
        // overwrite each other, so a stroke may set fewer points than count.
        const auto count = 1 + (int) (random() % 20);
        for (int n = 0; n < count; ++n)
            p[random() % 128] = (juce::uint8) (random() % 128);

        // The stroke is kept as it was before filling, so the lowest and highest rows it set can
        // be found afterwards.
        auto set = p;
        curves::fillGaps (p.data());

        for (int i = 0; i < 128; ++i)
        {
            ASSERT_LE (p[(size_t) i], 127) << "round " << round << ", column " << i;

            // Halving never leaves the rows the stroke itself set.
            int lo = 127, hi = 0;
            for (int j = 0; j < 128; ++j)
                if (set[(size_t) j] != unsetPoint)
                    lo = std::min (lo, (int) set[(size_t) j]), hi = std::max (hi, (int) set[(size_t) j]);
            ASSERT_GE (p[(size_t) i], lo);
            ASSERT_LE (p[(size_t) i], hi);
        }
    }
}
