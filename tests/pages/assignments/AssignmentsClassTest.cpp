#include "support/LinkFixture.h"
#include "pages/assignments/AssignmentsClass.h"
#include "pages/velocity/CurveModel.h"
#include "pages/velocity/VelocityCurvesClass.h"

using namespace tovi;
using tovi::test::LinkFixture;

namespace
{
    const juce::String modifiedSign (juce::CharPointer_UTF8 ("\xe2\x80\xa2"));

    class AssignmentsPageTest : public LinkFixture
    {
    protected:
        AssignmentsClass& page() const      { return *content->getAssignmentsPage(); }

        std::vector<juce::String> fieldMarkers() const
        {
            auto& p = page();
            return { p.fullAssign212.getText(), p.fullAssign214.getText(), p.fullAssign216.getText(), p.fullAssign218.getText(),
                     p.fullAssign220.getText(), p.fullAssign227.getText(), p.fullAssign229.getText() };
        }
    };
}

TEST_F (AssignmentsPageTest, MarkersTellModifiedFromNotDefault)
{
    start();
    auto& p = page();

    for (int n = 0; n < numControls; ++n)
    {
        EXPECT_EQ (assignmentTable[n], getDefaultAssignment (n)) << n;
        EXPECT_EQ (p.markers[(size_t) n].getText(), "") << n;
        EXPECT_EQ (p.markers[(size_t) n].getComponentID(), "label" + juce::String (n));
    }
    EXPECT_EQ (fieldMarkers(), std::vector<juce::String> (7, ""));

    // Edited and not written: modified. Written: only "not the default".
    assignmentTable[5].setNumber (70);
    p.updateMarker (5);
    EXPECT_EQ (p.markers[5].getText(), modifiedSign);
    EXPECT_EQ (fieldMarkers(), std::vector<juce::String> (7, "")) << "no control selected";

    p.deviceRecords[5] = assignmentTable[5];
    p.updateMarker (5);
    EXPECT_EQ (p.markers[5].getText(), "o");

    // The selected control's field markers follow the first mask that is not empty.
    p.selectedControl = 5;
    assignmentTable[5].setCurve (1);
    assignmentTable[5].setMaximum (100);
    p.updateMarker (5);
    EXPECT_EQ (fieldMarkers(), (std::vector<juce::String> { "", "", "", "", "", "o", "o" })) << "curve and range against the device copy";

    p.deviceRecords[5] = assignmentTable[5];
    p.updateMarker (5);
    EXPECT_EQ (fieldMarkers(), (std::vector<juce::String> { "", "", "", "o", "", "o", "o" })) << "number, curve and range against the default";

    assignmentTable[9].setChannel (3);
    p.updateMarker (9);
    EXPECT_EQ (p.markers[9].getText(), modifiedSign);
    EXPECT_EQ (fieldMarkers()[3], "o") << "another control leaves the field markers alone";

    EXPECT_EQ (p.getDeviceRecord (31), AssignmentRecord {}) << "beyond the list: five zero bytes";
}

TEST_F (AssignmentsPageTest, TheRangeSliderShowsTheChosenCurvesRange)
{
    startConnected();
    auto& p = page();
    auto& slider = p.fullAssign231;

    p.fullAssign230.setSelectedItemIndex (3, juce::dontSendNotification);
    p.showCurveRange();
    EXPECT_EQ (slider.getMinValue(), curves::curveMinimum (link().curveTable, 3));
    EXPECT_EQ (slider.getMaxValue(), curves::curveMaximum (link().curveTable, 3));

    content->getVelocityPage()->onOffCurve.onOffValue = 90;
    p.fullAssign230.setSelectedItemIndex (curves::onOffCurve, juce::dontSendNotification);
    p.showCurveRange();
    EXPECT_EQ (slider.getMaxValue(), 90.0);

    p.fullAssign205.setToggleState (false, juce::dontSendNotification);
    p.showCurveRange();
    EXPECT_FALSE (slider.isEnabled());

    p.fullAssign230.setSelectedItemIndex (curves::linearCurve, juce::dontSendNotification);
    p.showCurveRange();
    EXPECT_FALSE (slider.isEnabled()) << "no control selected";
    EXPECT_EQ (slider.getMaxValue(), 127.0);

    p.selectedControl = 2;
    assignmentTable[2].setMinimum (10);
    assignmentTable[2].setMaximum (99);
    p.showCurveRange();
    EXPECT_TRUE (slider.isEnabled());
    EXPECT_EQ (slider.getMinValue(), 10.0);
    EXPECT_EQ (slider.getMaxValue(), 99.0);
    EXPECT_EQ (assignmentTable[2].getMaximum(), 99) << "the display never changes the record";
}

TEST_F (AssignmentsPageTest, OlderFirmwareHidesTheFullAssignmentControls)
{
    keyboard().setFirmwareVersion ("1.1");
    startConnected();
    EXPECT_FALSE (page().fullAssign205.isVisible());
    EXPECT_FALSE (page().fullAssign230.isVisible());
    EXPECT_TRUE (page().markers[0].isVisible()) << "markers are not gated by name";
    EXPECT_EQ (page().getVelocityCurveIndexWord(), 4u) << "global curves on, linear";

    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([this] { return ! link().connectedNormal; }, 4000));
    keyboard().setFirmwareVersion ("1.6");
    keyboard().plugIn();
    ASSERT_TRUE (pumpUntil ([this] { return page().fullAssign205.isVisible(); }, 8000));
    EXPECT_TRUE (page().fullAssign230.isVisible());
    EXPECT_EQ (link().identity.firmwareVersion, 1.6f);
}
