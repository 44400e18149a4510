#include "pages/sensitivity/SensitivityClass.h"
#include "device/MidiController.h"
#include "model/Capabilities.h"
#include "model/ReadOrder.h"
#include "pages/PageHost.h"

// The sensitivity page's words, defaults, buttons and calibration, and the keyboard's
// replies for the parameters it owns.
namespace tovi
{
    using namespace sensitivity;

    namespace
    {
        MidiController* getLink()   { return MidiController::getInstance(); }

        bool isGainParam (int index) noexcept
        {
            return index >= params::keyGain0 && index <= params::keyGain27;
        }

        float firmwareVersion()
        {
            auto* link = getLink();
            return link != nullptr ? link->getIdentity().firmwareVersion : 0.0f;
        }
    }

    //==============================================================================
    int SensitivityClass::packParamWords (int index, float version, juce::uint32* words)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        const auto count = params::getWordCount (index);
        std::fill (words, words + count, 0u);

        if (isGainParam (index))
            words[0] = pendingGains[(size_t) (index - params::keyGain0)];
        else if (index == params::noiseFloor)
            words[0] = (juce::uint32) (juce::int32) noiseFloorSlider.getValue();
        else if (index == params::adcFilter)
            words[0] = encodeAdcFilter (filterTypeCombo.getSelectedItemIndex(), adSamplingTimeCombobox.getSelectedItemIndex(), version);

        return count;
    }

    //==============================================================================
    juce::uint32 SensitivityClass::getDeviceGain (int sensor) const
    {
        auto* link = getLink();
        const auto* words = link != nullptr && juce::isPositiveAndBelow (sensor, numSensors)
                                ? link->getDeviceState().getConfirmed (params::keyGain0 + sensor) : nullptr;
        return words != nullptr ? words[0] : 0u;
    }

    std::array<juce::uint32, numSensors> SensitivityClass::getDeviceGains() const
    {
        std::array<juce::uint32, numSensors> gains {};
        for (int k = 0; k < numSensors; ++k)
            gains[(size_t) k] = getDeviceGain (k);
        return gains;
    }

    calibration::Responses SensitivityClass::getSensorResponses() const
    {
        auto* link = getLink();
        if (link == nullptr)
            return calibration::factoryResponses();

        const auto& state = link->getDeviceState();
        curves::Table table {};
        for (int curve = 0; curve < curves::numUserCurves; ++curve)
            params::unpackCurveWords (state.getConfirmed (params::userCurve1 + curve), table[curve]);
        curves::loadDefaultCurve (table, curves::linearCurve, 0);
        curves::fillRow (table, curves::onOffCurve, (juce::uint8) juce::jlimit (0u, 127u, state.getConfirmed (params::onOffCurveValue)[0]));

        // Older firmware plays every key through the one keyboard curve.
        const auto perKeyCurves = Capabilities::forFirmware (link->getIdentity().firmwareVersion).assignmentRecords;

        calibration::Responses responses;
        for (int sensor = 0; sensor < numSensors; ++sensor)
        {
            auto record = unpackAssignment (state.getConfirmed (getAssignmentParam (sensor)));
            if (! perKeyCurves)
                record.setCurve ((int) state.getConfirmed (params::velocityCurveIndex)[0]);
            responses[(size_t) sensor] = calibration::responseOf (record, table);
        }
        return responses;
    }

    void SensitivityClass::noteEdit (int index, juce::uint32 word)
    {
        if (auto* link = getLink())
            link->getDeviceState().edit (index, &word, 1);
    }

    //==============================================================================
    void SensitivityClass::setDefaults()
    {
        writer.cancelAll();
        deselectAllKeys();
        auto* link = getLink();

        // The keyboard is taken to hold its factory values (at start, until it is read, and
        // after a factory reset): they become the confirmed words.
        const auto assume = [link] (int index, juce::uint32 word)
        {
            if (link != nullptr)
                link->getDeviceState().confirmRead (index, &word, 1);
        };

        for (int k = 0; k < numSensors; ++k)
        {
            const auto gain = defaultGain (k);
            pendingGains[(size_t) k] = gain;
            assume (params::keyGain0 + k, gain);
            showPercent (k, gain);
        }

        gainSlider.setRange (minPercent, maxPercent, 1.0);
        gainSlider.setValue (minPercent, juce::dontSendNotification);
        noiseFloorSlider.setRange (0.0, maxNoiseFloor, 1.0);
        noiseFloorSlider.setValue (defaultNoiseFloor, juce::dontSendNotification);

        filterTypeCombo.setSelectedItemIndex (defaultFilterIndex, juce::dontSendNotification);
        adSamplingTimeCombobox.setSelectedItemIndex (defaultSpeedIndex, juce::dontSendNotification);

        assume (params::noiseFloor, defaultNoiseFloor);
        assume (params::adcFilter, defaultAdcFilter);

        updateGainSlider();
    }

    void SensitivityClass::applyFirmwareRules()
    {
        const auto capabilities = Capabilities::forFirmware (firmwareVersion());
        filterTypeCombo.setItemEnabled (4, capabilities.hardFilter);
        adSamplingTimeCombobox.setEnabled (capabilities.adcSpeedSetting);
    }

    //==============================================================================
    void SensitivityClass::buttonClicked (juce::Button* button)
    {
        if (button == &selectAllButton)
        {
            if (selectAllNext)
                selectAllKeys();
            else
                deselectAllKeys();

            updateGainSlider();
        }
        else if (button == &resetAllButton)
        {
            resetAll();
        }
        else if (button == &readAllButton)
        {
            readAll();
        }
        else if (button == &calibrateButton)
        {
            openCalibration();
        }
    }

    //==============================================================================
    void SensitivityClass::strokeHeard (int sensor, int velocity)
    {
        liveStrokes.strokeHeard (sensor, velocity);
        if (calibration != nullptr && juce::isPositiveAndBelow (sensor, numSensors))
            calibration->strokeHeard (sensor, velocity);
    }

    //==============================================================================
    void SensitivityClass::openCalibration()
    {
        if (calibration != nullptr)
            return;

        calibration = std::make_unique<CalibrationPanel>();
        calibration->currentGains = [this] { return getDeviceGains(); };
        calibration->currentResponses = [this] { return getSensorResponses(); };
        calibration->onClose = [this] { closeCalibration(); };
        calibration->onAccept = [this] (std::vector<std::pair<int, juce::uint32>> gains)
        {
            if (gains.empty())
                return calibrationWriteFinished (true);

            // The setup is backed up first, as before a factory reset.
            juce::Component::SafePointer<SensitivityClass> safeThis (this);
            if (pageHost == nullptr)
                return writeCalibratedGains (gains);

            pageHost->backUpSetupThen ("calibration",
                                       [safeThis, gains] { if (safeThis != nullptr) safeThis->writeCalibratedGains (gains); },
                                       [safeThis] { if (safeThis != nullptr) safeThis->calibrationWriteFinished (false); });
        };

        addAndMakeVisible (*calibration);
        calibration->setBounds (getLocalBounds());
    }

    void SensitivityClass::closeCalibration()
    {
        if (calibration == nullptr)
            return;

        // Closed from one of the panel's own buttons: it goes once that click is over.
        calibration->setVisible (false);
        juce::Component::SafePointer<SensitivityClass> safeThis (this);
        juce::MessageManager::callAsync ([safeThis]
        {
            if (safeThis != nullptr && safeThis->calibration != nullptr && ! safeThis->calibration->isVisible())
                safeThis->calibration.reset();
        });
    }

    void SensitivityClass::writeCalibratedGains (const std::vector<std::pair<int, juce::uint32>>& gains)
    {
        auto* link = getLink();
        if (link == nullptr || ! link->isConnectedNormal())
            return calibrationWriteFinished (false);

        // The new gains show at once and count as the keyboard's once it acknowledges them;
        // a refused write brings back what the keyboard still holds.
        std::vector<int> order;
        for (const auto& [sensor, gain] : gains)
        {
            if (! juce::isPositiveAndBelow (sensor, numSensors) || ! isUsableGain (gain))
                continue;

            pendingGains[(size_t) sensor] = gain;
            noteEdit (params::keyGain0 + sensor, gain);
            showPercent (sensor, gain);
            writer.cancel (params::keyGain0 + sensor);
            order.push_back (params::keyGain0 + sensor);
        }
        updateGainSlider();

        if (order.empty())
            return calibrationWriteFinished (true);

        juce::Component::SafePointer<SensitivityClass> safeThis (this);
        link->startWriteList (order, [safeThis, gains] (int code)
        {
            auto* l = safeThis != nullptr ? getLink() : nullptr;
            if (l == nullptr)
                return;

            // A list stops at its first failed write: the gains before it are the keyboard's.
            int written = 0, total = 0;
            for (const auto& [sensor, gain] : gains)
            {
                if (! juce::isPositiveAndBelow (sensor, numSensors) || ! isUsableGain (gain))
                    continue;
                ++total;
                written += l->paramMirror[params::keyGain0 + sensor][0] == gain ? 1 : 0;
            }
            safeThis->calibrationWriteFinished (code == 0, written, total);
        });
    }

    void SensitivityClass::calibrationWriteFinished (bool ok, int written, int total)
    {
        if (calibration != nullptr)
            calibration->writeFinished (ok, written, total);
    }

    void SensitivityClass::sliderValueChanged (juce::Slider* slider)
    {
        if (slider == &gainSlider)
            gainSliderMoved();
        else if (slider == &noiseFloorSlider)
        {
            noteEdit (params::noiseFloor, (juce::uint32) (juce::int32) noiseFloorSlider.getValue());
            writer.changed (params::noiseFloor);
        }
    }

    void SensitivityClass::gainSliderMoved()
    {
        const auto percent = (int) gainSlider.getValue();
        showPercentColourOnSlider ((float) percent);

        // The labels show the new percentage at once; the confirmed gains change only when
        // the keyboard acknowledges the writes.
        for (int k = 0; k < numSensors; ++k)
        {
            if (! selected[(size_t) k])
                continue;

            pendingGains[(size_t) k] = gainFromPercent (percent);
            noteEdit (params::keyGain0 + k, pendingGains[(size_t) k]);
            showPercent (k, pendingGains[(size_t) k]);
            writer.changed (params::keyGain0 + k);
        }
    }

    void SensitivityClass::comboBoxChanged (juce::ComboBox*)
    {
        auto* link = getLink();
        if (link == nullptr)
            return;

        noteEdit (params::adcFilter, encodeAdcFilter (filterTypeCombo.getSelectedItemIndex(),
                                                      adSamplingTimeCombobox.getSelectedItemIndex(), firmwareVersion()));

        // Written at once; behind an outstanding request it waits its turn instead.
        if (link->isBusy())
            writer.changed (params::adcFilter);
        else
            link->writeSingle (params::adcFilter);
    }

    void SensitivityClass::resetAll()
    {
        auto* link = getLink();
        if (link == nullptr)
            return;

        // The defaults are shown at once but count as the keyboard's only once it confirms
        // them; a refused write brings back what the keyboard still holds.
        writer.cancelAll();

        for (int k = 0; k < numSensors; ++k)
        {
            pendingGains[(size_t) k] = defaultGain (k);
            noteEdit (params::keyGain0 + k, pendingGains[(size_t) k]);
            showPercent (k, pendingGains[(size_t) k]);
        }

        noiseFloorSlider.setValue (defaultNoiseFloor, juce::dontSendNotification);
        filterTypeCombo.setSelectedItemIndex (defaultFilterIndex, juce::dontSendNotification);
        adSamplingTimeCombobox.setSelectedItemIndex (defaultSpeedIndex, juce::dontSendNotification);
        noteEdit (params::noiseFloor, defaultNoiseFloor);
        noteEdit (params::adcFilter, encodeAdcFilter (defaultFilterIndex, defaultSpeedIndex, firmwareVersion()));

        deselectAllKeys();
        updateGainSlider();

        const auto order = readorder::sensitivityPage();
        if (link->isBusy())
        {
            for (auto index : order)
                writer.changed (index);
        }
        else
        {
            link->startWriteList (order);
        }
    }

    void SensitivityClass::readAll()
    {
        auto* link = getLink();
        if (link != nullptr && ! link->isBusy())
            link->startReadList (readorder::sensitivityPage());
    }

    //==============================================================================
    void SensitivityClass::handleParamRead (int index, const juce::uint32* values)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        auto* link = getLink();
        if (values == nullptr || link == nullptr || ! params::isValidIndex (index))
            return;

        // What the keyboard holds now supersedes a write of the same parameter still waiting.
        writer.cancel (index);

        if (isGainParam (index))
        {
            const auto sensor = index - params::keyGain0;
            pendingGains[(size_t) sensor] = values[0];
            showPercent (sensor, values[0]);

            if (selected[(size_t) sensor])
                updateGainSlider();
        }
        else if (index == params::noiseFloor)
        {
            noiseFloorSlider.setValue ((double) values[0], juce::dontSendNotification);
        }
        else if (index == params::adcFilter)
        {
            showAdcValue (values[0], link->getIdentity().firmwareVersion);
        }
    }

    void SensitivityClass::handleParamWritten (int index, int code)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        auto* link = getLink();
        if (link == nullptr || ! params::isValidIndex (index))
            return;

        // The link has already confirmed the acknowledged word in its device state.
        if (code == 0)
            return;

        revertUnconfirmedEdits();
        refreshSelectedLabels();
        updateGainSlider();
    }

    void SensitivityClass::revertUnconfirmedEdits()
    {
        auto* link = getLink();
        if (link == nullptr)
            return;

        auto& state = link->getDeviceState();

        for (int k = 0; k < numSensors; ++k)
        {
            if (writer.isPending (params::keyGain0 + k))
                continue;

            state.revert (params::keyGain0 + k);
            const auto confirmed = getDeviceGain (k);
            if (pendingGains[(size_t) k] == confirmed)
                continue;

            pendingGains[(size_t) k] = confirmed;
            showPercent (k, confirmed);
        }

        if (! writer.isPending (params::noiseFloor))
        {
            state.revert (params::noiseFloor);
            noiseFloorSlider.setValue ((double) link->paramMirror[params::noiseFloor][0], juce::dontSendNotification);
        }

        if (! writer.isPending (params::adcFilter))
        {
            state.revert (params::adcFilter);
            showAdcValue (link->paramMirror[params::adcFilter][0], link->getIdentity().firmwareVersion);
        }
    }
}
