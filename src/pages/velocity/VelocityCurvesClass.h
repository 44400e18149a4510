#pragma once

#include "pages/KeyboardAccess.h"
#include "pages/velocity/VelocityTexts.h"
#include "pages/PageComponent.h"
#include "pages/velocity/CurveDrawComponent.h"
#include "pages/velocity/OnOffCurveDragComponent.h"
#include "device/PageLink.h"
#include "model/DeviceState.h"

namespace tovi
{
    // The "Velocity Curves" tab: picks one of the six curves, shows it in the graph, lets
    // the user redraw a user curve or drag the on/off value, resets one curve or all of
    // them and reads them back. What the user changes is recorded as the edited words of the
    // link's DeviceState (the four user curves, the on/off value, and the keyboard's curve
    // choice on firmware with one curve for all keys); the page shows those words by
    // listening to it, whoever changed them (the user, a read, an undo, a refused write).
    // The assignments page reads the curves' ranges through the page host.
    //
    // Message thread alone: construction, user actions and painting, and the device link's
    // calls of handleParamRead, handleParamWritten, setPageEnabled and deviceStateChanged.
    class VelocityCurvesClass final : public PageComponent,
                                      private DeviceState::Listener,
                                      private juce::Button::Listener,
                                      private juce::ComboBox::Listener
    {
    public:
        explicit VelocityCurvesClass (PageHost* host);
        ~VelocityCurvesClass() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        void handleParamRead (int index, const juce::uint32* values) override;
        void handleParamWritten (int index, int code) override;

        // The selected curve index, 0..5.
        int getCurveSelectorIndex() const       { return curveIndexSegment.getSelectedItemIndex(); }

        // The on/off value as it is edited.
        int getOnOffValue() const               { return onOffValue; }

        // The six curves as they are edited (user curves 1-4, linear, on/off), decoded from
        // the DeviceState: row r is curve r, byte i the output for input velocity i.
        const curves::Table& getCurves() const noexcept     { return curveTable; }

        // Shows the selected curve's row in the graph.
        void refreshDrawing();
        void updateHint();
        void placeOnOffBar();
        void setResetCurveEnabled (bool shouldBeEnabled);

        // Selects a curve without sending anything (used when the assignments page changes
        // its own curve choice). Where the firmware has one curve for all keys, the choice is
        // the edit of the keyboard's curve word, written with it later.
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

        //==============================================================================
        juce::TextButton resetAllButton { "new button" };
        juce::TextButton readAllButton { "new button" };
        access::ComboBox curveIndexSegment { "curveIndexSegment" };
        juce::Label hintLabel { "new label", velocityTexts::selectACurve() };
        CurveDrawComponent curveDraw { pageHost };
        OnOffCurveDragComponent onOffCurve { pageHost };
        juce::TextButton resetCurveButton { "resetCurveButton" };
        juce::Label axisMinLabel { "new label", "0" };
        juce::Label axisMaxLabel { "new label", "127" };

    private:
        void buttonClicked (juce::Button*) override;
        void comboBoxChanged (juce::ComboBox*) override;
        void deviceStateChanged (int index) override;

        PageLink* getLink() const;
        Capabilities capabilities() const;

        void resetAll();
        void readAll();
        void resetSelectedCurve();
        void curveChosen();

        // Records what the keyboard is to receive for a parameter of this page; the
        // listener shows it.
        void recordEdit (int index, const juce::uint32* words, int count);
        void recordCurve (int curveIndex, const juce::uint8* outputs);
        void recordOnOffValue (juce::uint8 value);

        // The selector shows a curve; where it is the keyboard's one curve, that is an edit.
        void showSelection (int curveIndex);

        // Decodes a parameter's edited words into what the page shows.
        void showParam (int index);
        void showSelectedCurve();
        void applyResetCurveEnabled();

        // The bar's value: the one being dragged, else the edited one.
        int getShownOnOffValue() const;


        // Decoded from the DeviceState by showParam only; the linear row is the built-in shape.
        curves::Table curveTable {};
        juce::uint8 onOffValue = curves::defaultOnOffValue;

        // The DeviceState this page listens to, while its link is there.
        DeviceState* listenedState = nullptr;

        // Whether "Reset this to default" may be enabled, for the curves it works on.
        bool resetCurveAllowed = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelocityCurvesClass)
    };
}
