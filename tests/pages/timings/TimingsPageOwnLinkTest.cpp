#include "support/FakePageHost.h"
#include "support/Pump.h"
#include "pages/timings/TimingClass.h"
#include "model/ReadOrder.h"

#include <gtest/gtest.h>

using namespace tovi;
using tovi::test::FakePageHost;
using tovi::test::FakePageLink;

namespace
{
    bool pumpUntil (const std::function<bool()>& condition)     { return tovi::test::pumpMessagesUntil (condition, 5000); }
}

// A page reaches the keyboard only through the link its host gives it: here one of the test's
// own, with no window, device link or keyboard behind it.
TEST (TimingsPageOnItsOwnLink, EditsGoToTheLinkItIsGivenAndWhatItsStateHoldsShows)
{
    FakePageLink link (1.6f);
    FakePageHost host (link);
    TimingClass page (&host);
    page.setPageEnabled (true);         // as a link does once its keyboard is read
    auto& slider = *page.getSliderFor (params::afterTouchPeriod);

    // A move is an edit at once, and a write after the quiet period.
    slider.setValue (80, juce::sendNotificationSync);
    EXPECT_EQ (link.getDeviceState().getEdited (params::afterTouchPeriod)[0], 80u);
    link.clock.advance (TimingClass::writeDelayMs - 1);
    EXPECT_TRUE (link.writes.empty());
    link.clock.advance (1);
    EXPECT_EQ (link.writes, (std::vector<std::vector<int>> { { params::afterTouchPeriod } }));

    // What the state holds shows, wherever it came from.
    const juce::uint32 read = 120;
    link.getDeviceState().confirmRead (params::afterTouchPeriod, &read, 1);
    EXPECT_EQ (slider.getValue(), 120.0);

    page.readAllButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! link.reads.empty(); }));
    EXPECT_EQ (link.reads.back(), readorder::timingsPage());
    EXPECT_EQ (link.writes.size(), 1u);
}
