// Every text the window shows must read on what is painted behind it: a contrast ratio of at
// least 3:1 between the text colour and the pixels under the text. The pages are rendered as
// the window renders them; each text component is rendered a second time with its text blank,
// and the pixels that changed are the text; the blank rendering gives what lies behind them.
// The walk is generic, so pages added later are checked the same way.

#include "support/LinkFixture.h"
#include "pages/PageStyle.h"
#include "pages/info/ToviClass.h"

#include <cmath>
#include <optional>

using namespace tovi;
using tovi::test::LinkFixture;

namespace
{
    double linearChannel (float c)
    {
        return c <= 0.04045f ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
    }

    double relativeLuminance (juce::Colour c)
    {
        return 0.2126 * linearChannel (c.getFloatRed()) + 0.7152 * linearChannel (c.getFloatGreen())
             + 0.0722 * linearChannel (c.getFloatBlue());
    }

    double contrastRatio (double a, double b)
    {
        return (std::max (a, b) + 0.05) / (std::min (a, b) + 0.05);
    }

    // A text component: its text and the colour id it paints the text with (JUCE's V2/V3
    // drawing, before the opacity of the component and its parents). Making that colour
    // transparent for a moment leaves everything else of the rendering as it is.
    struct TextPart
    {
        juce::String text;
        int colourId;
    };

    std::optional<TextPart> textPartOf (juce::Component& c)
    {
        if (auto* label = dynamic_cast<juce::Label*> (&c))
        {
            if (label->isBeingEdited())
                return {};
            return TextPart { label->getText(), juce::Label::textColourId };
        }

        if (auto* link = dynamic_cast<juce::HyperlinkButton*> (&c))
            return TextPart { link->getButtonText(), juce::HyperlinkButton::textColourId };

        if (auto* toggle = dynamic_cast<juce::ToggleButton*> (&c))
            return TextPart { toggle->getButtonText(), juce::ToggleButton::textColourId };

        if (auto* button = dynamic_cast<juce::TextButton*> (&c))
            return TextPart { button->getButtonText(), button->getToggleState() ? juce::TextButton::textColourOnId
                                                                                : juce::TextButton::textColourOffId };

        if (auto* group = dynamic_cast<juce::GroupComponent*> (&c))
            return TextPart { group->getText(), juce::GroupComponent::textColourId };

        // A combo box shows its text through its own label, which the walk reaches as a child.
        return {};
    }

    // Renders the area once with the component's text colour made transparent.
    juce::Image renderWithoutText (juce::Component& root, juce::Component& c, int colourId, juce::Rectangle<int> area)
    {
        const bool wasSpecified = c.isColourSpecified (colourId);
        const auto colour = c.findColour (colourId);
        c.setColour (colourId, juce::Colours::transparentBlack);
        auto image = root.createComponentSnapshot (area, false);
        if (wasSpecified)
            c.setColour (colourId, colour);
        else
            c.removeColour (colourId);
        return image;
    }

    float opacityOf (const juce::Component& c, const juce::Component& root)
    {
        float alpha = 1.0f;
        for (auto* p = &c; p != nullptr && p != &root; p = p->getParentComponent())
            alpha *= p->getAlpha();
        return alpha;
    }

    struct Finding
    {
        juce::String name;
        juce::String text;
        double ratio;
    };

    // Walks the visible, enabled text components under root (disabled controls are not
    // required to read, as in common accessibility practice) and returns those below minRatio.
    class ContrastCheck
    {
    public:
        ContrastCheck (juce::Component& rootToCheck, double minimumRatio) : root (rootToCheck), minRatio (minimumRatio) {}

        std::vector<Finding> run()
        {
            visit (root);
            return findings;
        }

        int numChecked = 0;

    private:
        void visit (juce::Component& c)
        {
            if (&c != &root && (! c.isVisible() || ! c.isEnabled()))
                return;

            if (auto part = textPartOf (c))
                check (c, *part);

            for (auto* child : c.getChildren())
                visit (*child);
        }

        juce::Rectangle<int> visibleArea (juce::Component& c) const
        {
            auto area = root.getLocalArea (&c, c.getLocalBounds());
            for (auto* p = c.getParentComponent(); p != nullptr && p != &root; p = p->getParentComponent())
                area = area.getIntersection (root.getLocalArea (p, p->getLocalBounds()));
            return area.getIntersection (root.getLocalBounds());
        }

        void check (juce::Component& c, const TextPart& part)
        {
            if (part.text.trim().isEmpty())
                return;

            const auto area = visibleArea (c);
            if (area.isEmpty())
                return;

            const auto colour = c.findColour (part.colourId);
            const auto withText = root.createComponentSnapshot (area, false).convertedToFormat (juce::Image::ARGB);
            const auto behind = renderWithoutText (root, c, part.colourId, area).convertedToFormat (juce::Image::ARGB);

            // The pixels the text changes, and the mean luminance of what lies behind them.
            double sum = 0.0;
            int count = 0;
            for (int y = 0; y < area.getHeight(); ++y)
            {
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto a = withText.getPixelAt (x, y), b = behind.getPixelAt (x, y);
                    const auto diff = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                                  std::abs (a.getBlue() - b.getBlue()) });
                    if (diff >= 24)
                    {
                        sum += relativeLuminance (b);
                        ++count;
                    }
                }
            }

            ++numChecked;
            const auto name = c.getName().isNotEmpty() ? c.getName() : c.getComponentID();
            const auto where = (c.getParentComponent() != nullptr ? c.getParentComponent()->getName() + " > " : juce::String())
                               + name + " (" + typeid (c).name() + ")";

            if (count == 0)
            {
                // Text painted but indistinguishable from what is behind it.
                findings.push_back ({ where, part.text, 1.0 });
                return;
            }

            const auto background = sum / count;
            const auto alpha = colour.getFloatAlpha() * opacityOf (c, root);
            const auto textLuminance = alpha * relativeLuminance (colour.withAlpha (1.0f)) + (1.0 - alpha) * background;
            const auto ratio = contrastRatio (textLuminance, background);

            if (ratio < minRatio)
                findings.push_back ({ where, part.text, ratio });
        }

        juce::Component& root;
        const double minRatio;
        std::vector<Finding> findings;
    };

    juce::String describe (const std::vector<Finding>& findings)
    {
        juce::String s;
        for (auto& f : findings)
            s << "\n  " << f.name << " \"" << f.text << "\": " << juce::String (f.ratio, 2) << ":1";
        return s;
    }

    constexpr double minimumRatio = 3.0;
}

class PageContrast : public LinkFixture
{
protected:
    // With TOVI_SNAPSHOT_DIR set, each checked rendering is also saved there as a PNG to look at.
    void expectReadable (const juce::String& what)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("TOVI_SNAPSHOT_DIR", {});
        if (folder.isNotEmpty())
        {
            const auto file = juce::File (folder).getChildFile (what.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ")
                                                                    .replaceCharacter (' ', '_') + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (content->createComponentSnapshot (content->getLocalBounds()), out);
        }

        ContrastCheck check (*content, minimumRatio);
        const auto findings = check.run();
        EXPECT_GT (check.numChecked, 0) << what;
        EXPECT_TRUE (findings.empty()) << what << ": texts below " << minimumRatio << ":1" << describe (findings);
    }
};

TEST_F (PageContrast, EveryTextOfEveryPageReadsOnItsBackgroundWithAKeyboardConnected)
{
    startConnected();

    for (int i = 0; i < content->tabs.getNumTabs(); ++i)
    {
        content->tabs.setCurrentTabIndex (i);
        expectReadable ("tab \"" + content->tabs.getTabNames()[i] + "\"");
    }
}

TEST_F (PageContrast, TheInformationPageReadsWithoutAKeyboard)
{
    keyboard().unplug();
    start();
    ASSERT_TRUE (pumpUntil ([this] { return link().getScanIntervalMs() == MidiController::scanPeriodMs; }));

    expectReadable ("information page without a keyboard");
}

// The information page's status line in each of its colours, and the cable warning below it.
TEST_F (PageContrast, StatusTextsReadInEveryColour)
{
    startConnected();
    auto& info = *content->getInfoPage();
    info.showStatusArea();
    info.cableWarning.setText ("Do not unplug the cable", juce::dontSendNotification);
    info.cableWarning.setVisible (true);

    for (auto colour : { style::textWhite, style::statusOrange, style::successGreen, style::errorRed })
    {
        info.setStatus ("Checking for a new firmware", colour.getARGB());
        expectReadable ("status in " + colour.toDisplayString (false));
    }
}
