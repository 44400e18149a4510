#pragma once

#include "pages/PageComponent.h"
#include "pages/velocity/CurveDrawComponent.h"
#include "pages/velocity/OnOffCurveDragComponent.h"

namespace tovi
{
    // The "Velocity Curves" tab: picks one of the six curves, shows it in the graph, lets
    // the user redraw a user curve or drag the on/off value, resets one curve or all of
    // them and reads them back. The page holds the six curves as they are being edited;
    // the assignments page reads their ranges through the page host.
    //
    // Construction, user actions and painting run on the message thread. The device link
    // calls handleParamRead, handleParamWritten and setPageEnabled from either thread,
    // always under the message-manager lock, which also guards the curve table.
    class VelocityCurvesClass final : public PageComponent,
                                      private juce::Button::Listener,
                                      private juce::ComboBox::Listener
    {
    public:
        explicit VelocityCurvesClass (PageHost* host);

        void paint (juce::Graphics&) override;
        void resized() override;

        int packParamWords (int index, float firmwareVersion, juce::uint32* words) override;
        void handleParamRead (int index, const juce::uint32* values) override;
        void handleParamWritten (int index, int code) override;

        // The selected curve index, 0..5.
        int getCurveSelectorIndex() const       { return curveIndexSegment.getSelectedItemIndex(); }
        int getOnOffValue() const               { return onOffCurve.onOffValue; }

        // The six curves as the page holds them (user curves 1-4, linear, on/off): row r is
        // curve r, byte i the output for input velocity i.
        const curves::Table& getCurves() const noexcept     { return curveTable; }

        // Before the link packs a user curve the user drew: outputs of 0 for inputs 1..127
        // become 1 (a note-on of velocity 0 is a note-off), and the modified mark clears.
        void prepareCurveForWrite (int curveIndex);

        // Shows the selected curve's row of the curve table in the graph.
        void refreshDrawing();
        void updateHint();
        void placeOnOffBar();
        void showOnOffWord (juce::uint32 word);
        void setResetCurveEnabled (bool shouldBeEnabled);

        // Selects a curve without sending anything (used when the assignments page changes
        // its own curve choice).
        void selectCurveSilently (int curveIndex);

        // The linear curve on the selector, its hint and drawing (the assignments were reset
        // with "Global velocity curves" on).
        void showLinearGlobalCurve();

        // The factory state after a factory reset: the linear curve selected, nothing sent.
        void showFactoryState();

        // Called by the main content when the connection changes: the bar stays hidden on
        // firmware below 1.15.
        void setOnOffComponentVisible (bool shouldBeVisible)    { onOffCurve.setVisible (shouldBeVisible); }
        bool isOnOffComponentVisible() const                    { return onOffCurve.isVisible(); }

        // True while another transaction owns the link, so a delayed write must wait. The
        // link clears its in-progress flags just before it hands a reply over; the page stays
        // disabled until that hand-over, and through every step of a list.
        bool isLinkBusy() const;

        // Loads a curve's default shape; for user curves the drawing's modified mark clears.
        void loadDefaultCurve (int curveIndex);

        // Every curve at its default on the page, and in the link's mirror too unless the
        // defaults are about to be written; nothing is sent.
        void resetLocally (bool alsoMirror = true);

        //==============================================================================
        juce::TextButton resetAllButton { "new button" };
        juce::TextButton readAllButton { "new button" };
        juce::ComboBox curveIndexSegment { "curveIndexSegment" };
        juce::Label hintLabel { "new label", "Select a curve" };
        CurveDrawComponent curveDraw { pageHost };
        OnOffCurveDragComponent onOffCurve { pageHost };
        juce::TextButton resetCurveButton { "resetCurveButton" };
        juce::Label axisMinLabel { "new label", "0" };
        juce::Label axisMaxLabel { "new label", "127" };

    private:
        void buttonClicked (juce::Button*) override;
        void comboBoxChanged (juce::ComboBox*) override;

        void resetAll();
        void readAll();
        void resetSelectedCurve();
        void curveChosen();
        void writeSingle (int index);
        void startList (const std::vector<int>& indexes, bool write);
        void applyResetCurveEnabled();
        // Shows a parameter of this page as the link's mirror holds it.
        void showMirrored (int index);

        juce::Image background;
        curves::Table curveTable {};

        // Whether "Reset this to default" may be enabled, for the curves it works on.
        bool resetCurveAllowed = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelocityCurvesClass)
    };
}
