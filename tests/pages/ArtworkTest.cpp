#include "support/LinkFixture.h"
#include "pages/sensitivity/SensitivityClass.h"
#include "pages/info/ToviClass.h"

using namespace tovi;
using tovi::test::LinkFixture;

namespace
{
    float luminance (juce::Colour c)
    {
        return 0.299f * c.getFloatRed() + 0.587f * c.getFloatGreen() + 0.114f * c.getFloatBlue();
    }

    // How many pixels of one row, across an edge between a dark and a light side, are neither:
    // the edge's blur band. The sides' tones are read at the ends of the scan.
    int blurBand (const juce::Image& image, int y, int fromX, int toX)
    {
        const auto a = luminance (image.getPixelAt (fromX, y)), b = luminance (image.getPixelAt (toX, y));
        const auto low = juce::jmin (a, b), high = juce::jmax (a, b);
        const auto margin = (high - low) * 0.2f;
        int band = 0;
        for (int x = fromX; x <= toX; ++x)
        {
            const auto l = luminance (image.getPixelAt (x, y));
            if (l > low + margin && l < high - margin)
                ++band;
        }
        return band;
    }

}

// The artwork is drawn at the scale the window is shown at: an edge is as sharp at 200 % as at
// 100 % (one pixel of antialiasing at most), where a picture made for 100 % and stretched would
// smear it over two or three.
TEST_F (LinkFixture, ArtworkEdgesAreAsSharpAtTwiceTheSize)
{
    start();
    auto* keyboardPage = content->getSensitivityPage();
    auto* tovisTab = content->tabs.getTabbedButtonBar().getTabButton (0);
    const auto icon = tovisTab->getExtraComponent()->getBoundsInParent();

    struct Edge { const char* what; juce::Component* component; juce::Point<int> at; };
    const Edge edges[] {
        { "the lowest black key's left side, on the white keys", keyboardPage, { 162, 300 } },
        { "the highest black key's left side", keyboardPage, { 790, 380 } },
        { "the left side of the Tovi tab's icon", tovisTab, icon.getPosition() + juce::Point<int> (5, icon.getHeight() / 2) },
    };

    content->tabs.setCurrentTabIndex (3);
    for (const auto& e : edges)
    {
        SCOPED_TRACE (e.what);
        const auto area = juce::Rectangle<int> (e.at.x - 4, e.at.y - 2, 8, 4);
        const auto once = e.component->createComponentSnapshot (area, true, 1.0f);
        const auto twice = e.component->createComponentSnapshot (area, true, 2.0f);
        ASSERT_EQ (twice.getWidth(), 2 * once.getWidth());

        EXPECT_LE (blurBand (twice, 4, 0, twice.getWidth() - 1), 1) << "at 100 %: " << blurBand (once, 2, 0, once.getWidth() - 1);
    }
}
