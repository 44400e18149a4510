#pragma once

#include "model/ParamTable.h"

// The six velocity curves as the editor holds them: curve indexes, the factory shapes of
// the four user curves, and the operations on the curve table that the velocity page keeps.
// Plain functions over bytes and words; the pages call them on the message thread.
namespace tovi::curves
{
    using juce::uint8;
    using juce::uint32;

    inline constexpr int numCurves = 6;
    inline constexpr int numUserCurves = 4;
    inline constexpr int linearCurve = 4;
    inline constexpr int onOffCurve = 5;
    inline constexpr int numPoints = params::curvePoints;      // 128: input velocities 0..127
    inline constexpr int numWords = params::curveWords;        // 32 packed words per user curve
    inline constexpr uint8 maxVelocity = 127;
    inline constexpr uint8 defaultOnOffValue = 127;

    // Row r holds curve r: byte i is the output velocity for input velocity i.
    using Table = uint8[numCurves][numPoints];

    // The keyboard's factory user curves, packed as parameters 0..3 carry them.
    extern const uint32 defaultUserCurves[numUserCurves][numWords];

    // modelTexts::getCurveName gives the text the curve selector shows for a curve index.

    inline bool isUserCurve (int curveIndex) noexcept     { return curveIndex >= 0 && curveIndex < numUserCurves; }

    // User curves from the factory data, the linear curve as the identity, the on/off curve
    // as `onOffValue` everywhere. Touches neither the mirror nor the keyboard.
    void loadDefaultCurve (Table& table, int curveIndex, uint8 onOffValue) noexcept;

    void fillRow (Table& table, int curveIndex, uint8 value) noexcept;

    uint8 curveMaximum (const Table& table, int curveIndex) noexcept;
    uint8 curveMinimum (const Table& table, int curveIndex) noexcept;

    // A user curve's packed words as they can be shown and written back: outputs above 127
    // (erased memory) count as 127.
    void unpackCappedCurve (const uint32* words, uint8* row) noexcept;

    // A drawn curve as the keyboard gets it: an output of 0 for the inputs 1..127 becomes 1,
    // since a note-on of velocity 0 is a note-off.
    void keepNotesSounding (uint8* row) noexcept;

    //==============================================================================
    // A drawn curve: one point per input velocity (column), each a row number 0..127 with
    // row 0 at the top (output 127), or `unsetPoint` where the stroke did not pass.
    inline constexpr uint8 unsetPoint = 255;

    // Closes the gaps a swipe leaves between the columns it touched, walking from the left:
    // points before the first set point take its row, points after the last set point take
    // its row, and each gap in between closes by repeated halving toward its right end,
    // every set point moving halfway toward a set right neighbour. With only unset points
    // nothing changes.
    void fillGaps (uint8* points) noexcept;

    bool anyPointSet (const uint8* points) noexcept;
}
