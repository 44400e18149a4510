/*
 * The comparison panel shown over the pages. It holds sides A and B, compares them, and lists the
 * differences with take buttons that write one side's values to the keyboard through the page
 * host. refresh() rebuilds the rows; when B is the keyboard it first reloads B from the link. A
 * take sets `taking`, switches every take off, and writes through the link, backing up first when
 * it touches more than one page. finishTaking() then clears `taking` and refreshes from the
 * message loop. Focus on a take button is recorded as a FocusPlace before each rebuild and given
 * back to the same row or the nearest one afterwards. Queued callbacks hold a weak_ptr to `alive`
 * and do nothing once the view and its members are gone.
 */
#include "app/CompareView.h"
#include "app/AppTexts.h"
#include "app/CompareStyle.h"
#include "pages/info/InfoTexts.h"
#include "model/ModelTexts.h"
#include "pages/KeyboardAccess.h"
#include "pages/PageHost.h"
#include "pages/info/ToviClass.h"
#include "platform/MessageBoxes.h"

#include <set>

namespace tovi
{
    //==============================================================================
    CompareView::CompareView (PageHost& pageHost, compare::Side a, std::optional<compare::Side> b,
                              std::function<juce::String()> keyboard)
        : host (pageHost), sideA (std::move (a)), keyboardIsB (! b.has_value()), keyboardName (std::move (keyboard))
    {
        setName ("compareView");
        setComponentID ("compareView");
        // Without a file, B stays empty here; refresh() fills it from the keyboard.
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
        nameA.setColour (juce::Label::textColourId, compareStyle::colourA);
        nameB.setColour (juce::Label::textColourId, compareStyle::colourB);
        nameB.setJustificationType (juce::Justification::centredRight);

        for (auto* button : { &takeAllA, &takeAllB, &closeButton })
        {
            compareStyle::styleTake (*button);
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
        // When B is the keyboard, there is nothing to take from B onto the keyboard, so that
        // button is hidden.
        takeAllB.setVisible (! keyboardIsB);

        // false: the viewport does not own the list, which is a member of the view.
        viewport.setViewedComponent (&list, false);
        // Only the vertical bar is shown. resized() narrows the list by its thickness.
        viewport.setScrollBarsShown (true, false);
        addAndMakeVisible (viewport);

        // The take buttons are worked out against what the keyboard holds, so the view
        // follows it even when both sides are files.
        if (auto* link = host.getLink())
        {
            // The state is kept so the destructor removes the listener from the same object it was
            // added to.
            listenedState = &link->getDeviceState();
            listenedState->addListener (this);
        }
        // Watching the focus lets the view take back a focus that lands on a control it covers.
        juce::Desktop::getInstance().addFocusChangeListener (this);
        refresh();
    }

    CompareView::~CompareView()
    {
        *alive = false;
        juce::Desktop::getInstance().removeFocusChangeListener (this);
        // The listener is removed only when one was added, which needs a link at construction.
        if (listenedState != nullptr)
            listenedState->removeListener (this);
    }

    std::optional<compare::Side> CompareView::keyboardSide() const
    {
        auto* link = host.getLink();
        if (link == nullptr)
            return std::nullopt;
        const auto connection = link->getConnection();
        // Any connection other than normal or standIn gives no keyboard side, and that turns every
        // take off.
        if (connection != PageLink::Connection::normal && connection != PageLink::Connection::standIn)
            return std::nullopt;
        // The keyboard side is built anew on each call from the link's device state and firmware
        // version, under the current keyboard name.
        return compare::fromDevice (link->getDeviceState(), link->getFirmwareVersion(), compare::Which::confirmed, keyboardName());
    }

    void CompareView::refresh()
    {
        // A take compares again once it has ended; until then the rows stay as they are.
        if (taking)
            return;

        // When the keyboard cannot be read, B keeps its last contents, which at first are an empty
        // side; only its name is renewed.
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
        // A place saved by take() is used once and wins over the current focus. During the write
        // the focus sat on the status line, which focusPlace() does not recognise.
        rebuildRows();
        updateButtons();
        // The status line accepts focus only while it holds the focus during a write.
        status.setWantsKeyboardFocus (false);
        if (place.has_value())
            restoreFocus (*place);

        // Like every box, what the view shows is also written to standard error, a line each,
        // whenever it shows something new.
        auto lines = compare::toLines (result);
        // The leading line names both sides. Lines are logged only when they differ from the last
        // ones logged, so repeated refreshes with the same result write nothing.
        lines.insert (0, "A is " + sideA.name + ", B is " + sideB.name);
        if (lines != logged)
            for (auto& line : lines)
                juce::Logger::writeToLog ("Compare: " + line.trim());
        logged = std::move (lines);
    }

    void CompareView::rebuildRows()
    {
        // The keyboard side is read once per rebuild and copied into canTake, so every row's
        // enabled state is judged against one snapshot.
        const auto keyboard = keyboardSide();
        CompareList::Takes takes;
        takes.offered = [this] (bool fromA) { return ! sideIsKeyboard (fromA); };
        takes.canTake = [this, keyboard] (const std::vector<const compare::Difference*>& ds, bool fromA)
        {
            return keyboard.has_value() && ! sideIsKeyboard (fromA)
                   && ! compare::toTake (ds, fromA ? sideA : sideB, *keyboard).empty();
        };
        takes.takePage = [this] (params::Page page, bool fromA) { takePage (page, fromA); };
        // The index is checked against the current result, because a click may come from a row
        // made from an earlier result.
        takes.takeDifference = [this] (size_t n, bool fromA)
        {
            if (n < result.differences.size())
                take ({ &result.differences[n] }, fromA);
        };

        list.show (result, takes);
        // The new rows only get their bounds once resized() runs list.layOut().
        resized();
    }

    void CompareView::updateButtons()
    {
        // A take-all button is on only when no take is running, a keyboard is readable, its side
        // is not the keyboard, and something would change.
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
        // Row takes are enabled as the rows are built; while a take runs, they are all switched
        // off here.
        if (taking)
            list.disableTakes();

        // While a take runs, the status keeps its "writing to" text, which take() sets.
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

    // Returns true once a write has started, which finishes later, and false when nothing is
    // written.
    bool CompareView::take (const std::vector<const compare::Difference*>& differences, bool fromA)
    {
        const auto keyboard = keyboardSide();
        if (taking || ! keyboard.has_value() || sideIsKeyboard (fromA))
            return false;

        // An empty list means this side has nothing to write, and the take ends before anything
        // changes.
        auto entries = compare::toTake (differences, fromA ? sideA : sideB, *keyboard);
        if (entries.empty())
            return false;

        // Checked whole before the first write, as a loaded setup is.
        const auto firmware = keyboard->firmwareVersion;
        for (const auto& entry : entries)
        {
            // Every entry is checked against the keyboard's firmware before any write. A single
            // failure refuses the whole take with a box naming the parameter and the side.
            const auto check = params::validateParam (entry.words.data(), entry.index, (int) entry.words.size(), firmware);
            if (check.code != 0)
            {
                boxes::show ({ boxes::Icon::warning, infoTexts::setupTitle(),
                               appTexts::takeRefused (params::getName (entry.index), (fromA ? sideA : sideB).name, check.message) });
                return false;
            }
        }

        // Pages are counted by each parameter's owner rather than by the difference's page; this
        // count decides whether to back up first.
        std::set<params::Page> pages;
        for (const auto& entry : entries)
            pages.insert (params::getOwner (entry.index));

        // `taking` is set before updateButtons(), so every take goes off before the write.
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

        // A single page is written at once, without a backup.
        if (pages.size() <= 1)
        {
            writeEntries (std::move (entries), fromA);
            return true;
        }

        // More than one page changes: the keyboard's setup is backed up first.
        std::weak_ptr<bool> weak = alive;
        // The entries are copied into the callback because take() returns before the backup
        // finishes; the second callback ends the take.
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
        // A link that is missing or no longer normal ends the take without writing.
        auto* link = host.getKeyboardLink();
        if (link == nullptr || ! link->isConnectedNormal())
            return finishTaking();

        // `order` keeps the entries' order, and the map holds each index's words.
        std::vector<int> order;
        std::map<int, std::vector<juce::uint32>> words;
        for (auto& entry : entries)
        {
            order.push_back (entry.index);
            words[entry.index] = std::move (entry.words);
        }

        std::weak_ptr<bool> weak = alive;
        // The list is shown again from the message loop, once the link has ended the list.
        link->startWriteList (order, std::move (words), [this, weak] (int)
        {
            // The callback's int is not read; finishing is posted to the message loop.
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
        // This is posted again so refresh() never runs inside a row button's click, since it
        // destroys the rows.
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
        // Returns nullopt when the focus is outside the view or on something other than a take.
        // For a take-all button `row` is not set here, and restoreFocus() reads a negative row as
        // take-all.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused == nullptr || ! isParentOf (focused))
            return std::nullopt;

        FocusPlace place;
        place.rowKeys = list.getRowKeys();

        if (focused == &takeAllA || focused == &takeAllB)
        {
            place.fromA = focused == &takeAllA;
            return place;
        }
        if (const auto take = list.findTakePlace (focused))
        {
            place.row = take->first;
            place.fromA = take->second;
            return place;
        }
        return std::nullopt;
    }

    void CompareView::restoreFocus (const FocusPlace& place)
    {
        // The focus is not moved while the view is not showing.
        if (! isShowing())
            return;

        const auto usable = [] (juce::Button& b) { return b.isVisible() && b.isEnabled() ? &b : nullptr; };
        const auto takeOn = [&] (const juce::String& key) { return list.enabledTakeOn (key, place.fromA); };

        juce::Button* target = nullptr;
        // A take-all place goes back to the same side's button, else the other side's, when
        // usable.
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
            // For example, with old keys [page 1, row X, row Y] and the focus on row X, row X is
            // tried first, then row Y, then the page heading. Keys are matched in the rebuilt
            // list, so a row moved by the rebuild is still found.
            for (int k = place.row - 1; target == nullptr && k >= 0; --k)
                target = takeOn (place.rowKeys[k]);
        }

        // When no take can be pressed, the first focus stop of the view is used.
        if (target != nullptr)
            target->grabKeyboardFocus();
        else
            focusFirstControl();
    }

    void CompareView::focusFirstControl()
    {
        if (! isShowing())
            return;
        // The focus goes to the first of the stops that access::focusStops gives for this view, if
        // there is one.
        const auto stops = access::focusStops (*this);
        if (! stops.empty())
            stops.front()->grabKeyboardFocus();
    }

    bool CompareView::covers (const juce::Component* c) const
    {
        auto* parent = getParentComponent();
        if (c == nullptr || parent == nullptr || ! isShowing() || c == this || isParentOf (c) || ! parent->isParentOf (c))
            return false;
        // c's bounds are turned into the parent's coordinates, the same ones getBounds() uses, and
        // tested for overlap.
        return getBounds().intersects (parent->getLocalArea (c, c->getLocalBounds()));
    }

    void CompareView::globalFocusChanged (juce::Component* focused)
    {
        // A focus that moves to a control hidden under the view is pulled back into the view.
        if (covers (focused))
            focusFirstControl();
    }

    juce::StringArray CompareView::getShownLines() const
    {
        return list.getShownLines();
    }

    juce::Button* CompareView::findTakeButton (const juce::String& name) const
    {
        // The take-all buttons are found by these fixed names, and every other name is looked up
        // among the rows.
        if (name == "takeAllA")
            return const_cast<juce::TextButton*> (&takeAllA);
        if (name == "takeAllB")
            return const_cast<juce::TextButton*> (&takeAllB);
        return list.findTake (name);
    }

    void CompareView::paint (juce::Graphics& g)
    {
        g.fillAll (compareStyle::background);
        g.setColour (juce::Colours::grey);
        g.drawRect (getLocalBounds(), 1);
    }

    // From the top: the title with Close at its right, then the two names; at the bottom, the
    // take-all buttons with the status between them. The viewport gets what is left.
    void CompareView::resized()
    {
        using namespace compareStyle;
        auto area = getLocalBounds().reduced (margin);

        auto top = area.removeFromTop (titleHeight);
        closeButton.setBounds (top.removeFromRight (closeWidth).withSizeKeepingCentre (closeWidth, buttonHeight));
        title.setBounds (top);
        area.removeFromTop (gap / 2);

        auto names = area.removeFromTop (nameHeight);
        // A takes the left half and B the right half, where B's text is right-aligned.
        nameA.setBounds (names.removeFromLeft (names.getWidth() / 2));
        nameB.setBounds (names);
        area.removeFromTop (gap / 2);

        auto buttons = area.removeFromBottom (buttonHeight);
        takeAllA.setBounds (buttons.removeFromLeft (takeAllWidth));
        takeAllB.setBounds (buttons.removeFromRight (takeAllWidth));
        status.setBounds (buttons.reduced (gap, 0));
        area.removeFromBottom (gap);

        viewport.setBounds (area);
        // The list is made narrower by the scrollbar's thickness so the bar does not cover the
        // rows' buttons.
        list.layOut (area.getWidth() - viewport.getScrollBarThickness());
    }
}
