#pragma once

#include "device/PageLink.h"
#include "pages/sensitivity/SensitivityTexts.h"
#include "pages/PageComponent.h"
#include "pages/DelayedWriter.h"
#include "pages/KeyboardPicture.h"
#include "pages/sensitivity/CalibrationPanel.h"
#include "pages/sensitivity/LiveStrokes.h"
#include "model/SensitivityParams.h"
#include "pages/sensitivity/PercentColour.h"

#include <array>
#include <vector>

namespace tovi
{
    // The "Sensitivity" tab: the noise floor and the converter's filter and speed for the
    // whole keyboard, and a gain for each of the 28 sensing keys and buttons. The user
    // selects sensors on the keyboard picture and sets their gain, as a percentage, with
    // one slider; each sensor shows its own percentage in a small coloured label.
    //
    // Slider moves go out 500 ms after the last movement, every changed parameter once with
    // its latest value, in the order of first change; selector changes go out at once.
    // Every change is recorded in the link's device state as it happens, and the widgets
    // show the device state's edited words: the user's edits, what a read found, what a
    // refused write went back to.
    //
    // Message thread alone: construction, user actions, timers and painting, and the link's
    // calls of the reply handlers, the device state's listener and setPageEnabled.
    class SensitivityClass final : public PageComponent,
                                   private DeviceState::Listener,
                                   private juce::Slider::Listener,
                                   private juce::ComboBox::Listener,
                                   private juce::Button::Listener
    {
    public:
        explicit SensitivityClass (PageHost* host);
        ~SensitivityClass() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        //==============================================================================
        // The link's side: the words it writes for parameters 4-31, 40 and 41 (the edited
        // words), and what the keyboard answered, on the message thread.
        void handleParamRead (int index, const juce::uint32* values) override;
        void handleParamWritten (int index, int code) override;
        void setPageEnabled (bool shouldBeEnabled) override;

        // Firmware-dependent choices, refreshed by the main content when the connection changes.
        void applyFirmwareRules();

        //==============================================================================
        // Selection on the keyboard picture.
        void toggleKey (juce::Button* sensorButton);
        void selectAllKeys();
        void deselectAllKeys();
        void updateGainSlider();

        // Every control at the keyboard's factory values, which the link's device state takes
        // as confirmed, and no sensor selected; nothing is sent. Used at start and after a
        // factory reset.
        void setDefaults();

        //==============================================================================
        // What the keyboard plays. Message thread: a stroke of sensor 0..27 with its velocity
        // shows on the keyboard picture for liveStrokeMs, and counts for the calibration
        // assistant while it listens.
        void strokeHeard (int sensor, int velocity);
        int getLiveVelocity (int sensor) const          { return liveStrokes.getVelocity (sensor); }
        static constexpr int liveStrokeMs = LiveStrokes::shownMs;

        // "Calibrate gains...": the assistant over the page, until it is closed. Accepting
        // its proposal backs the setup up, then writes the changed gains as one list.
        void openCalibration();
        CalibrationPanel* getCalibrationPanel() const noexcept     { return calibration.get(); }

        static constexpr int writeDelayMs = 500;

        bool isSelected (int sensor) const                  { return selected[(size_t) sensor]; }
        // The gain the keyboard confirmed for a sensor, and the one being edited, as the link's
        // device state holds them.
        juce::uint32 getDeviceGain (int sensor) const;
        juce::uint32 getEditedGain (int sensor) const;
        bool isWritePending (int index) const               { return writer.isPending (index); }
        bool hasPendingWrites() const                       { return writer.hasPending(); }
        bool willSelectAllNext() const                      { return selectAllNext; }

        //==============================================================================
        juce::GroupComponent group { "new group", sensitivityTexts::globalParametersGroup() };
        juce::Label warningLabel, noiseLabel, filterLabel, gainsLabel, gainCaption, hintLabel, noKeyLabel,
                    percentSignLabel, speedLabel;
        access::ComboBox filterTypeCombo { "new combo box" };
        access::ComboBox adSamplingTimeCombobox { "adSamplingTimeCombobox" };
        access::Slider gainSlider, noiseFloorSlider;
        juce::TextButton resetAllButton { sensitivityTexts::resetAllButton() };
        juce::TextButton readAllButton { sensitivityTexts::readAllButton() };
        juce::TextButton selectAllButton { sensitivityTexts::selectAllButton() };
        juce::TextButton calibrateButton { sensitivityTexts::calibrateButton() };
        KeyboardPicture keyboard { sensitivity::numSensors, "keyButton", false };
        std::array<juce::Label, sensitivity::numSensors> percentLabels;

    private:
        // The constructor's parts: the page's labels, its controls and its buttons.
        void setUpLabels();
        void setUpControls();
        void setUpButtons();

        void deviceStateChanged (int index) override;
        void sliderValueChanged (juce::Slider*) override;
        void comboBoxChanged (juce::ComboBox*) override;
        void buttonClicked (juce::Button*) override;

        void gainSliderMoved();
        void resetAll();
        void readAll();

        void showTick (int sensor);
        void hideTick (int sensor);
        void showPercent (int sensor, juce::uint32 gain);
        void showPercentColourOnSlider (float percent);
        void showAdcValue (juce::uint32 value, float firmwareVersion);

        // The link the host gives the page; null while the window closes.
        PageLink* getLink() const;
        float firmwareVersion() const;

        // Shows a parameter's edited words in the widget its row names; showAll shows every one.
        void showEdited (int index);
        void showAll();
        juce::uint32 getEditedWord (int index) const;

        // Tells the link's device state what the user now wants for a parameter of this page.
        void noteEdit (int index, juce::uint32 word);

        std::array<juce::uint32, sensitivity::numSensors> getDeviceGains() const;
        // How each sensor's strength shows in what it sends, from the records and curves the
        // keyboard holds.
        calibration::Responses getSensorResponses() const;

        // The device state this page listens to, and the gains its labels show as that state
        // last gave them (a gain the state tells again moves nothing, e.g. when acknowledged).
        DeviceState* listenedState = nullptr;
        std::array<juce::uint32, sensitivity::numSensors> shownGains {};
        // The gain slider is recording the user's own moves: it is not moved back meanwhile.
        bool movingGains = false;

        std::array<bool, sensitivity::numSensors> selected {};
        bool selectAllNext = true;

        DelayedWriter writer { writeDelayMs, pageHost };
        void paintPlates (juce::Graphics&);

        void closeCalibration();
        void writeCalibratedGains (const std::vector<std::pair<int, juce::uint32>>& gains);
        void calibrationWriteFinished (bool ok, int written = 0, int total = 0);

        LiveStrokes liveStrokes { keyboard };
        std::unique_ptr<CalibrationPanel> calibration;


        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SensitivityClass)
    };
}
