/*
 * Lets the user pick the Tovi's MIDI input and output from the ports the system lists, probes that
 * pair through the link, and stores a pair that answers in the settings for the next start.
 * PortChoice creates the dialog window on its first show and afterwards only hides it. It fills
 * the window's PortChoiceView from the link's port names and wires the view's buttons. The probe's
 * result comes back later through heard. heard updates the remembered pair, and it updates the
 * status line when the result is for the pair the window asked about. The settings come from a
 * callback that may return null, and then nothing is read or stored.
 */
#include "app/PortChoice.h"
#include "app/AppTexts.h"
#include "platform/RunLog.h"

namespace tovi
{
    namespace
    {
        namespace layout
        {
            // Fixed pixel layout: the close button ends at 420 + 100 = 520, which leaves the same
            // 20-pixel margin on the right as on the left.
            constexpr int width = 540, height = 236;
            const juce::Rectangle<int> intro { 20, 12, 500, 44 };
            const juce::Rectangle<int> inputCaption { 20, 66, 100, 24 };
            const juce::Rectangle<int> inputBox { 124, 66, 396, 24 };
            const juce::Rectangle<int> outputCaption { 20, 100, 100, 24 };
            const juce::Rectangle<int> outputBox { 124, 100, 396, 24 };
            const juce::Rectangle<int> status { 20, 134, 500, 46 };
            const juce::Rectangle<int> tryButton { 244, 192, 160, 26 };
            const juce::Rectangle<int> closeButton { 420, 192, 100, 26 };
        }

        // Item IDs are index + 1 because ID 0 means no selection. With names {A, B}, selected B
        // gives ID 2, and unknown C falls back to ID 1 (the first port). An empty list gives 0.
        void fill (juce::ComboBox& box, const juce::StringArray& names, const juce::String& selected)
        {
            box.clear (juce::dontSendNotification);
            for (int i = 0; i < names.size(); ++i)
                box.addItem (names[i], i + 1);
            const auto index = names.indexOf (selected);
            box.setSelectedId (index >= 0 ? index + 1 : (names.isEmpty() ? 0 : 1), juce::dontSendNotification);
        }
    }

    //==============================================================================
    PortChoiceView::PortChoiceView()
    {
        setName ("portChoice");
        for (auto* label : { &inputCaption, &outputCaption, &status })
            addAndMakeVisible (label);
        inputCaption.setText (appTexts::portChoiceInput(), juce::dontSendNotification);
        outputCaption.setText (appTexts::portChoiceOutput(), juce::dontSendNotification);
        // A status of two lines starts at the top of its 46-pixel box.
        status.setJustificationType (juce::Justification::topLeft);
        status.setComponentID ("status");

        inputBox.setComponentID ("inputBox");
        outputBox.setComponentID ("outputBox");
        inputBox.setTitle (appTexts::portChoiceInput());
        outputBox.setTitle (appTexts::portChoiceOutput());
        addAndMakeVisible (inputBox);
        addAndMakeVisible (outputBox);

        tryButton.setButtonText (appTexts::tryPortsButton());
        closeButton.setButtonText (appTexts::closeButton());
        tryButton.setComponentID ("tryButton");
        closeButton.setComponentID ("closeButton");
        addAndMakeVisible (tryButton);
        addAndMakeVisible (closeButton);

        // Setting the size lays the children out through resized.
        setSize (layout::width, layout::height);
    }

    void PortChoiceView::paint (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0xfff8f8f8));
        g.setColour (juce::Colours::black);
        g.setFont (juce::Font (14.0f));
        // The intro is wrapped into the 500x44 box with at most 3 lines.
        g.drawFittedText (appTexts::portChoiceIntro(), layout::intro, juce::Justification::topLeft, 3);
    }

    void PortChoiceView::resized()
    {
        inputCaption.setBounds (layout::inputCaption);
        inputBox.setBounds (layout::inputBox);
        outputCaption.setBounds (layout::outputCaption);
        outputBox.setBounds (layout::outputBox);
        status.setBounds (layout::status);
        tryButton.setBounds (layout::tryButton);
        closeButton.setBounds (layout::closeButton);
    }

    void PortChoiceView::showPorts (const juce::StringArray& inputs, const juce::StringArray& outputs,
                                    const MidiController::ChosenPorts& selected)
    {
        fill (inputBox, inputs, selected.input);
        fill (outputBox, outputs, selected.output);
        // Trying needs at least one port on each side. The status then names that lack, or is
        // cleared when ports exist.
        tryButton.setEnabled (! inputs.isEmpty() && ! outputs.isEmpty());
        showStatus (tryButton.isEnabled() ? juce::String() : appTexts::noPortsToChoose());
    }

    MidiController::ChosenPorts PortChoiceView::getSelected() const
    {
        return { inputBox.getText(), outputBox.getText() };
    }

    void PortChoiceView::showStatus (const juce::String& text)
    {
        status.setText (text, juce::dontSendNotification);
    }

    //==============================================================================
    class PortChoice::Window final : public juce::DialogWindow
    {
    public:
        explicit Window (juce::Component& mainContent)
            : juce::DialogWindow (appTexts::portChoiceTitle(), juce::Colour (0xfff8f8f8), true, true)
        {
            setUsingNativeTitleBar (true);
            // Resizing to fit the content gives the window the view's 540x236 size, which centring
            // around the main content then uses.
            setContentOwned (new PortChoiceView(), true);
            centreAroundComponent (&mainContent, getWidth(), getHeight());
        }

        // The content is always the PortChoiceView set in the constructor, so the cast finds it.
        PortChoiceView& getView() const     { return *dynamic_cast<PortChoiceView*> (getContentComponent()); }
        // Hiding instead of deleting keeps the window, its view and the button handlers for the
        // next show.
        void closeButtonPressed() override  { setVisible (false); }
    };

    //==============================================================================
    PortChoice::PortChoice (MidiController& l, std::function<juce::PropertiesFile*()> settings, juce::Component& content)
        : link (l), getSettings (std::move (settings)), mainContent (content)
    {
    }

    PortChoice::~PortChoice() = default;

    MidiController::ChosenPorts PortChoice::remembered() const
    {
        auto* settings = getSettings();
        // Without a settings file the remembered pair is empty.
        return settings != nullptr ? MidiController::ChosenPorts { settings->getValue (inputKey), settings->getValue (outputKey) }
                                   : MidiController::ChosenPorts {};
    }

    // The link tells what it heard through a weak reference: once this is gone, nobody listens.
    void PortChoice::probe (const MidiController::ChosenPorts& pair)
    {
        // The pair is captured by value, so heard receives the pair that was probed even if the
        // user has tried another one since.
        link.useChosenPorts (pair, [safeThis = juce::WeakReference<PortChoice> (this), pair] (bool answered)
        {
            if (safeThis != nullptr)
                safeThis->heard (answered, pair);
        });
    }

    void PortChoice::useRemembered()
    {
        // With nothing remembered, the link is left to its own scan.
        if (const auto pair = remembered(); ! pair.isEmpty())
            probe (pair);
    }

    void PortChoice::show()
    {
        // The window is created only once. It is owned by this object, so the button handlers that
        // capture this are destroyed together with it.
        if (window == nullptr)
        {
            window = std::make_unique<Window> (mainContent);
            auto& view = window->getView();
            view.tryButton.onClick = [this] { trySelected(); };
            view.closeButton.onClick = [this] { window->setVisible (false); };
        }

        juce::StringArray inputs, outputs;
        link.getPortNames (inputs, outputs);
        // The link's current pair is preferred, and the remembered pair is used only when the link
        // has none.
        auto selected = link.getChosenPorts();
        if (selected.isEmpty())
            selected = remembered();

        window->getView().showPorts (inputs, outputs, selected);
        window->setVisible (true);
        // Passing true also gives the window keyboard focus.
        window->toFront (true);
    }

    PortChoiceView* PortChoice::getView() const
    {
        return window != nullptr ? &window->getView() : nullptr;
    }

    void PortChoice::trySelected()
    {
        // Null until the window has been shown once.
        auto* view = getView();
        if (view == nullptr)
            return;

        const auto pair = view->getSelected();
        if (pair.isEmpty())
            return view->showStatus (appTexts::noPortsToChoose());

        // Recording the pair lets heard report the answer of this try only, and not the answer of
        // an earlier probe.
        asked = pair;
        view->showStatus (appTexts::askingPorts (pair.input, pair.output));
        probe (pair);
    }

    void PortChoice::heard (bool answered, const MidiController::ChosenPorts& pair)
    {
        // Example: with A/B remembered, a failed probe of A/B forgets it, while a failed probe of
        // C/D leaves A/B stored.
        const auto kept = remembered();
        if (answered)
            remember (pair);
        else if (kept.input == pair.input && kept.output == pair.output)
            remember ({});

        // The window tells of the pair it asked about.
        if (auto* view = getView(); view != nullptr && pair.input == asked.input && pair.output == asked.output)
        {
            view->showStatus (answered ? appTexts::portsAnswered() : appTexts::portsUnanswered());
            // Cleared so that a later answer for the same pair, from useRemembered, does not
            // overwrite the status.
            asked = {};
        }
    }

    void PortChoice::remember (const MidiController::ChosenPorts& pair)
    {
        auto* settings = getSettings();
        if (settings == nullptr)
            return;

        // An empty pair removes both keys, so remembered returns an empty pair on the next start.
        if (pair.isEmpty())
        {
            settings->removeValue (inputKey);
            settings->removeValue (outputKey);
        }
        else
        {
            settings->setValue (inputKey, pair.input);
            settings->setValue (outputKey, pair.output);
        }
        // At once: the next start depends on it, however this one ends.
        settings->saveIfNeeded();
    }
}
