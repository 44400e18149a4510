#include "pages/assignments/GlobalOptionsPanel.h"
#include "pages/assignments/AssignmentsLayout.h"
#include "pages/assignments/PanelWidgets.h"
#include "model/Capabilities.h"
#include "device/MidiController.h"
#include "model/AssignmentRecord.h"
#include "platform/MessageBoxes.h"

namespace tovi
{
    using panelWidgets::selectedIndex;

    namespace
    {
        constexpr int afterTouchNone = 0;

    }

    GlobalOptionsPanel::GlobalOptionsPanel (const PageHost* host)
        : writer { 20, host }
    {
        setName ("globalOptionsPanel");
        setInterceptsMouseClicks (false, true);

        const auto setUpLabel = [this] (juce::Label& label, const char* name, const juce::String& text)
        {
            panelWidgets::setUpLabel (*this, label, name, text);
        };

        const auto setUpSelector = [this] (juce::ComboBox& box, const char* name, const juce::StringArray& items, const char* tooltip)
        {
            panelWidgets::setUpSelector (*this, box, name, items, tooltip);
        };

        const auto setUpToggle = [this] (juce::ToggleButton& toggle, const char* name, const char* tooltip)
        {
            toggle.setName (name);
            toggle.setTooltip (tooltip);
            addAndMakeVisible (toggle);
        };

        // Aftertouch group.
        afterTouchGroup.setName ("fullAssign200");
        afterTouchGroup.setText ("Aftertouch");
        addAndMakeVisible (afterTouchGroup);
        setUpLabel (afterTouchTypeCaption, "fullAssign201", "Aftertouch Message");
        setUpSelector (afterTouchTypeSelector, "fullAssign209", { "None", "Poly. key pressure", "Channel pressure" },
                       "Aftertouch type:\n\nSelect the type of Aftertouch messages sent by the Tovi.\n\nSelect 'None' to disable Aftertouch. \n\n"
                       "This parameter is global, it will affect all the keys.");
        setUpLabel (afterTouchPatternLabel, "fullAssign107", "-");
        setUpLabel (firstAfterTouchCaption, "fullAssign202", "First Aftertouch value");
        setUpSelector (firstAfterTouchSelector, "fullAssign208", { "Zero", "Note velocity" },
                       "First Aftertouch value: \n\nSelect the first value of Aftertouch message. \n\n"
                       "If 'Zero' is selected Aftertouch will ramp smoothly from 0 to the key pressure.\n\n"
                       "If 'Note velocity' is selected, the first value will equal to the note velocity. \n\n"
                       "This parameter is global, it will affect all the keys.");
        setUpToggle (afterTouchFollowsCurveToggle, "fullAssign207",
                     "If this option is checked, Aftertouch message will follow the velocity curve of the key. "
                     "This parameter is global, it will affect all the keys.");

        // Global parameters group.
        globalGroup.setName ("fullAssign203");
        globalGroup.setText ("Global parameters");
        addAndMakeVisible (globalGroup);
        setUpToggle (globalChannelToggle, "fullAssign204", "If this option is checked, each update of the below MIDI channel will affect all keys");
        setUpToggle (globalCurveToggle, "fullAssign205", "If this option is checked, each update of the below velocity curve will affect all keys");
        setUpToggle (transposeToggle, "fullAssign206",
                     "If this option is checked, keep [SUSTAIN] button pressed and [OCT+/-] buttons will transpose the note up/down");

        // Legacy components, for firmware up to 1.15.
        juce::StringArray channels;
        for (int c = 1; c <= 16; ++c)
            channels.add (juce::String (c));
        setUpSelector (midiChannelSegmentComboBox, "midiChannelSegmentComboBox", channels,
                       "Select the MIDI channel that Tovi will use to send notes");
        midiChannelSegmentComboBox.setComponentID ("legacyChannelSelector");
        setUpLabel (midiChannelLabel, "midiChannelLabel", "MIDI Channel");
        midiChannelSegmentComboBox.setVisible (false);
        midiChannelLabel.setVisible (false);

        // Only user actions reach these: code sets every control without notification.
        afterTouchTypeSelector.onChange = [this] { afterTouchTypeChanged(); };
        firstAfterTouchSelector.onChange = [this] { writeOptions(); };
        afterTouchFollowsCurveToggle.onClick = [this] { writeOptions(); };
        midiChannelSegmentComboBox.onChange = [this] { writeOptions(); };
        transposeToggle.onClick = [this] { transposeToggled(); };
        globalChannelToggle.onClick = [this] { if (onGlobalChannelClicked) onGlobalChannelClicked(); };
        globalCurveToggle.onClick = [this] { if (onGlobalCurveClicked) onGlobalCurveClicked(); };
    }

    GlobalOptionsPanel::~GlobalOptionsPanel() = default;

    void GlobalOptionsPanel::resized()
    {
        namespace layout = assignmentsLayout::globalOptions;

        afterTouchGroup.setBounds (layout::afterTouchGroup);
        afterTouchTypeCaption.setBounds (layout::afterTouchTypeCaption);
        afterTouchTypeSelector.setBounds (layout::afterTouchTypeSelector);
        afterTouchPatternLabel.setBounds (layout::afterTouchPatternLabel);
        firstAfterTouchCaption.setBounds (layout::firstAfterTouchCaption);
        firstAfterTouchSelector.setBounds (layout::firstAfterTouchSelector);
        afterTouchFollowsCurveToggle.setBounds (layout::afterTouchFollowsCurveToggle);

        globalGroup.setBounds (layout::globalGroup);
        globalChannelToggle.setBounds (layout::globalChannelToggle);
        globalCurveToggle.setBounds (layout::globalCurveToggle);
        transposeToggle.setBounds (layout::transposeToggle);

        midiChannelSegmentComboBox.setBounds (layout::midiChannelSegmentComboBox);
        midiChannelLabel.setBounds (layout::midiChannelLabel);
    }

    //==============================================================================
    juce::uint32 GlobalOptionsPanel::getWord (int channelIndex, float firmwareVersion) const
    {
        GlobalOptions options;
        options.channelIndex = channelIndex;
        options.legacyChannelIndex = selectedIndex (midiChannelSegmentComboBox);
        options.afterTouchType = afterTouchTypeSelector.getSelectedItemIndex();
        options.transpose = transposeToggle.getToggleState();
        options.firstAfterTouchValue = selectedIndex (firstAfterTouchSelector);
        options.followsCurve = afterTouchFollowsCurveToggle.getToggleState();

        // A type the selector does not offer shows nothing: the keyboard keeps the one it
        // holds until the user picks another.
        if (options.afterTouchType < 0)
        {
            GlobalOptions held;
            if (auto* link = MidiController::getInstance())
                unpackGlobalOptions (link->paramMirror[params::globalOptions][0], firmwareVersion, held);
            options.afterTouchType = held.afterTouchType;
        }

        return packGlobalOptions (options, firmwareVersion);
    }

    void GlobalOptionsPanel::showWord (juce::uint32 word, float firmwareVersion)
    {
        GlobalOptions options;
        options.afterTouchType = selectedIndex (afterTouchTypeSelector);
        options.transpose = transposeToggle.getToggleState();
        options.firstAfterTouchValue = selectedIndex (firstAfterTouchSelector);
        options.followsCurve = afterTouchFollowsCurveToggle.getToggleState();
        unpackGlobalOptions (word, firmwareVersion, options);

        midiChannelSegmentComboBox.setSelectedItemIndex (options.legacyChannelIndex, juce::dontSendNotification);

        const auto capabilities = Capabilities::forFirmware (firmwareVersion);
        if (capabilities.afterTouchTypeAndTranspose)
        {
            // A type the selector does not offer shows nothing rather than a wrong choice.
            afterTouchTypeSelector.setSelectedItemIndex (options.afterTouchType < afterTouchTypeSelector.getNumItems() ? options.afterTouchType : -1,
                                                juce::dontSendNotification);
            transposeToggle.setToggleState (options.transpose, juce::dontSendNotification);
        }

        if (capabilities.afterTouchFirstValueOptions)
        {
            firstAfterTouchSelector.setSelectedItemIndex (options.firstAfterTouchValue, juce::dontSendNotification);
            afterTouchFollowsCurveToggle.setToggleState (options.followsCurve, juce::dontSendNotification);
        }

        updateAfterTouchOptions();
    }

    void GlobalOptionsPanel::showForFirmware (bool full, float firmwareVersion)
    {
        midiChannelSegmentComboBox.setVisible (! full);
        midiChannelLabel.setVisible (! full);
        updateAfterTouchOptions();

        if (full)
        {
            const auto capabilities = Capabilities::forFirmware (firmwareVersion);
            const bool firstValueOptions = capabilities.afterTouchFirstValueOptions || ! capabilities.versionKnown;
            firstAfterTouchSelector.setVisible (firstValueOptions);
            afterTouchFollowsCurveToggle.setVisible (firstValueOptions);
        }
    }

    void GlobalOptionsPanel::updateAfterTouchOptions()
    {
        auto* link = MidiController::getInstance();
        const bool on = afterTouchTypeSelector.getSelectedItemIndex() != afterTouchNone && link != nullptr && link->isConnectedNormal();
        firstAfterTouchSelector.setEnabled (on);
        afterTouchFollowsCurveToggle.setEnabled (on);
    }

    void GlobalOptionsPanel::resetDisplay()
    {
        const auto factory = factoryGlobalOptions();
        midiChannelSegmentComboBox.setSelectedItemIndex (factory.legacyChannelIndex, juce::dontSendNotification);
        afterTouchTypeSelector.setSelectedItemIndex (factory.afterTouchType, juce::dontSendNotification);
        firstAfterTouchSelector.setSelectedItemIndex (factory.firstAfterTouchValue, juce::dontSendNotification);
        afterTouchFollowsCurveToggle.setToggleState (factory.followsCurve, juce::dontSendNotification);
    }

    //==============================================================================
    void GlobalOptionsPanel::afterTouchTypeChanged()
    {
        updateAfterTouchOptions();
        if (onAfterTouchTypeChanged)
            onAfterTouchTypeChanged();
        writeOptions();
    }

    void GlobalOptionsPanel::transposeToggled()
    {
        if (transposeToggle.getToggleState() && transposeAllowed && ! transposeAllowed())
        {
            transposeToggle.setToggleState (false, juce::dontSendNotification);
            if (onTransposeShown)
                onTransposeShown();
            boxes::show ({ boxes::Icon::info, "Tovi Info",
                           "Transpose feature cannot be enabled !\n\nTo enable Transpose, SUSTAIN, OCT+ and OCT- buttons "
                           "must be assigned with their default values" });
            return;
        }

        if (onTransposeShown)
            onTransposeShown();
        writeOptions();
    }

    void GlobalOptionsPanel::switchTransposeOff()
    {
        transposeToggle.setToggleState (false, juce::dontSendNotification);
        if (onTransposeShown)
            onTransposeShown();
        writeOptionsWhenIdle();
    }

    void GlobalOptionsPanel::writeOptions()
    {
        writer.cancel (params::globalOptions);
        if (auto* link = MidiController::getInstance())
            link->writeSingle (params::globalOptions);
    }

    void GlobalOptionsPanel::writeOptionsWhenIdle()
    {
        // The guard also runs inside reply handlers and during lists: the word goes out
        // once the running transaction is over, with the controls' values then. The writer
        // lives on the message thread; a reply handler on the MIDI input thread posts to it.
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
