#include "app/CompareView.h"
#include "app/AppTexts.h"
#include "pages/info/InfoTexts.h"
#include "model/ModelTexts.h"
#include "pages/KeyboardAccess.h"
#include "pages/PageHost.h"
#include "pages/PageStyle.h"
#include "pages/info/ToviClass.h"
#include "platform/MessageBoxes.h"

#include <set>

namespace tovi
{
    namespace
    {
        namespace layout
        {
            constexpr int margin = 12, titleHeight = 26, nameHeight = 22, buttonHeight = 24, statusHeight = 22;
            constexpr int takeAllWidth = 128, closeWidth = 80, gap = 8;
            constexpr int rowHeight = 26, curveRowHeight = 52, pageRowHeight = 30;
            constexpr int takeWidth = 64, takePageWidth = 128, thumbWidth = 96;
        }

        const juce::Colour background { 0xfff4f4f4 };
        const juce::Colour pageBand { 0xffe2e2e2 };
        const juce::Colour colourA { 0xff1f5fbf };
        const juce::Colour colourB { style::textOrange };

        void styleTake (juce::TextButton& button)
        {
            button.setColour (juce::TextButton::buttonColourId, style::buttonColour);
            button.setColour (juce::TextButton::textColourOffId, style::textWhite);
        }
    }

    //==============================================================================
    // Both sides' points of a user curve in a small box: A in blue, B in orange.
    class CompareView::CurveThumb final : public juce::Component
    {
    public:
        CurveThumb (std::vector<uint8> a, std::vector<uint8> b) : pointsA (std::move (a)), pointsB (std::move (b))
        {
            setInterceptsMouseClicks (false, false);
        }

        void paint (juce::Graphics& g) override
        {
            const auto area = getLocalBounds().toFloat().reduced (1.0f);
            g.setColour (juce::Colours::white);
            g.fillRect (area);
            g.setColour (juce::Colours::grey);
            g.drawRect (area, 1.0f);
            drawCurve (g, pointsA, colourA, area.reduced (2.0f));
            drawCurve (g, pointsB, colourB, area.reduced (2.0f));
        }

    private:
        static void drawCurve (juce::Graphics& g, const std::vector<uint8>& points, juce::Colour colour, juce::Rectangle<float> area)
        {
            if (points.size() < 2)
                return;
            juce::Path path;
            const auto last = (float) (points.size() - 1);
            for (size_t i = 0; i < points.size(); ++i)
            {
                const auto x = area.getX() + area.getWidth() * (float) i / last;
                const auto y = area.getBottom() - area.getHeight() * (float) points[i] / 127.0f;
                if (i == 0)
                    path.startNewSubPath (x, y);
                else
                    path.lineTo (x, y);
            }
            g.setColour (colour);
            g.strokePath (path, juce::PathStrokeType (1.5f));
        }

        std::vector<uint8> pointsA, pointsB;
    };

    //==============================================================================
    // One line of the list: a page's name, or a difference with its take buttons. Its key
    // names what it shows (the page, or the parameters and bits of the difference), so the
    // row is found again when the list is made anew.
    class CompareView::Row final : public juce::Component
    {
    public:
        Row (const juce::String& text, bool pageHeading, const juce::String& rowKey) : heading (pageHeading), key (rowKey)
        {
            label.setText (text, juce::dontSendNotification);
            label.setFont (juce::Font (heading ? 16.0f : 14.0f, heading ? juce::Font::bold : juce::Font::plain));
            label.setColour (juce::Label::textColourId, style::labelText);
            label.setMinimumHorizontalScale (0.7f);
            addAndMakeVisible (label);
        }

        void addTake (const juce::String& name, const juce::String& text, bool fromA, bool enabled, std::function<void()> onClick)
        {
            auto button = std::make_unique<juce::TextButton> (text);
            button->setName (name);
            button->setComponentID (name);
            styleTake (*button);
            button->setEnabled (enabled);
            button->onClick = std::move (onClick);
            addAndMakeVisible (*button);
            takes.push_back ({ std::move (button), fromA });
        }

        void setThumb (std::unique_ptr<CurveThumb> newThumb)
        {
            thumb = std::move (newThumb);
            addAndMakeVisible (*thumb);
        }

        juce::String getText() const                { return label.getText(); }
        const juce::String& getKey() const noexcept { return key; }
        bool isHeading() const noexcept             { return heading; }
        bool hasThumb() const noexcept              { return thumb != nullptr; }

        juce::Button* findTake (const juce::String& name) const
        {
            for (auto& t : takes)
                if (t.button->getName() == name)
                    return t.button.get();
            return nullptr;
        }

        // The side of the take button `c`, if it is one of this row's.
        std::optional<bool> sideOf (const juce::Component* c) const
        {
            for (auto& t : takes)
                if (t.button.get() == c)
                    return t.fromA;
            return std::nullopt;
        }

        // This side's take, if it can be pressed.
        juce::Button* enabledTake (bool fromA) const
        {
            for (auto& t : takes)
                if (t.fromA == fromA && t.button->isEnabled())
                    return t.button.get();
            return nullptr;
        }

        void paint (juce::Graphics& g) override
        {
            if (heading)
                g.fillAll (pageBand);
        }

        void resized() override
        {
            auto area = getLocalBounds().reduced (4, 2);
            const auto width = heading ? layout::takePageWidth : layout::takeWidth;
            for (auto it = takes.rbegin(); it != takes.rend(); ++it)
                it->button->setBounds (area.removeFromRight (width).withSizeKeepingCentre (width, layout::buttonHeight - 2));
            if (thumb != nullptr)
                thumb->setBounds (area.removeFromRight (layout::thumbWidth + layout::gap).withTrimmedRight (layout::gap));
            label.setBounds (area);
        }

    private:
        struct Take
        {
            std::unique_ptr<juce::TextButton> button;
            bool fromA;
        };

        juce::Label label;
        const bool heading;
        const juce::String key;
        std::vector<Take> takes;
        std::unique_ptr<CurveThumb> thumb;
    };

    //==============================================================================
    CompareView::CompareView (PageHost& pageHost, compare::Side a, std::optional<compare::Side> b,
                              std::function<juce::String()> keyboard)
        : host (pageHost), sideA (std::move (a)), keyboardIsB (! b.has_value()), keyboardName (std::move (keyboard))
    {
        setName ("compareView");
        setComponentID ("compareView");
        if (b.has_value())
            sideB = std::move (*b);

        title.setFont (juce::Font (20.0f, juce::Font::bold));
        for (auto* label : { &title, &nameA, &nameB, &status })
        {
            label->setColour (juce::Label::textColourId, style::labelText);
            label->setComponentID (label->getName());
            addAndMakeVisible (label);
        }
        nameA.setFont (juce::Font (16.0f, juce::Font::bold));
        nameB.setFont (juce::Font (16.0f, juce::Font::bold));
        nameA.setColour (juce::Label::textColourId, colourA);
        nameB.setColour (juce::Label::textColourId, colourB);
        nameB.setJustificationType (juce::Justification::centredRight);

        for (auto* button : { &takeAllA, &takeAllB, &closeButton })
        {
            styleTake (*button);
            addAndMakeVisible (button);
        }
        takeAllA.setComponentID ("takeAllA");
        takeAllB.setComponentID ("takeAllB");
        closeButton.setComponentID ("compareClose");
        takeAllA.setTooltip (appTexts::takeAllATooltip());
        takeAllB.setTooltip (appTexts::takeAllBTooltip());
        takeAllA.onClick = [this] { takeAll (true); };
        takeAllB.onClick = [this] { takeAll (false); };
        closeButton.onClick = [this] { if (onClose) onClose(); };
        takeAllB.setVisible (! keyboardIsB);

        viewport.setViewedComponent (&list, false);
        viewport.setScrollBarsShown (true, false);
        addAndMakeVisible (viewport);

        // The take buttons are worked out against what the keyboard holds, so the view
        // follows it even when both sides are files.
        if (auto* link = host.getLink())
        {
            listenedState = &link->getDeviceState();
            listenedState->addListener (this);
        }
        juce::Desktop::getInstance().addFocusChangeListener (this);
        refresh();
    }

    CompareView::~CompareView()
    {
        *alive = false;
        juce::Desktop::getInstance().removeFocusChangeListener (this);
        if (listenedState != nullptr)
            listenedState->removeListener (this);
    }

    std::optional<compare::Side> CompareView::keyboardSide() const
    {
        auto* link = host.getLink();
        if (link == nullptr)
            return std::nullopt;
        const auto connection = link->getConnection();
        if (connection != PageLink::Connection::normal && connection != PageLink::Connection::standIn)
            return std::nullopt;
        return compare::fromDevice (link->getDeviceState(), link->getFirmwareVersion(), compare::Which::confirmed, keyboardName());
    }

    void CompareView::refresh()
    {
        // A take compares again once it has ended; until then the rows stay as they are.
        if (taking)
            return;

        if (keyboardIsB)
        {
            if (auto keyboard = keyboardSide())
                sideB = std::move (*keyboard);
            sideB.name = keyboardName();
        }

        result = compare::compare (sideA, sideB);
        nameA.setText (appTexts::sideA (sideA.name), juce::dontSendNotification);
        nameB.setText (appTexts::sideB (sideB.name), juce::dontSendNotification);

        // The rows are made anew: a focus on a take button stays on its row, or on the row
        // that takes its place.
        const auto place = focusAfterTake.has_value() ? std::exchange (focusAfterTake, std::nullopt) : focusPlace();
        rebuildRows();
        updateButtons();
        status.setWantsKeyboardFocus (false);
        if (place.has_value())
            restoreFocus (*place);

        // Like every box, what the view shows is also written to standard error, a line each,
        // whenever it shows something new.
        auto lines = compare::toLines (result);
        lines.insert (0, "A is " + sideA.name + ", B is " + sideB.name);
        if (lines != logged)
            for (auto& line : lines)
                juce::Logger::writeToLog ("Compare: " + line.trim());
        logged = std::move (lines);
    }

    void CompareView::rebuildRows()
    {
        rows.clear();
        const auto keyboard = keyboardSide();
        const auto canTake = [&] (const std::vector<const compare::Difference*>& ds, bool fromA)
        {
            return keyboard.has_value() && ! sideIsKeyboard (fromA)
                   && ! compare::toTake (ds, fromA ? sideA : sideB, *keyboard).empty();
        };

        if (result.same())
            rows.push_back (std::make_unique<Row> (modelTexts::sameText(), false, "same"));

        std::optional<params::Page> shownPage;
        for (size_t n = 0; n < result.differences.size(); ++n)
        {
            const auto& d = result.differences[n];
            if (! shownPage.has_value() || *shownPage != d.page)
            {
                shownPage = d.page;
                auto heading = std::make_unique<Row> (modelTexts::pageName (d.page), true, "page " + juce::String ((int) d.page));
                std::vector<const compare::Difference*> onPage;
                for (auto& other : result.differences)
                    if (other.page == d.page)
                        onPage.push_back (&other);
                const auto page = d.page;
                const auto pageNumber = juce::String ((int) page);
                for (const bool fromA : { true, false })
                    if (! sideIsKeyboard (fromA))
                        heading->addTake ((fromA ? "takePageA" : "takePageB") + pageNumber,
                                          fromA ? appTexts::pageFromA() : appTexts::pageFromB(), fromA, canTake (onPage, fromA),
                                          [this, page, fromA] { takePage (page, fromA); });
                rows.push_back (std::move (heading));
            }

            juce::StringArray indexes;
            for (auto index : d.indexes)
                indexes.add (juce::String (index));
            const auto key = "page " + juce::String ((int) d.page) + ": " + indexes.joinIntoString (" ") + " bits " + juce::String::toHexString ((int) d.mask);
            auto row = std::make_unique<Row> (d.text, false, key);
            for (const bool fromA : { true, false })
                if (! sideIsKeyboard (fromA))
                    row->addTake ((fromA ? "takeA" : "takeB") + juce::String ((int) n), fromA ? appTexts::takeA() : appTexts::takeB(), fromA,
                                  canTake ({ &d }, fromA),
                                  [this, n, fromA] { if (n < result.differences.size()) take ({ &result.differences[n] }, fromA); });
            if (! d.curveA.empty())
                row->setThumb (std::make_unique<CurveThumb> (d.curveA, d.curveB));
            rows.push_back (std::move (row));
        }

        for (const auto& line : compare::notComparedLines (result))
            rows.push_back (std::make_unique<Row> (line, false, "not compared: " + line));

        for (auto& row : rows)
            list.addAndMakeVisible (*row);
        resized();
    }

    void CompareView::updateButtons()
    {
        const auto keyboard = keyboardSide();
        std::vector<const compare::Difference*> all;
        for (auto& d : result.differences)
            all.push_back (&d);
        for (const bool fromA : { true, false })
        {
            auto& button = fromA ? takeAllA : takeAllB;
            button.setEnabled (! taking && keyboard.has_value() && ! sideIsKeyboard (fromA)
                               && ! compare::toTake (all, fromA ? sideA : sideB, *keyboard).empty());
        }
        for (auto& row : rows)
            for (auto* child : row->getChildren())
                if (dynamic_cast<juce::Button*> (child) != nullptr && taking)
                    child->setEnabled (false);

        if (! taking)
            status.setText (keyboard.has_value() ? appTexts::takeWritesTo (host.isEditingWithoutKeyboard()) : appTexts::connectToTake(),
                            juce::dontSendNotification);
    }

    bool CompareView::takeAll (bool fromA)
    {
        std::vector<const compare::Difference*> all;
        for (auto& d : result.differences)
            all.push_back (&d);
        return take (all, fromA);
    }

    bool CompareView::takePage (params::Page page, bool fromA)
    {
        std::vector<const compare::Difference*> onPage;
        for (auto& d : result.differences)
            if (d.page == page)
                onPage.push_back (&d);
        return take (onPage, fromA);
    }

    bool CompareView::take (const std::vector<const compare::Difference*>& differences, bool fromA)
    {
        const auto keyboard = keyboardSide();
        if (taking || ! keyboard.has_value() || sideIsKeyboard (fromA))
            return false;

        auto entries = compare::toTake (differences, fromA ? sideA : sideB, *keyboard);
        if (entries.empty())
            return false;

        // Checked whole before the first write, as a loaded setup is.
        const auto firmware = keyboard->firmwareVersion;
        for (const auto& entry : entries)
        {
            const auto check = params::validateParam (entry.words.data(), entry.index, (int) entry.words.size(), firmware);
            if (check.code != 0)
            {
                boxes::show ({ boxes::Icon::warning, infoTexts::setupTitle(),
                               appTexts::takeRefused (params::getName (entry.index), (fromA ? sideA : sideB).name, check.message) });
                return false;
            }
        }

        std::set<params::Page> pages;
        for (const auto& entry : entries)
            pages.insert (params::getOwner (entry.index));

        taking = true;
        status.setText (appTexts::writingTo (host.isEditingWithoutKeyboard()), juce::dontSendNotification);
        // The take buttons are off while the write runs: a focus on one of them waits on the
        // status line, which says what is going on, and comes back to the row afterwards.
        if (auto place = focusPlace())
        {
            focusAfterTake = std::move (place);
            status.setWantsKeyboardFocus (true);
            status.grabKeyboardFocus();
        }
        updateButtons();

        if (pages.size() <= 1)
        {
            writeEntries (std::move (entries), fromA);
            return true;
        }

        // More than one page changes: the keyboard's setup is backed up first.
        std::weak_ptr<bool> weak = alive;
        host.backUpSetupThen (backups::Reason::comparisonChange,
                              [this, weak, entries, fromA]
                              {
                                  if (! weak.expired())
                                      writeEntries (entries, fromA);
                              },
                              [this, weak]
                              {
                                  if (! weak.expired())
                                      finishTaking();
                              });
        return true;
    }

    void CompareView::writeEntries (std::vector<setupfile::Entry> entries, bool fromA)
    {
        juce::ignoreUnused (fromA);
        auto* link = host.getKeyboardLink();
        if (link == nullptr || ! link->isConnectedNormal())
            return finishTaking();

        std::vector<int> order;
        std::map<int, std::vector<juce::uint32>> words;
        for (auto& entry : entries)
        {
            order.push_back (entry.index);
            words[entry.index] = std::move (entry.words);
        }

        std::weak_ptr<bool> weak = alive;
        // Under the message-manager lock, possibly on the MIDI input thread: the list is shown
        // again on the message thread.
        link->startWriteList (order, std::move (words), [this, weak] (int)
        {
            juce::MessageManager::callAsync ([this, weak]
            {
                if (! weak.expired())
                    finishTaking();
            });
        });
    }

    void CompareView::finishTaking()
    {
        // Never from inside a row's button: the rows are made again.
        std::weak_ptr<bool> weak = alive;
        juce::MessageManager::callAsync ([this, weak]
        {
            if (weak.expired())
                return;
            taking = false;
            refresh();
        });
    }

    //==============================================================================
    std::optional<CompareView::FocusPlace> CompareView::focusPlace() const
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused == nullptr || ! isParentOf (focused))
            return std::nullopt;

        FocusPlace place;
        for (auto& row : rows)
            place.rowKeys.add (static_cast<Row&> (*row).getKey());

        if (focused == &takeAllA || focused == &takeAllB)
        {
            place.fromA = focused == &takeAllA;
            return place;
        }
        for (size_t i = 0; i < rows.size(); ++i)
        {
            if (const auto side = static_cast<Row&> (*rows[i]).sideOf (focused))
            {
                place.row = (int) i;
                place.fromA = *side;
                return place;
            }
        }
        return std::nullopt;
    }

    void CompareView::restoreFocus (const FocusPlace& place)
    {
        if (! isShowing())
            return;

        const auto usable = [] (juce::Button& b) { return b.isVisible() && b.isEnabled() ? &b : nullptr; };
        const auto takeOn = [&] (const juce::String& key) -> juce::Button*
        {
            for (auto& row : rows)
            {
                auto& r = static_cast<Row&> (*row);
                if (r.getKey() == key)
                {
                    auto* same = r.enabledTake (place.fromA);
                    return same != nullptr ? same : r.enabledTake (! place.fromA);
                }
            }
            return nullptr;
        };

        juce::Button* target = nullptr;
        if (place.row < 0)
        {
            target = usable (place.fromA ? takeAllA : takeAllB);
            if (target == nullptr)
                target = usable (place.fromA ? takeAllB : takeAllA);
        }
        else
        {
            // The row the focus was on, else the first of the rows after it still shown with
            // a take, else the nearest before it.
            for (int k = place.row; target == nullptr && k < place.rowKeys.size(); ++k)
                target = takeOn (place.rowKeys[k]);
            for (int k = place.row - 1; target == nullptr && k >= 0; --k)
                target = takeOn (place.rowKeys[k]);
        }

        if (target != nullptr)
            target->grabKeyboardFocus();
        else
            focusFirstControl();
    }

    void CompareView::focusFirstControl()
    {
        if (! isShowing())
            return;
        const auto stops = access::focusStops (*this);
        if (! stops.empty())
            stops.front()->grabKeyboardFocus();
    }

    bool CompareView::covers (const juce::Component* c) const
    {
        auto* parent = getParentComponent();
        if (c == nullptr || parent == nullptr || ! isShowing() || c == this || isParentOf (c) || ! parent->isParentOf (c))
            return false;
        return getBounds().intersects (parent->getLocalArea (c, c->getLocalBounds()));
    }

    void CompareView::globalFocusChanged (juce::Component* focused)
    {
        if (covers (focused))
            focusFirstControl();
    }

    juce::StringArray CompareView::getShownLines() const
    {
        juce::StringArray lines;
        for (auto& row : rows)
            lines.add (static_cast<Row&> (*row).getText());
        return lines;
    }

    juce::Button* CompareView::findTakeButton (const juce::String& name) const
    {
        if (name == "takeAllA")
            return const_cast<juce::TextButton*> (&takeAllA);
        if (name == "takeAllB")
            return const_cast<juce::TextButton*> (&takeAllB);
        for (auto& row : rows)
            if (auto* button = static_cast<Row&> (*row).findTake (name))
                return button;
        return nullptr;
    }

    void CompareView::paint (juce::Graphics& g)
    {
        g.fillAll (background);
        g.setColour (juce::Colours::grey);
        g.drawRect (getLocalBounds(), 1);
    }

    void CompareView::resized()
    {
        using namespace layout;
        auto area = getLocalBounds().reduced (margin);

        auto top = area.removeFromTop (titleHeight);
        closeButton.setBounds (top.removeFromRight (closeWidth).withSizeKeepingCentre (closeWidth, buttonHeight));
        title.setBounds (top);
        area.removeFromTop (gap / 2);

        auto names = area.removeFromTop (nameHeight);
        nameA.setBounds (names.removeFromLeft (names.getWidth() / 2));
        nameB.setBounds (names);
        area.removeFromTop (gap / 2);

        auto buttons = area.removeFromBottom (buttonHeight);
        takeAllA.setBounds (buttons.removeFromLeft (takeAllWidth));
        takeAllB.setBounds (buttons.removeFromRight (takeAllWidth));
        status.setBounds (buttons.reduced (gap, 0));
        area.removeFromBottom (gap);

        viewport.setBounds (area);
        const auto width = area.getWidth() - viewport.getScrollBarThickness();
        int y = 0;
        for (auto& row : rows)
        {
            const auto& r = static_cast<Row&> (*row);
            const auto height = r.isHeading() ? pageRowHeight : (r.hasThumb() ? curveRowHeight : rowHeight);
            row->setBounds (0, y, width, height);
            y += height;
        }
        list.setSize (width, y);
    }
}
