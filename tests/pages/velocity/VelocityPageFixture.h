#pragma once

#include "support/LinkFixture.h"
#include "pages/assignments/AssignmentsClass.h"
#include "pages/velocity/VelocityCurvesClass.h"

namespace tovi::test
{
    // The velocity curves page on a simulated keyboard, with synthetic mouse gestures and
    // a view of the parameters the keyboard was asked to write.
    class VelocityPageFixture : public LinkFixture
    {
    protected:
        VelocityCurvesClass& page() const           { return *content->getVelocityPage(); }
        AssignmentsClass& assignments() const       { return *content->getAssignmentsPage(); }
        CurveDrawComponent& drawing() const         { return page().curveDraw; }
        OnOffCurveDragComponent& bar() const        { return page().onOffCurve; }

        // Connects to a keyboard of this firmware version and waits for the read-all.
        void connect (const juce::String& version);

        // The user picks a curve in the selector.
        void chooseCurve (int curveIndex);

        bool idle() const                           { return listIdle() && pagesEnabled(); }

        // Press at the first point, drag through the others, release at the last.
        void swipe (const std::vector<juce::Point<int>>& path);

        // Where the graph's cell of a column and row is, in the drawing's coordinates.
        static juce::Point<int> cell (int column, int row)
        {
            return { CurveDrawComponent::graphLeft + 4 * column + 1, CurveDrawComponent::graphTop + 4 * row + 1 };
        }

        std::vector<juce::uint8> row (int curveIndex) const;
        static std::vector<juce::uint32> packed (const std::vector<juce::uint8>& points);
    };
}
