#include "pages/KeyboardPicture.h"

#include <ToviResources.h>

namespace tovi
{
    namespace keyboardLayout
    {
        namespace
        {
            // Selectors: white keys 40 x 96 from y 421, black keys 20 x 159 from y 257, buttons
            // 32 x 14 at x 79. Markers: low on the white keys, at the black keys' lower end,
            // left of the buttons; a key's marker x is given with it, as it stands on the picture.
            Control whiteKey (int x, int markerX)   { return { { x, 421, 40, 96 }, Tick::whiteKey, { markerX, 499 } }; }
            Control blackKey (int x, int markerX)   { return { { x, 257, 20, 159 }, Tick::blackKey, { markerX, 392 } }; }
            Control button (int y)                  { return { { 79, y, 32, 14 }, Tick::button, { 54, y - 1 } }; }

            const Control controls[numControls] {
                whiteKey (130, 140), blackKey (162, 161), whiteKey (183, 192), blackKey (223, 222), whiteKey (234, 243),
                whiteKey (285, 294), blackKey (314, 313), whiteKey (336, 346), blackKey (372, 372), whiteKey (388, 397),
                blackKey (431, 430), whiteKey (440, 449), whiteKey (491, 500), blackKey (521, 521), whiteKey (542, 551),
                blackKey (582, 582), whiteKey (594, 604), whiteKey (645, 655), blackKey (673, 672), whiteKey (696, 705),
                blackKey (732, 731), whiteKey (747, 757), blackKey (790, 789), whiteKey (799, 808),
                { { 850, 264, 40, 253 }, Tick::whiteKey, { 859, 499 } },    // the top C, full height
                button (444),       // pitch down
                button (409),       // pitch up
                button (354),       // modulation
                button (264),       // OCT+
                button (299),       // OCT-
                button (499)        // SUSTAIN
            };
        }

        const Control& control (int n)
        {
            jassert (juce::isPositiveAndBelow (n, numControls));
            return controls[juce::jlimit (0, numControls - 1, n)];
        }
    }

    namespace
    {
        juce::Image tickPicture (keyboardLayout::Tick tick)
        {
            using keyboardLayout::Tick;
            switch (tick)
            {
                case Tick::whiteKey:    return juce::ImageCache::getFromMemory (ToviResources::tickWhiteKey_png, ToviResources::tickWhiteKey_pngSize);
                case Tick::blackKey:    return juce::ImageCache::getFromMemory (ToviResources::tickBlackKey_png, ToviResources::tickBlackKey_pngSize);
                case Tick::button:      return juce::ImageCache::getFromMemory (ToviResources::tickButton_png, ToviResources::tickButton_pngSize);
            }
            return {};
        }

        const char* const selectorTooltip = "Click to select/deselect this key/button to update gain";
    }

    KeyboardPicture::KeyboardPicture (int numShownControls, const juce::String& selectorNamePrefix, bool withMarkers)
        : numShown (juce::jlimit (0, keyboardLayout::numControls, numShownControls))
    {
        setName ("keyboardPicture");
        setInterceptsMouseClicks (false, true);
        picture = juce::ImageCache::getFromMemory (ToviResources::keyboard_png, ToviResources::keyboard_pngSize);

        for (int n = 0; n < numShown; ++n)
        {
            auto& selector = selectors[(size_t) n];
            selector.setName (selectorNamePrefix + juce::String (n));
            selector.setComponentID ("keyButton" + juce::String (n));
            selector.setTooltip (selectorTooltip);
            selector.onClick = [this, n]
            {
                if (onControlClicked != nullptr)
                    onControlClicked (n);
            };
            addAndMakeVisible (selector);

            if (withMarkers)
            {
                auto& marker = markers[(size_t) n];
                marker.setName ("new label");
                marker.setComponentID ("label" + juce::String (n));
                addAndMakeVisible (marker);
            }
        }
    }

    KeyboardPicture::~KeyboardPicture() = default;

    void KeyboardPicture::paint (juce::Graphics& g)
    {
        if (scaledPicture.isValid())
            g.drawImageAt (scaledPicture, scaledPictureOrigin.x, scaledPictureOrigin.y);

        if (paintOverPicture != nullptr)
            paintOverPicture (g);
    }

    void KeyboardPicture::resized()
    {
        // Scaled once per size, not at every paint.
        scaledPicture = {};
        if (picture.isValid())
        {
            const auto fitted = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                    .appliedTo (picture.getBounds().toDouble(), keyboardLayout::pictureArea.toDouble()).toNearestInt();
            if (! fitted.isEmpty())
            {
                scaledPicture = picture.rescaled (fitted.getWidth(), fitted.getHeight(), juce::Graphics::highResamplingQuality);
                scaledPictureOrigin = fitted.getPosition();
            }
        }

        for (int n = 0; n < numShown; ++n)
        {
            const auto& c = keyboardLayout::control (n);
            selectors[(size_t) n].setBounds (c.bounds);
            markers[(size_t) n].setBounds (c.marker.x, c.marker.y, keyboardLayout::markerWidth, keyboardLayout::markerHeight);
        }
    }

    void KeyboardPicture::showTick (int control, bool shouldShow)
    {
        if (! juce::isPositiveAndBelow (control, numShown))
            return;

        const auto tick = shouldShow ? tickPicture (keyboardLayout::control (control).tick) : juce::Image();
        selectors[(size_t) control].setImages (false, true, true, tick, 1.0f, {}, tick, 1.0f, {}, tick, 1.0f, {});
    }

    void KeyboardPicture::setMarkerText (int control, const juce::String& text)
    {
        if (juce::isPositiveAndBelow (control, numShown))
            markers[(size_t) control].setText (text, juce::dontSendNotification);
    }
}
