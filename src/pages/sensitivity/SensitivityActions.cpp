/*
 * Connects the sensitivity page's widgets to the link's device state. Edits go into the edited
 * words, then to the keyboard through the writer or a direct link write. Reads and
 * acknowledgements come back through deviceStateChanged, handleParamRead and handleParamWritten,
 * which refresh the labels and the gain slider. The labels show edited gains, while the
 * calibration panel, created on demand, is given confirmed gains and the keyboard's curves. Its
 * accepted gains are written after a setup backup when a host is present, and the outcome goes
 * back to it through calibrationWriteFinished.
 */
#include "pages/sensitivity/SensitivityClass.h"
#include "model/Capabilities.h"
#include "model/ControlTable.h"
#include "model/ReadOrder.h"
#include "pages/PageHost.h"

#include <algorithm>
#include <utility>

// The sensitivity page's words, defaults, buttons and calibration, and the keyboard's
// replies for the parameters it owns.
namespace tovi
{
    using namespace sensitivity;

    //==============================================================================
    PageLink* SensitivityClass::getLink() const
    {
        // Every link-dependent method goes through here; without a host they fall back to factory
        // values or do nothing.
        return pageHost != nullptr ? pageHost->getLink() : nullptr;
    }

    float SensitivityClass::firmwareVersion() const
    {
        auto* link = getLink();
        // This version, 0.0f without a link, is what factoryWord, showAdcValue and encodeAdcFilter
        // receive from this page.
        return link != nullptr ? link->getFirmwareVersion() : 0.0f;
    }

    //==============================================================================
    juce::uint32 SensitivityClass::getEditedWord (int index) const
    {
        // Without a link (while the window closes) the page shows the factory values.
        auto* link = getLink();
        const auto* words = link != nullptr ? link->getDeviceState().getEdited (index) : nullptr;
        return words != nullptr ? words[0] : factoryWord (index, 0.0f);
    }

    juce::uint32 SensitivityClass::getEditedGain (int sensor) const
    {
        // An out-of-range sensor gives 0 rather than a factory gain.
        return juce::isPositiveAndBelow (sensor, numSensors) ? getEditedWord (controls::control (sensor).gainParam) : 0u;
    }

    void SensitivityClass::deviceStateChanged (int index)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        showEdited (index);
    }

    void SensitivityClass::showEdited (int index)
    {
        const auto* row = findParam (index);
        if (row == nullptr)
            return;

        const auto word = getEditedWord (index);
        switch (row->widget)
        {
            case Widget::gainLabel:
            {
                const auto sensor = index - row->first;
                // std::exchange caches the new word and returns the old one, so an unchanged gain
                // returns before any label or slider work.
                if (std::exchange (shownGains[(size_t) sensor], word) == word)
                    return;

                showPercent (sensor, word);

                // The slider follows a selected sensor's gain, unless it is what moved it.
                if (selected[(size_t) sensor] && ! movingGains)
                    updateGainSlider();
                return;
            }

            case Widget::noiseFloorSlider:
                noiseFloorSlider.setValue ((double) word, juce::dontSendNotification);
                return;

            case Widget::converterSelectors:
                showAdcValue (word, firmwareVersion());
                return;
        }
    }

    void SensitivityClass::showAll()
    {
        for (const auto& row : rows())
            for (int index = row.first; index <= row.last; ++index)
            {
                if (row.widget != Widget::gainLabel)
                {
                    showEdited (index);
                    continue;
                }

                // Gains are cached here directly rather than through showEdited, whose exchange
                // check would skip a label whose cached word already matches. The slider is then
                // updated once, after all rows.
                const auto sensor = index - row.first;
                shownGains[(size_t) sensor] = getEditedWord (index);
                showPercent (sensor, shownGains[(size_t) sensor]);
            }

        updateGainSlider();
    }

    //==============================================================================
    juce::uint32 SensitivityClass::getDeviceGain (int sensor) const
    {
        auto* link = getLink();
        // This reads the confirmed word, not the edited one. It gives 0 without a link or for an
        // out-of-range sensor.
        const auto* words = link != nullptr && juce::isPositiveAndBelow (sensor, numSensors)
                                ? link->getDeviceState().getConfirmed (controls::control (sensor).gainParam) : nullptr;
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
        const auto perKeyCurves = link->getCapabilities().assignmentRecords;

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
        // Only the edited word changes; nothing is sent until the writer or a link write carries
        // it.
        if (auto* link = getLink())
            link->getDeviceState().edit (index, &word, 1);
    }

    //==============================================================================
    void SensitivityClass::setDefaults()
    {
        // Pending writes are dropped first, so none of them can follow the factory values
        // confirmed below.
        writer.cancelAll();
        deselectAllKeys();

        gainSlider.setRange (minPercent, maxPercent, 1.0);
        gainSlider.setValue (minPercent, juce::dontSendNotification);
        noiseFloorSlider.setRange (0.0, maxNoiseFloor, 1.0);

        // Older firmware's converter word has no speed: its selector rests at the default.
        filterTypeCombo.setSelectedItemIndex (defaultFilterIndex, juce::dontSendNotification);
        adSamplingTimeCombobox.setSelectedItemIndex (defaultSpeedIndex, juce::dontSendNotification);

        // The keyboard is taken to hold its factory values (at start, until it is read, and
        // after a factory reset): they become the confirmed words, and the page shows them.
        if (auto* link = getLink())
        {
            const auto version = firmwareVersion();
            for (const auto& row : rows())
                for (int index = row.first; index <= row.last; ++index)
                {
                    const auto word = row.factoryWord (index, version);
                    link->getDeviceState().confirmRead (index, &word, 1);
                }
        }

        showAll();
    }

    void SensitivityClass::applyFirmwareRules()
    {
        const auto capabilities = Capabilities::forFirmware (firmwareVersion());
        // Selector item 4 is enabled only when the firmware's capabilities include the hard
        // filter.
        filterTypeCombo.setItemEnabled (4, capabilities.hardFilter);
        adSamplingTimeCombobox.setEnabled (capabilities.adcSpeedSetting);
    }

    //==============================================================================
    void SensitivityClass::buttonClicked (juce::Button* button)
    {
        if (button == &selectAllButton)
        {
            // selectAllNext decides whether the button selects or clears; the slider then follows
            // the new selection.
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
        // Live strokes get every stroke, but the panel gets only in-range sensors, and only while
        // it exists.
        if (calibration != nullptr && juce::isPositiveAndBelow (sensor, numSensors))
            calibration->strokeHeard (sensor, velocity);
    }

    //==============================================================================
    void SensitivityClass::openCalibration()
    {
        // Only one panel exists at a time; the object stays until the deferred reset in
        // closeCalibration.
        if (calibration != nullptr)
            return;

        calibration = std::make_unique<CalibrationPanel>();
        calibration->currentGains = [this] { return getDeviceGains(); };
        calibration->currentResponses = [this] { return getSensorResponses(); };
        calibration->onClose = [this] { closeCalibration(); };
        calibration->onAccept = [this] (std::vector<std::pair<int, juce::uint32>> gains)
        {
            // An empty list means nothing changes, so the panel hears of success with no backup
            // and no write.
            if (gains.empty())
                return calibrationWriteFinished (true);

            // The setup is backed up first, as before a factory reset.
            juce::Component::SafePointer<SensitivityClass> safeThis (this);
            // Without a host there is no backup step, and the gains are written at once.
            if (pageHost == nullptr)
                return writeCalibratedGains (gains);

            // Both callbacks check the SafePointer, since the page may be gone when the backup
            // ends. A failed backup is reported as a failed write, and no gain is sent.
            pageHost->backUpSetupThen (backups::Reason::calibration,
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
        // Deleting the panel from inside its own click handler would destroy it mid-callback, so
        // the reset is deferred. The checks skip it if the page or panel is already gone.
        juce::MessageManager::callAsync ([safeThis]
        {
            if (safeThis != nullptr && safeThis->calibration != nullptr && ! safeThis->calibration->isVisible())
                safeThis->calibration.reset();
        });
    }

    void SensitivityClass::writeCalibratedGains (const std::vector<std::pair<int, juce::uint32>>& gains)
    {
        auto* link = getLink();
        // Without a normal connection, no edit is noted and the panel is told the write failed.
        if (link == nullptr || ! link->isConnectedNormal())
            return calibrationWriteFinished (false);

        // The new gains show at once and count as the keyboard's once it acknowledges them;
        // a refused write brings back what the keyboard still holds.
        std::vector<int> order;
        for (const auto& [sensor, gain] : gains)
        {
            // Out-of-range sensors and unusable words are skipped here and again in the completion
            // callback, so total counts exactly the queued pairs.
            if (! juce::isPositiveAndBelow (sensor, numSensors) || ! isUsableGain (gain))
                continue;

            const auto param = controls::control (sensor).gainParam;
            noteEdit (param, gain);
            // A queued writer write of the same gain is cancelled so it cannot land after the
            // calibrated word.
            writer.cancel (param);
            order.push_back (param);
        }
        updateGainSlider();

        if (order.empty())
            return calibrationWriteFinished (true);

        juce::Component::SafePointer<SensitivityClass> safeThis (this);
        link->startWriteList (order, [safeThis, gains] (int code)
        {
            auto* l = safeThis != nullptr ? safeThis->getLink() : nullptr;
            if (l == nullptr)
                return;

            // A list stops at its first failed write: the gains before it are the keyboard's.
            int written = 0, total = 0;
            for (const auto& [sensor, gain] : gains)
            {
                if (! juce::isPositiveAndBelow (sensor, numSensors) || ! isUsableGain (gain))
                    continue;
                ++total;
                // written counts the gains whose confirmed word now matches. If a list of five
                // stops at its third entry, the first two are confirmed: written is 2, total is 5,
                // and code is non-zero.
                written += l->getDeviceState().getConfirmed (controls::control (sensor).gainParam)[0] == gain ? 1 : 0;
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
            // The slider's double is truncated to an integer before it becomes the word.
            noteEdit (params::noiseFloor, (juce::uint32) (juce::int32) noiseFloorSlider.getValue());
            writer.changed (params::noiseFloor);
        }
    }

    void SensitivityClass::gainSliderMoved()
    {
        // The value is truncated to a whole percentage, and that single gain word goes to every
        // selected sensor.
        const auto percent = (int) gainSlider.getValue();
        showPercentColourOnSlider ((float) percent);

        // The labels show the new percentage at once; the confirmed gains change only when
        // the keyboard acknowledges the writes.
        const juce::ScopedValueSetter<bool> moving (movingGains, true);
        for (int k = 0; k < numSensors; ++k)
        {
            if (! selected[(size_t) k])
                continue;

            const auto param = controls::control (k).gainParam;
            noteEdit (param, gainFromPercent (percent));
            writer.changed (param);
        }
    }

    void SensitivityClass::comboBoxChanged (juce::ComboBox*)
    {
        auto* link = getLink();
        if (link == nullptr)
            return;

        // Both selectors go into one converter word, encoded for the firmware version.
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

        const auto version = firmwareVersion();
        for (const auto& row : rows())
            for (int index = row.first; index <= row.last; ++index)
                noteEdit (index, row.factoryWord (index, version));

        // Older firmware's converter word has no speed: its selector goes back to the default.
        adSamplingTimeCombobox.setSelectedItemIndex (defaultSpeedIndex, juce::dontSendNotification);

        deselectAllKeys();
        updateGainSlider();

        // While the link is busy, each sensitivity parameter is queued in the page's read order;
        // otherwise the whole page is written in one request.
        if (link->isBusy())
        {
            for (auto index : readorder::page (params::Page::sensitivity, version))
                writer.changed (index);
        }
        else
        {
            link->writePage (params::Page::sensitivity);
        }
    }

    void SensitivityClass::readAll()
    {
        auto* link = getLink();
        // A read starts only when the link is idle; a click while it is busy does nothing.
        if (link != nullptr && ! link->isBusy())
            link->readPage (params::Page::sensitivity);
    }

    //==============================================================================
    // The device state has shown what was read or written before these are called.
    void SensitivityClass::handleParamRead (int index, const juce::uint32* values)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        if (values == nullptr || ! params::isValidIndex (index))
            return;

        // What the keyboard holds now supersedes a write of the same parameter still waiting.
        writer.cancel (index);

        // index - keyGain0 gives the sensor. The slider refreshes only for a selected one, since
        // it shows the selected sensors' gain.
        if (isGain (index) && selected[(size_t) (index - params::keyGain0)])
            updateGainSlider();
    }

    void SensitivityClass::handleParamWritten (int index, int code)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

        // A refused write's edits went back to what the keyboard holds.
        if (code != 0 && params::isValidIndex (index))
            updateGainSlider();
    }
}
