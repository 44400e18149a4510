#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's artwork, drawn with paths and gradients at whatever scale the window is shown
// (100 % to 200 %, or the system's own), so nothing is a bitmap stretched to fit. Every
// function draws into the area it is given, in the caller's coordinates; the shapes keep the
// places the pages' controls were laid out against. Runs on the message thread.
namespace tovi::artwork
{
    // Brushed metal behind a page: a light grey falling to a darker one, with fine
    // horizontal streaks that are the same on every run.
    void drawBackground (juce::Graphics&, juce::Rectangle<int> page);

    // The Tovi as the sensitivity and assignments pages show it, fitted into `area` keeping
    // its proportions, centred; its keys and buttons lie under the controls' selectors.
    void drawKeyboard (juce::Graphics&, juce::Rectangle<float> area);

    // The orange tick that marks a control selected, drawn into its selector's bounds.
    enum class TickShape { whiteKey, blackKey, button };
    void drawTick (juce::Graphics&, TickShape, juce::Rectangle<float> bounds);

    // A tab's icon: 0 Tovi, 1 velocity curves, 2 assignments, 3 sensitivity, 4 timings.
    void drawTabIcon (juce::Graphics&, int tab, juce::Rectangle<float> bounds);

    // The transpose arrows beside OCT+, OCT- and SUSTAIN.
    void drawTransposeArrows (juce::Graphics&, juce::Rectangle<float> bounds);

    // The velocity curve's square grid with its orange frame.
    void drawCurveGraph (juce::Graphics&, juce::Rectangle<float> square);

    // The on/off curve's bar and its handle at the right end.
    void drawOnOffBar (juce::Graphics&, juce::Rectangle<float> bounds);

    // The maker's logo: M, an orange ring, X.
    void drawLogo (juce::Graphics&, juce::Rectangle<float> bounds);

    // The Tovi emblem: the mark (a keyboard and a sound wave on an orange disc) over "TOVI".
    void drawEmblem (juce::Graphics&, juce::Rectangle<float> bounds);

    // A picture of the artwork that can be shown or hidden (the transpose arrows, say).
    class Picture final : public juce::Component
    {
    public:
        using Draw = void (*) (juce::Graphics&, juce::Rectangle<float>);
        explicit Picture (Draw drawFunction) : draw (drawFunction) {}

        void setShown (bool shouldShow)         { if (shown != shouldShow) { shown = shouldShow; repaint(); } }
        bool isShown() const noexcept           { return shown; }
        void paint (juce::Graphics& g) override { if (shown) draw (g, getLocalBounds().toFloat()); }

    private:
        Draw draw;
        bool shown = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Picture)
    };
}
