/*
 * Tests the curve model in four areas. It compares the packed default user curves with the
 * simulated keyboard's factory data, and packs a 128-point row into 32 words and back. It loads
 * default curves into a table and reads a curve's minimum and maximum. It also checks fillGaps,
 * which turns a partly drawn stroke into a full row. A Points array holds one value per input
 * column, with unsetPoint marking the columns a stroke left untouched.
 */
#include "model/CurveModel.h"
#include "sim/FactoryMemory.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

using namespace tovi;
using curves::unsetPoint;

namespace
{
    using Points = std::array<juce::uint8, 128>;

    // Every stroke case starts from this: all 128 columns unset.
    Points unset()
    {
        Points p;
        p.fill (unsetPoint);
        return p;
    }

    curves::Table& zeroTable()
    {
        // One static table shared by the tests and zeroed on every call, so no test sees values
        // another loaded, and the returned reference stays valid.
        static curves::Table table;
        std::memset (table, 0, sizeof (table));
        return table;
    }
}

// The editor's packed defaults and the simulated keyboard's factory data are written down
// independently; they must agree point for point.
TEST (CurveModel, DefaultUserCurvesAreTheFactoryCurves)
{
    for (int c = 0; c < curves::numUserCurves; ++c)
    {
        const auto* factoryCurve = sim::factory::getUserCurve (c);
        juce::uint8 row[128];
        // Expands the packed words of curve c into 128 points so they can be compared point for
        // point.
        params::unpackCurveWords (curves::defaultUserCurves[c], row);
        for (int i = 0; i < 128; ++i)
            EXPECT_EQ (row[i], factoryCurve[i]) << "user curve " << c + 1 << ", input " << i;
    }
}

TEST (CurveModel, PackingPutsTheFirstPointOfEachFourInTheTopByteAndRoundTrips)
{
    juce::uint8 identity[128];
    for (int i = 0; i < 128; ++i)
        identity[i] = (juce::uint8) i;

    juce::uint32 words[32];
    params::packCurveRow (identity, words);
    // With the identity row, words[0] packs points 0 to 3 as 0x00010203, the first point in the
    // top byte and the fourth in the bottom byte; words[31] holds points 124 to 127 the same way.
    EXPECT_EQ (words[0], 0x00010203u);
    EXPECT_EQ (words[31], 0x7C7D7E7Fu);

    // A fixed seed makes the random rows identical on every run.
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
    curves::loadDefaultCurve (table, 2, 127);
    EXPECT_EQ (table[2][1], 12);
    for (int i = 117; i < 128; ++i)
        EXPECT_EQ (table[2][i], 127);

    curves::loadDefaultCurve (table, curves::linearCurve, 90);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (table[curves::linearCurve][i], i);

    // The on/off curve loads flat at the given value: with 90, both its minimum and maximum are
    // 90.
    curves::loadDefaultCurve (table, curves::onOffCurve, 90);
    EXPECT_EQ (curves::curveMinimum (table, curves::onOffCurve), 90);
    EXPECT_EQ (curves::curveMaximum (table, curves::onOffCurve), 90);

    // A factory curve loaded into the table packs back into exactly the words the keyboard
    // ships, so the page can count them as confirmed.
    for (int c = 0; c < curves::numCurves; ++c)
        curves::loadDefaultCurve (table, c, 64);
    for (int c = 0; c < curves::numUserCurves; ++c)
    {
        // Zeroed first, so a word packCurveRow did not write would still fail the comparison.
        juce::uint32 words[curves::numWords] {};
        params::packCurveRow (table[c], words);
        EXPECT_TRUE (std::equal (words, words + curves::numWords, curves::defaultUserCurves[c])) << "curve " << c;
    }
    EXPECT_EQ (table[curves::onOffCurve][0], 64);
    EXPECT_EQ (table[curves::onOffCurve][127], 64);
    EXPECT_EQ (table[curves::linearCurve][100], 100);
}

TEST (CurveModel, RangeOfACurve)
{
    auto& table = zeroTable();
    // An all-zero row has 0 as both its minimum and its maximum.
    EXPECT_EQ (curves::curveMaximum (table, 0), 0);
    EXPECT_EQ (curves::curveMinimum (table, 0), 0);

    // fillRow sets every point of row 1 to 127, so both ends of its range are 127.
    curves::fillRow (table, 1, 127);
    EXPECT_EQ (curves::curveMinimum (table, 1), 127);
    EXPECT_EQ (curves::curveMaximum (table, 1), 127);

    curves::loadDefaultCurve (table, 3, 127);
    EXPECT_EQ (curves::curveMinimum (table, 3), 0);
    EXPECT_EQ (curves::curveMaximum (table, 3), 127);

    // One raised point in an otherwise zero row is enough to lift its maximum.
    table[0][64] = 40;
    EXPECT_EQ (curves::curveMaximum (table, 0), 40);
}

//==============================================================================
struct GapCase
{
    const char* name;
    std::vector<std::pair<int, int>> set;           // column, row
    std::vector<std::pair<int, int>> expected;      // (first column, row) runs up to the next run
};

TEST (CurveModel, FillGapsClosesEveryGapOfAStroke)
{
    // Between column 0 at 0 and column 8 at 80, the filled values are 15, 20, 35, 40, 55, 60 and
    // 75, not an even line. Columns before the first set point and after the last take the nearest
    // set value, so a single point fills the whole row.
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

        // Fills the 128 points in place.
        curves::fillGaps (p.data());

        Points expected;
        // Each run covers from its first column up to the next run's first column, the last run up
        // to 127, so every column gets an expected value.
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
    Points diagonal;
    for (int i = 0; i < 128; ++i)
        diagonal[(size_t) i] = (juce::uint8) (127 - i);

    // A stroke with every column already set must come back unchanged.
    auto p = diagonal;
    curves::fillGaps (p.data());
    EXPECT_EQ (p, diagonal);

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
        // Draws 1 to 20 random points per round; a column drawn twice keeps the later value.
        const auto count = 1 + (int) (random() % 20);
        for (int n = 0; n < count; ++n)
            p[random() % 128] = (juce::uint8) (random() % 128);

        auto set = p;
        curves::fillGaps (p.data());

        for (int i = 0; i < 128; ++i)
        {
            ASSERT_LE (p[(size_t) i], 127) << "round " << round << ", column " << i;

            // Halving never leaves the rows the stroke itself set.
            int lo = 127, hi = 0;
            // lo and hi are the smallest and largest values the stroke itself set, which bound
            // every filled column.
            for (int j = 0; j < 128; ++j)
                if (set[(size_t) j] != unsetPoint)
                    lo = std::min (lo, (int) set[(size_t) j]), hi = std::max (hi, (int) set[(size_t) j]);
            ASSERT_GE (p[(size_t) i], lo);
            ASSERT_LE (p[(size_t) i], hi);
        }
    }
}
