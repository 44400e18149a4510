/*
 * Builds and runs the timings tab: one row of caption, slider and unit per parameter that
 * params::displayedOn lists for the timings page. rowParams maps each row to its parameter number,
 * and every lookup scans it. A slider move records its value in the link's device state through
 * noteEdit, then tells the DelayedWriter, which sends it once the movement has paused. The two
 * buttons load defaults and write the whole page, or read it back, and each cancels single writes
 * still waiting. Device-state changes and read replies reach the sliders without notification, so
 * showing them never records another edit or starts a write.
 */
#include "pages/timings/TimingClass.h"
#include "pages/PageHost.h"
#include "pages/PageStyle.h"

#include "pages/Artwork.h"

namespace tovi
{
    namespace
    {
        // Colours come from the shared page style, so the tab matches the others.
        const juce::Colour warningColour { style::textOrange };
        const juce::Colour thumbColour { style::sliderThumb };
        const juce::Colour buttonColour { style::buttonColour };
        const juce::Colour buttonOnColour { style::buttonOnColour };

        constexpr float captionFontHeight = 16.0f;
        constexpr float warningFontHeight = 15.0f;

        // Fixed pixel layout on the page's fixed size, which setSize applies in the constructor.
        const juce::Rectangle<int> warningBounds { 136, 15, 736, 24 };
        // The first six captions as the page has always placed them; a further row's caption
        // sits on its row like the first.
        const juce::Rectangle<int> captionBounds[] {
            { 19, 73, 184, 24 }, { 19, 121, 184, 24 }, { 19, 166, 184, 32 },
            { 19, 217, 176, 24 }, { 19, 265, 176, 24 }, { 19, 313, 176, 24 }
        };

        // Vertical distance between rows. Row i's slider and unit label sit rowPitch * i below the
        // first row's.
        constexpr int rowPitch = 48;

        // Rows covered by the table keep its exact rectangles, which differ in width and height.
        // Later rows shift the first caption. Row 7, for example, gets { 19, 73 + 48 * 7 = 409,
        // 184, 24 }.
        juce::Rectangle<int> captionBoundsOf (int row)
        {
            return row < (int) std::size (captionBounds) ? captionBounds[row] : captionBounds[0].translated (0, rowPitch * row);
        }

        const juce::Rectangle<int> firstSliderBounds { 211, 74, 709, 24 };
        const juce::Rectangle<int> firstUnitBounds { 923, 73, 32, 24 };
        // Size of the value box at the right of each slider.
        constexpr int valueBoxWidth = 80;
        constexpr int valueBoxHeight = 20;

        const juce::Rectangle<int> resetAllBounds { 240, 392, 136, 24 };
        const juce::Rectangle<int> readAllBounds { 616, 392, 136, 24 };

        // paint centres the emblem horizontally and puts its bottom edge at 96 % of the page
        // height.
        constexpr int emblemWidth = 204;
        constexpr int emblemHeight = 196;

        // handleParamRead uses this to ignore replies for parameters of other pages.
        bool isTimingParam (int index) noexcept
        {
            return params::isOnPage (index, params::Page::timings);
        }

        // Every row's parameter is expected to have display facts in the table, which is asserted
        // in debug builds.
        const params::Display& displayOf (int param)
        {
            const auto* display = params::getDisplay (param);
            jassert (display != nullptr);
            return *display;
        }
    }

    // rowParams is filled in the initializer list, so the assertion can compare it with numRows,
    // which sizes the captions, sliders and unit arrays that the loop below indexes.
    TimingClass::TimingClass (PageHost* host)
        : PageComponent (host), rowParams (params::displayedOn (params::Page::timings))
    {
        jassert ((int) rowParams.size() == numRows);

        setName ("timingClass");

        warningLabel.setName ("new label");
        warningLabel.setText (timingsTexts::advancedUsersWarning(), juce::dontSendNotification);
        warningLabel.setFont (juce::Font (warningFontHeight));
        warningLabel.setJustificationType (juce::Justification::centred);
        warningLabel.setColour (juce::Label::textColourId, warningColour);
        addAndMakeVisible (warningLabel);

        for (size_t i = 0; i < (size_t) numRows; ++i)
        {
            const auto& display = displayOf (rowParams[i]);

            auto& caption = captions[i];
            caption.setName ("new label");
            caption.setText (params::captionOf (display), juce::dontSendNotification);
            caption.setFont (juce::Font (captionFontHeight));
            caption.setJustificationType (juce::Justification::centredLeft);
            addAndMakeVisible (caption);

            auto& slider = sliders[i];
            slider.setName ("new slider");
            // The slider's accessible title repeats the caption, and its unit is read with the
            // value.
            slider.setTitle (params::captionOf (display));
            slider.setAccessibleUnit (display.unit);
            slider.setSliderStyle (juce::Slider::LinearHorizontal);
            slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, valueBoxWidth, valueBoxHeight);
            slider.setColour (juce::Slider::thumbColourId, thumbColour);
            slider.setColour (juce::Slider::textBoxBackgroundColourId, style::transparent);
            slider.setColour (juce::Slider::textBoxOutlineColourId, style::transparent);
            slider.addListener (this);
            addAndMakeVisible (slider);

            auto& unit = unitLabels[i];
            unit.setName ("new label");
            unit.setText (display.unit, juce::dontSendNotification);
            unit.setFont (juce::Font (captionFontHeight));
            unit.setJustificationType (juce::Justification::centredLeft);
            addAndMakeVisible (unit);
        }

        resetAllButton.setName ("new button");
        resetAllButton.setComponentID ("resetAllButton");
        resetAllButton.setTooltip (timingsTexts::resetAllTooltip());
        readAllButton.setName ("new button");
        readAllButton.setComponentID ("readAllButton");
        readAllButton.setTooltip (timingsTexts::readAllTooltip());

        // Both buttons share colours and this listener, and buttonClicked tells them apart by
        // address.
        for (auto* button : { &resetAllButton, &readAllButton })
        {
            button->setColour (juce::TextButton::buttonColourId, buttonColour);
            button->setColour (juce::TextButton::buttonOnColourId, buttonOnColour);
            button->addListener (this);
            addAndMakeVisible (button);
        }

        setSize (style::pageWidth, style::pageHeight);

        // The state pointer is kept so that the destructor can tell whether the link still owns
        // the same object before detaching.
        if (auto* link = getLink())
        {
            listenedState = &link->getDeviceState();
            listenedState->addListener (this);
        }

        // No keyboard has told its firmware yet.
        setPageEnabled (false);
        // Firmware version 0 sets ranges, values and tooltips until resetAll supplies the link's
        // version. setDefaults sends no notification, so nothing is recorded or written.
        setDefaults (0.0f);
    }

    TimingClass::~TimingClass()
    {
        // The link may have gone first (the window closes it before its pages).
        if (auto* link = getLink(); link != nullptr && &link->getDeviceState() == listenedState)
            listenedState->removeListener (this);
    }

    // Null when the page has no host or the host has no link, and every caller checks for that.
    PageLink* TimingClass::getLink() const
    {
        return pageHost != nullptr ? pageHost->getLink() : nullptr;
    }

    void TimingClass::paint (juce::Graphics& g)
    {
        const auto w = getWidth(), h = getHeight();

        g.fillAll (style::pageFill);
        artwork::drawBackground (g, getLocalBounds());
        // With a 1000 × 500 page, for example, the emblem box is x = 500 - 102 = 398 and y = 480 -
        // 196 = 284.
        artwork::drawEmblem (g, juce::Rectangle<int> (juce::roundToInt (w * 0.5) - emblemWidth / 2, juce::roundToInt (h * 0.96) - emblemHeight,
                                                      emblemWidth, emblemHeight).toFloat());
    }

    // Row 2's slider, for example, lands at y = 74 + 96 = 170.
    void TimingClass::resized()
    {
        warningLabel.setBounds (warningBounds);

        for (int i = 0; i < numRows; ++i)
        {
            captions[(size_t) i].setBounds (captionBoundsOf (i));
            sliders[(size_t) i].setBounds (firstSliderBounds.translated (0, rowPitch * i));
            unitLabels[(size_t) i].setBounds (firstUnitBounds.translated (0, rowPitch * i));
        }

        resetAllButton.setBounds (resetAllBounds);
        readAllButton.setBounds (readAllBounds);
    }

    //==============================================================================
    juce::Slider* TimingClass::getSliderFor (int param)
    {
        // A linear scan over the page's few rows. A parameter not shown here gives nullptr, which
        // deviceStateChanged relies on to ignore other pages' parameters.
        for (size_t i = 0; i < rowParams.size(); ++i)
            if (rowParams[i] == param)
                return &sliders[i];
        return nullptr;
    }

    double TimingClass::getTimingValue (int index) const
    {
        for (size_t i = 0; i < rowParams.size(); ++i)
            if (rowParams[i] == index)
                return sliders[i].getValue();
        return 0.0;
    }

    // Range, default and tooltip can depend on the firmware version. The range is set before the
    // value so the default is not clamped to an earlier span. The value is set without
    // notification, so no edit or delayed write follows.
    void TimingClass::setDefaults (float firmware)
    {
        for (size_t i = 0; i < rowParams.size(); ++i)
        {
            const auto& display = displayOf (rowParams[i]);
            sliders[i].setRange ((double) display.minimum, (double) display.maximum, params::stepOf (display));
            sliders[i].setValue ((double) params::factoryDefault (display, firmware), juce::dontSendNotification);
            sliders[i].setTooltip (params::tooltipOf (display, firmware));
        }
    }

    void TimingClass::setPageEnabled (bool shouldBeEnabled)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        PageComponent::setPageEnabled (shouldBeEnabled);
    }

    //==============================================================================
    void TimingClass::sliderValueChanged (juce::Slider* slider)
    {
        for (size_t i = 0; i < rowParams.size(); ++i)
            if (slider == &sliders[i])
            {
                noteEdit (rowParams[i], sliders[i]);
                writer.changed (rowParams[i]);
            }
    }

    void TimingClass::noteEdit (int param, const juce::Slider& slider)
    {
        // The keyboard takes whole milliseconds: the slider's value is truncated.
        const auto word = (juce::uint32) (juce::int32) slider.getValue();
        if (auto* link = getLink())
            link->getDeviceState().edit (param, &word, 1);
    }

    void TimingClass::buttonClicked (juce::Button* button)
    {
        if (button == &resetAllButton)
            resetAll();
        else if (button == &readAllButton)
            startList (false);
    }

    // setDefaults sends no notification, so every row is recorded here explicitly before the whole
    // page is written.
    void TimingClass::resetAll()
    {
        auto* link = getLink();
        setDefaults (link != nullptr ? link->getFirmwareVersion() : 0.0f);

        for (size_t i = 0; i < rowParams.size(); ++i)
            noteEdit (rowParams[i], sliders[i]);

        startList (true);
    }

    // Without a link, nothing is cancelled or started.
    void TimingClass::startList (bool write)
    {
        auto* link = getLink();
        if (link == nullptr)
            return;

        // The list covers all the page's parameters: single writes still waiting are superseded.
        writer.cancelAll();

        if (write)
            link->writePage (params::Page::timings);
        else
            link->readPage (params::Page::timings);
    }

    //==============================================================================
    void TimingClass::deviceStateChanged (int index)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        auto* link = getLink();
        auto* slider = getSliderFor (index);
        if (link == nullptr || slider == nullptr)
            return;

        // A word outside the span was never confirmed by the keyboard (a refused write of a
        // parameter never read goes back to 0): the slider keeps what it shows.
        const auto word = (double) link->getDeviceState().getEdited (index)[0];
        if (word >= slider->getMinimum() && word <= slider->getMaximum())
            slider->setValue (word, juce::dontSendNotification);
    }

    // Read replies for other pages, or replies without data, are dropped before any slider lookup.
    void TimingClass::handleParamRead (int param, const juce::uint32* values)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        if (values == nullptr || ! isTimingParam (param))
            return;

        // The device state showed a word within the span; a word read outside it shows held
        // to the span.
        getSliderFor (param)->setValue ((double) values[0], juce::dontSendNotification);

        // The slider now shows what the keyboard holds; a write still waiting for it is moot.
        writer.cancel (param);
    }

    // Nothing to update here, because written or refused words already reached the sliders through
    // deviceStateChanged.
    void TimingClass::handleParamWritten (int, int)
    {
        // The link has confirmed what the keyboard took, or taken back what it refused, in the
        // device state: the sliders showed it.
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
    }
}
