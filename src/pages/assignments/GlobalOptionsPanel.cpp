/*
 * Shows the global options word with one widget per field, built from optionsWord::rows(), and
 * sends the word to the keyboard when the user changes a field. showWord unpacks a word into the
 * widgets. getWord reads the widgets back over the device's confirmed word and packs them for the
 * firmware version. A hidden legacy channel selector takes the channel's place for older firmware,
 * and showForFirmware switches between it and the full set of widgets. Each user edit reaches
 * optionChanged, which tells the page through onOptionsChanged and writes the parameter through
 * the host's link, either at once or through writer.
 */
#include "pages/assignments/GlobalOptionsPanel.h"
#include "pages/assignments/AssignmentsTexts.h"
#include "pages/assignments/AssignmentsLayout.h"
#include "pages/assignments/PanelWidgets.h"
#include "pages/PageHost.h"
#include "model/Capabilities.h"
#include "platform/MessageBoxes.h"

#include <iterator>

namespace tovi
{
    using panelWidgets::selectedIndex;

    namespace
    {
        // The after-touch type index meaning none; widgets that need after touch are closed while
        // it is selected.
        constexpr int afterTouchNone = 0;

        // The layout must hold one widget place and one caption place for each field of the word.
        static_assert (std::size (assignmentsLayout::globalOptions::fieldWidgets) == optionsWord::numFields
                        && std::size (assignmentsLayout::globalOptions::fieldCaptions) == optionsWord::numFields,
                       "every field of the global options word has its place");
    }

    GlobalOptionsPanel::GlobalOptionsPanel (const PageHost* h)
        : host (h), writer { 20, h }
    {
        setName ("globalOptionsPanel");
        // The panel takes no clicks itself; its children do.
        setInterceptsMouseClicks (false, true);

        const auto setUpLabel = [this] (juce::Label& label, const char* name, const juce::String& text)
        {
            panelWidgets::setUpLabel (*this, label, name, text);
        };

        const auto setUpSelector = [this] (juce::ComboBox& box, const char* name, const juce::StringArray& items, const juce::String& tooltip)
        {
            panelWidgets::setUpSelector (*this, box, name, items, tooltip);
        };

        const auto setUpToggle = [this] (juce::ToggleButton& toggle, const char* name, const juce::String& tooltip)
        {
            toggle.setName (name);
            toggle.setTooltip (tooltip);
            addAndMakeVisible (toggle);
        };

        afterTouchGroup.setName ("fullAssign200");
        afterTouchGroup.setText (assignmentsTexts::afterTouchGroup());
        addAndMakeVisible (afterTouchGroup);
        globalGroup.setName ("fullAssign203");
        globalGroup.setText (assignmentsTexts::globalParametersGroup());
        addAndMakeVisible (globalGroup);

        // The fields of the word, each as its row shows it. Only user actions reach their
        // callbacks: code sets every control without notification.
        for (const auto& row : optionsWord::rows())
        {
            // The field is captured by value so that each callback knows which field it stands
            // for.
            const auto field = row.field;
            if (row.widget == optionsWord::Widget::selector)
            {
                // A selector row gets a caption label. The same text is also the selector's title
                // for screen readers.
                setUpLabel (fieldCaptions[field], row.captionName, optionsWord::textOf (row));
                setUpSelector (fieldSelectors[field], row.componentName, optionsWord::itemsOf (row), optionsWord::tooltipOf (row));
                fieldSelectors[field].setTitle (optionsWord::textOf (row));
                fieldSelectors[field].onChange = [this, field] { optionChanged (field); };
            }
            else if (row.widget == optionsWord::Widget::toggle)
            {
                // A toggle carries its text itself and needs no caption.
                fieldToggles[field].setButtonText (optionsWord::textOf (row));
                setUpToggle (fieldToggles[field], row.componentName, optionsWord::tooltipOf (row));
                fieldToggles[field].onClick = [this, field] { optionChanged (field); };
            }
        }

        setUpLabel (afterTouchPatternLabel, "fullAssign107", "-");
        setUpToggle (globalChannelToggle, "fullAssign204", assignmentsTexts::globalChannelTooltip());
        setUpToggle (globalCurveToggle, "fullAssign205", assignmentsTexts::globalCurveTooltip());

        // Legacy components, for firmware up to 1.15.
        juce::StringArray channels;
        for (int c = 1; c <= 16; ++c)
            channels.add (juce::String (c));
        setUpSelector (midiChannelSegmentComboBox, "midiChannelSegmentComboBox", channels, assignmentsTexts::legacyChannelTooltip());
        midiChannelSegmentComboBox.setComponentID ("legacyChannelSelector");
        midiChannelSegmentComboBox.setTitle (assignmentsTexts::channelCaption());
        setUpLabel (midiChannelLabel, "midiChannelLabel", assignmentsTexts::channelCaption());
        // These stay hidden until showForFirmware shows them for firmware without the full page.
        midiChannelSegmentComboBox.setVisible (false);
        midiChannelLabel.setVisible (false);

        // The legacy selector writes the word on every user change.
        midiChannelSegmentComboBox.onChange = [this] { writeOptions(); };
        globalChannelToggle.onClick = [this] { if (onGlobalChannelClicked) onGlobalChannelClicked(); };
        globalCurveToggle.onClick = [this] { if (onGlobalCurveClicked) onGlobalCurveClicked(); };
    }

    GlobalOptionsPanel::~GlobalOptionsPanel() = default;

    void GlobalOptionsPanel::resized()
    {
        namespace layout = assignmentsLayout::globalOptions;

        afterTouchGroup.setBounds (layout::afterTouchGroup);
        afterTouchPatternLabel.setBounds (layout::afterTouchPatternLabel);

        for (const auto& row : optionsWord::rows())
        {
            // Rows shown as channel selectors have no widget here and are skipped. Only selector
            // rows have a caption to place.
            if (auto* widget = widgetOf (row))
                widget->setBounds (layout::fieldWidgets[row.field]);
            if (row.widget == optionsWord::Widget::selector)
                fieldCaptions[row.field].setBounds (layout::fieldCaptions[row.field]);
        }

        globalGroup.setBounds (layout::globalGroup);
        globalChannelToggle.setBounds (layout::globalChannelToggle);
        globalCurveToggle.setBounds (layout::globalCurveToggle);

        midiChannelSegmentComboBox.setBounds (layout::midiChannelSegmentComboBox);
        midiChannelLabel.setBounds (layout::midiChannelLabel);
    }

    juce::Component* GlobalOptionsPanel::widgetOf (const optionsWord::Row& row)
    {
        switch (row.widget)
        {
            case optionsWord::Widget::selector:         return &fieldSelectors[row.field];
            case optionsWord::Widget::toggle:           return &fieldToggles[row.field];
            case optionsWord::Widget::channelSelectors: break;
        }
        // The callers test for null and leave such rows alone.
        return nullptr;
    }

    //==============================================================================
    optionsWord::Values GlobalOptionsPanel::shownValues (float firmwareVersion) const
    {
        // A value the selector does not offer shows nothing: the keyboard keeps the one it
        // holds until the user picks another.
        optionsWord::Values held {};
        // Starts from the device's confirmed word when there is one. With no link or no confirmed
        // value, every field stays 0.
        if (auto* link = host != nullptr ? host->getLink() : nullptr)
            if (const auto* confirmed = link->getDeviceState().getConfirmed (params::globalOptions))
                optionsWord::unpack (confirmed[0], firmwareVersion, held);

        auto values = held;
        // The channel is taken from the legacy selector here; getWord replaces it on newer
        // firmware.
        values[optionsWord::channel] = selectedIndex (midiChannelSegmentComboBox);
        for (const auto& row : optionsWord::rows())
        {
            if (row.widget == optionsWord::Widget::selector)
            {
                // Example: a selector that shows nothing for a held value of 7 leaves the 7 in
                // place.
                if (const auto index = fieldSelectors[row.field].getSelectedItemIndex(); index >= 0)
                    values[row.field] = index;
            }
            else if (row.widget == optionsWord::Widget::toggle)
            {
                // A toggle gives 1 when on and 0 when off.
                values[row.field] = fieldToggles[row.field].getToggleState() ? 1 : 0;
            }
        }
        return values;
    }

    juce::uint32 GlobalOptionsPanel::getWord (int channelIndex, float firmwareVersion) const
    {
        auto values = shownValues (firmwareVersion);

        // Newer firmware takes the channel the control editor shows; older the legacy selector.
        if (Capabilities::forFirmware (firmwareVersion).assignmentRecords)
            values[optionsWord::channel] = channelIndex;

        // The word is packed for the given firmware version.
        return optionsWord::pack (values, firmwareVersion);
    }

    void GlobalOptionsPanel::showValue (const optionsWord::Row& row, int value)
    {
        if (row.widget == optionsWord::Widget::selector)
        {
            // A value the selector does not offer shows nothing rather than a wrong choice.
            auto& box = fieldSelectors[row.field];
            // Example: a value of 5 in a selector with 4 items shows nothing.
            box.setSelectedItemIndex (value < box.getNumItems() ? value : -1, juce::dontSendNotification);
        }
        else if (row.widget == optionsWord::Widget::toggle)
        {
            fieldToggles[row.field].setToggleState (value != 0, juce::dontSendNotification);
        }
    }

    void GlobalOptionsPanel::showWord (juce::uint32 word, float firmwareVersion)
    {
        optionsWord::Values values {};
        // The values start at zero before the word is unpacked.
        optionsWord::unpack (word, firmwareVersion, values);

        // The legacy selector shows the channel whatever the firmware.
        midiChannelSegmentComboBox.setSelectedItemIndex (values[optionsWord::channel], juce::dontSendNotification);

        for (const auto& row : optionsWord::rows())
            if (optionsWord::isPresent (row, firmwareVersion))
                showValue (row, values[row.field]);

        // The after-touch type may have changed, so the widgets that depend on it are opened or
        // closed again.
        updateAfterTouchOptions();
    }

    void GlobalOptionsPanel::showForFirmware (bool full, float firmwareVersion)
    {
        // The legacy channel selector and its label are visible only without the full page.
        midiChannelSegmentComboBox.setVisible (! full);
        midiChannelLabel.setVisible (! full);
        updateAfterTouchOptions();

        if (! full)
            return;

        // Captions stay with the full page; a widget shows where the firmware has its field.
        const bool versionKnown = Capabilities::forFirmware (firmwareVersion).versionKnown;
        for (const auto& row : optionsWord::rows())
            if (auto* widget = widgetOf (row))
                widget->setVisible (optionsWord::isPresent (row, firmwareVersion) || ! versionKnown);
    }

    void GlobalOptionsPanel::updateAfterTouchOptions()
    {
        auto* link = host != nullptr ? host->getLink() : nullptr;
        // The after-touch widgets open only with a type other than none and a link that is
        // connected normally.
        const bool on = afterTouchTypeSelector.getSelectedItemIndex() != afterTouchNone && link != nullptr && link->isConnectedNormal();
        for (const auto& row : optionsWord::rows())
            if (auto* widget = row.needsAfterTouch ? widgetOf (row) : nullptr)
                widget->setEnabled (on);
    }

    void GlobalOptionsPanel::resetDisplay()
    {
        const auto factory = optionsWord::factoryValues();
        // The legacy channel is reset to its factory value too.
        midiChannelSegmentComboBox.setSelectedItemIndex (factory[optionsWord::channel], juce::dontSendNotification);

        // Transpose goes with its picture and the buttons' records: the page resets it.
        for (const auto& row : optionsWord::rows())
            if (row.field != optionsWord::transpose)
                showValue (row, factory[row.field]);
    }

    //==============================================================================
    void GlobalOptionsPanel::optionChanged (optionsWord::Field field)
    {
        // After-touch type and transpose have their own handling; every other field writes the
        // word at once.
        if (field == optionsWord::afterTouchType)
            afterTouchTypeChanged();
        else if (field == optionsWord::transpose)
            transposeToggled();
        else
            writeOptions();
    }

    void GlobalOptionsPanel::afterTouchTypeChanged()
    {
        // The dependent widgets are updated first, then the page is told, and then the word is
        // written.
        updateAfterTouchOptions();
        if (onAfterTouchTypeChanged)
            onAfterTouchTypeChanged();
        writeOptions();
    }

    void GlobalOptionsPanel::transposeToggled()
    {
        // The check runs only when transpose is switched on and the page has set transposeAllowed.
        // A refusal switches the toggle back, tells the page, shows an information box and writes
        // nothing.
        if (transposeToggle.getToggleState() && transposeAllowed && ! transposeAllowed())
        {
            transposeToggle.setToggleState (false, juce::dontSendNotification);
            if (onTransposeShown)
                onTransposeShown();
            boxes::show ({ boxes::Icon::info, assignmentsTexts::infoTitle(), assignmentsTexts::transposeNotAllowed() });
            return;
        }

        // The page hears of a transpose change on both paths, the refused one and the accepted
        // one.
        if (onTransposeShown)
            onTransposeShown();
        writeOptions();
    }

    void GlobalOptionsPanel::switchTransposeOff()
    {
        transposeToggle.setToggleState (false, juce::dontSendNotification);
        if (onTransposeShown)
            onTransposeShown();
        // The write goes through writer rather than straight to the link; see the guard below.
        writeOptionsWhenIdle();
    }

    void GlobalOptionsPanel::writeOptions()
    {
        // The page is told before the write is issued.
        if (onOptionsChanged)
            onOptionsChanged();

        // A write queued through writer is cancelled, since this one goes to the link directly.
        writer.cancel (params::globalOptions);
        if (auto* link = host != nullptr ? host->getLink() : nullptr)
            link->writeSingle (params::globalOptions);
    }

    void GlobalOptionsPanel::writeOptionsWhenIdle()
    {
        // The guard also runs inside reply handlers and during lists: the word is recorded
        // now and goes out once the running transaction is over, as edited by then.
        if (onOptionsChanged)
            onOptionsChanged();

        // On the message thread the change is marked at once. From another thread it is posted
        // there, and it is dropped if the panel has been deleted by then.
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        {
            writer.changed (params::globalOptions);
            return;
        }

        juce::MessageManager::callAsync ([panel = juce::Component::SafePointer<GlobalOptionsPanel> (this)]
        {
            if (panel != nullptr)
                panel->writer.changed (params::globalOptions);
        });
    }
}
