#include "support/LinkFixture.h"
#include "app/SetupFlow.h"
#include "app/KeyboardNavigation.h"
#include "app/CompareView.h"
#include "model/ReadOrder.h"
#include "model/SetupFile.h"
#include "pages/DelayedWriter.h"
#include "pages/info/ToviClass.h"
#include "pages/timings/TimingClass.h"
#include "support/ThreeParameterSetup.h"

using namespace tovi;
using tovi::test::LinkFixture;
using tovi::test::Write;

namespace
{
    juce::String utf8 (const char* text)    { return juce::String::fromUTF8 (text); }
}

// The compare view over the main content, against the simulated keyboard: what it lists,
// what taking a difference writes, the backup before a change of more than one page, and
// the undo step a take makes.
class CompareViewTest : public LinkFixture
{
protected:
    ToviClass& info() const                 { return *content->getInfoPage(); }
    TimingClass& timings() const            { return *content->getTimingPage(); }
    CompareView* view() const               { return content->getCompareView(); }

    bool idle() const
    {
        return listIdle() && pagesEnabled() && ! timings().isWritePending() && ! info().isBackupRunning()
               && ! content->getEditHistory().isWriting() && (view() == nullptr || ! view()->isTaking());
    }

    void settle()
    {
        pumpFor (100);
        ASSERT_TRUE (pumpUntil ([this] { return idle(); }, 10000));
        pumpFor (100);
    }

    // The keyboard's setup as a file, as "Save setup..." writes it.
    juce::File saved (const juce::String& name)
    {
        auto file = home.getChildFile (name);
        info().saveSetupTo (file);
        pumpUntil ([&] { return file.existsAsFile() && idle(); });
        settle();
        return file;
    }

    // The keyboard changes behind the editor's back; a read shows it to the editor.
    void changeOnKeyboard (std::initializer_list<std::pair<int, juce::uint32>> changes)
    {
        std::vector<int> indexes;
        for (auto [index, word] : changes)
        {
            keyboard().setParam (index, { word });
            indexes.push_back (index);
        }
        link().startReadList (indexes);
        settle();
        keyboard().clearReceivedMessages();
    }

    int backupsMade() const
    {
        return info().setups.backupRoot.findChildFiles (juce::File::findFiles, true, "*.syx").size();
    }

    // The content in a window of its own, taking keys as the editor's window gives them: to
    // the focused control first, then up to the window, whose key listener is the content.
    void showOnDesktop()
    {
        content->setVisible (true);
        content->addToDesktop (0);      // only a component in a window takes the focus
        content->addKeyListener (&content->getNavigation());
    }

    void press (const juce::KeyPress& key)
    {
        ASSERT_NE (content->getPeer(), nullptr);
        content->getPeer()->handleKeyPress (key);
    }

    static juce::Component* focused()       { return juce::Component::getCurrentlyFocusedComponent(); }
    bool focusInView() const                { return view() != nullptr && focused() != nullptr && view()->isParentOf (focused()); }

    // The take button of the difference whose text starts so, on side A or B.
    juce::Button* takeFor (const juce::String& textStart, bool fromA) const
    {
        const auto& differences = view()->getResult().differences;
        for (size_t n = 0; n < differences.size(); ++n)
            if (differences[n].text.startsWith (textStart))
                return view()->findTakeButton ((fromA ? "takeA" : "takeB") + juce::String ((int) n));
        ADD_FAILURE() << "no difference starts with " << textStart;
        return nullptr;
    }

    void click (const juce::String& takeButton)
    {
        auto* button = view()->findTakeButton (takeButton);
        ASSERT_NE (button, nullptr) << takeButton;
        ASSERT_TRUE (button->isEnabled()) << takeButton;
        button->triggerClick();
        settle();
    }
};

TEST_F (CompareViewTest, ADifferenceTakenFromTheFileIsWrittenAsOneUndoStepWithoutABackup)
{
    keyboard().setParam (params::noteToNoteLockTime, { 60 });
    startConnected();
    settle();
    const auto file = saved ("before.syx");
    changeOnKeyboard ({ { params::noteToNoteLockTime, 80 } });

    EXPECT_TRUE (info().compareButton.isEnabled());
    content->showCompare (file);
    ASSERT_NE (view(), nullptr);
    EXPECT_EQ (view()->nameA.getText(), "A: before.syx");
    EXPECT_EQ (view()->nameB.getText(), "B: Tovi");
    EXPECT_EQ (view()->getShownLines(), juce::StringArray (juce::String ("Timings"), utf8 ("Note interval time: 60 ms \xe2\x86\x92 80 ms")));
    EXPECT_EQ (view()->findTakeButton ("takeB0"), nullptr) << "nothing to take from the keyboard to itself";

    const auto backupsBefore = backupsMade();
    click ("takeA0");

    EXPECT_EQ (receivedWriteValues(), (std::vector<Write> { { params::noteToNoteLockTime, 60 } }));
    EXPECT_EQ (keyboard().getParam (params::noteToNoteLockTime)[0], 60u);
    EXPECT_EQ (timings().getSliderFor (params::noteToNoteLockTime)->getValue(), 60.0) << "the page follows";
    EXPECT_EQ (view()->getShownLines(), juce::StringArray (juce::String ("The setups are the same.")));
    EXPECT_EQ (backupsMade(), backupsBefore) << "one page: no backup";

    // One step: undo puts the keyboard's own value back, and the view is no older than the keyboard.
    keyboard().clearReceivedMessages();
    ASSERT_TRUE (content->undo());
    settle();
    EXPECT_EQ (receivedWriteValues(), (std::vector<Write> { { params::noteToNoteLockTime, 80 } }));
    EXPECT_EQ (view()->getShownLines(), juce::StringArray (juce::String ("Timings"), utf8 ("Note interval time: 60 ms \xe2\x86\x92 80 ms")))
        << "the view follows the undo";
}

// A file of three parameters differs only in what it holds, as the library's count and the
// command line's diff say: the parameters it lacks are named once, never listed as
// differences to take.
TEST_F (CompareViewTest, AFileOfThreeParametersDiffersOnlyInWhatItHolds)
{
    keyboard().setParam (params::noteToNoteLockTime, { 60 });
    startConnected();
    settle();
    const auto file = home.getChildFile ("three.syx");
    ASSERT_TRUE (test::writeThreeParameterSetup (file, [this] (int index) { return keyboard().getParam (index); }));
    const auto notCompared = test::threeParametersNotCompared (link().getFirmwareVersion());

    content->showCompare (file);
    ASSERT_NE (view(), nullptr);
    EXPECT_EQ (view()->getShownLines(), juce::StringArray ("The setups are the same.", notCompared));
    EXPECT_FALSE (view()->takeAllA.isEnabled());

    changeOnKeyboard ({ { params::noteToNoteLockTime, 80 } });
    const juce::StringArray oneDifference { "Timings", utf8 ("Note interval time: 60 ms \xe2\x86\x92 80 ms"), notCompared };
    EXPECT_EQ (view()->getShownLines(), oneDifference) << view()->getShownLines().joinIntoString ("\n");

    click ("takeAllA");
    EXPECT_EQ (receivedWriteValues(), (std::vector<Write> { { params::noteToNoteLockTime, 60 } }));
    EXPECT_EQ (view()->getShownLines(), juce::StringArray ("The setups are the same.", notCompared));
}

TEST_F (CompareViewTest, TakingAllOfMoreThanOnePageBacksUpFirstAndWritesOneList)
{
    startConnected();
    settle();
    const auto file = saved ("before.syx");
    const auto gainBefore = keyboard().getParam (params::keyGain0 + 3)[0];
    changeOnKeyboard ({ { params::afterTouchPeriod, 150 }, { params::keyGain0 + 3, 700 } });

    content->showCompare (file);
    ASSERT_NE (view(), nullptr);
    EXPECT_EQ (view()->getShownLines().size(), 4) << view()->getShownLines().joinIntoString ("\n");

    const auto backupsBefore = backupsMade();
    click ("takeAllA");

    EXPECT_EQ (backupsMade(), backupsBefore + 1);
    EXPECT_EQ (receivedWrites(), (std::vector<int> { params::keyGain0 + 3, params::afterTouchPeriod })) << "read order";
    EXPECT_EQ (keyboard().getParam (params::keyGain0 + 3)[0], gainBefore);
    EXPECT_TRUE (view()->getResult().same());
    EXPECT_FALSE (view()->takeAllA.isEnabled());

    view()->closeButton.triggerClick();
    pumpUntil ([this] { return view() == nullptr; }, 2000);
    EXPECT_EQ (view(), nullptr);
}

TEST_F (CompareViewTest, TwoFilesCompareWithoutAKeyboardAndOneFileNeedsSomethingToCompareWith)
{
    startConnected();
    settle();
    const auto a = saved ("a.syx");
    changeOnKeyboard ({ { params::noiseFloor, 9 } });
    const auto b = saved ("b.syx");
    const auto bad = home.getChildFile ("bad.syx");
    ASSERT_TRUE (bad.replaceWithText ("not a setup"));

    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([this] { return link().getConnection() == MidiController::Connection::none; }));
    recorder->clear();

    content->showCompare (a);
    EXPECT_EQ (view(), nullptr);
    EXPECT_TRUE (hasBox ("Compare setups", "No Tovi is connected and no setup is open, so a.syx has nothing to be compared with. "
                                           "Choose two setup files to compare them with each other."));

    content->showCompare (bad, b);
    EXPECT_EQ (view(), nullptr);
    ASSERT_EQ (recorder->size(), 2);
    EXPECT_TRUE (recorder->getBoxes().back().text.startsWith ("The setup file bad.syx could not be compared:")) << recorder->getBoxes().back().text;

    content->showCompare (a, b);
    ASSERT_NE (view(), nullptr);
    EXPECT_EQ (view()->nameB.getText(), "B: b.syx");
    EXPECT_TRUE (view()->getShownLines().contains (utf8 ("Noise floor level: 4 \xe2\x86\x92 9")))
        << view()->getShownLines().joinIntoString ("\n");
    EXPECT_TRUE (view()->takeAllB.isVisible());
    EXPECT_FALSE (view()->takeAllA.isEnabled()) << "no keyboard to take it to";
    EXPECT_FALSE (view()->take ({ &view()->getResult().differences.front() }, false));
    EXPECT_EQ (view()->status.getText(), "Connect a Tovi to take differences to it.");
}

// Without a keyboard, side B is the setup open for editing: a take goes to its stand-in, and
// the open file then has unsaved changes.
TEST_F (CompareViewTest, WithoutAKeyboardADifferenceIsTakenIntoTheOpenSetup)
{
    keyboard().setParam (params::noteToNoteLockTime, { 60 });
    startConnected();
    settle();
    const auto gig = saved ("gig.syx");
    changeOnKeyboard ({ { params::noteToNoteLockTime, 90 } });
    const auto other = saved ("other.syx");

    keyboard().unplug();
    ASSERT_TRUE (pumpUntil ([this] { return link().getConnection() == MidiController::Connection::none; }));
    info().loadSetupFrom (gig);
    ASSERT_TRUE (pumpUntil ([this] { return content->isEditingWithoutKeyboard() && idle(); }, 10000));
    settle();
    ASSERT_FALSE (content->getSetupFlow().getOfflineSetup().isModified());

    content->showCompare (other);
    ASSERT_NE (view(), nullptr);
    EXPECT_EQ (view()->nameB.getText(), "B: gig.syx (open)");
    EXPECT_EQ (view()->status.getText(), "Taking a difference writes it to the open setup.");
    EXPECT_EQ (view()->getShownLines(), juce::StringArray (juce::String ("Timings"), utf8 ("Note interval time: 90 ms \xe2\x86\x92 60 ms")));

    click ("takeA0");
    EXPECT_EQ (timings().getSliderFor (params::noteToNoteLockTime)->getValue(), 90.0);
    EXPECT_TRUE (content->getSetupFlow().getOfflineSetup().isModified());
    EXPECT_TRUE (view()->getResult().same());
    EXPECT_EQ (keyboard().getParam (params::noteToNoteLockTime)[0], 90u) << "the real keyboard is untouched";
}

// While the view covers the pages, Tab goes round its own controls only, and the ring that
// shows the focus is drawn over it.
TEST_F (CompareViewTest, TabStaysInTheViewWhileItShows)
{
    startConnected();
    settle();
    const auto file = saved ("before.syx");
    changeOnKeyboard ({ { params::noteToNoteLockTime, 90 } });
    content->setVisible (true);
    content->addToDesktop (0);      // only a component in a window takes the focus
    content->showCompare (file);
    ASSERT_NE (view(), nullptr);
    EXPECT_EQ (content->getChildComponent (content->getNumChildComponents() - 1)->getName(), "focusRing");

    juce::Component* focused = nullptr;
    for (int i = 0; i < 8; ++i)
    {
        ASSERT_TRUE (content->getNavigation().handleNavigationKey (juce::KeyPress (juce::KeyPress::tabKey), focused));
        focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (focused, nullptr);
        EXPECT_TRUE (view()->isParentOf (focused)) << focused->getName() << " is not in the view";
    }
}

// While the view covers the pages no key reaches them: the control that had the focus when
// the view opened gives it to the view, Ctrl+Tab and Ctrl+Shift+Tab switch no page under it,
// and a covered control that takes the focus later (as a page gives its control the focus
// back after a write) gives it to the view too. An arrow key then writes nothing.
TEST_F (CompareViewTest, NoKeyReachesAPageTheViewCovers)
{
    keyboard().setParam (params::noteToNoteLockTime, { 60 });
    startConnected();
    settle();
    const auto file = saved ("before.syx");
    changeOnKeyboard ({ { params::noteToNoteLockTime, 90 } });
    showOnDesktop();
    keyboard().clearReceivedMessages();

    info().compareButton.grabKeyboardFocus();       // pressed from the keyboard
    ASSERT_TRUE (info().compareButton.hasKeyboardFocus (false));
    content->showCompare (file);
    ASSERT_NE (view(), nullptr);
    EXPECT_TRUE (focusInView()) << "\"Compare...\" kept the focus under the view";

    const auto ctrlTab = juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::commandModifier, 0);
    const auto ctrlShiftTab = juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
    press (ctrlShiftTab);
    EXPECT_EQ (content->tabs.getCurrentTabIndex(), 0) << "the timings page shown under the view";
    EXPECT_TRUE (focusInView());
    press (juce::KeyPress (juce::KeyPress::rightKey));
    press (juce::KeyPress (juce::KeyPress::upKey));
    press (ctrlTab);
    EXPECT_EQ (content->tabs.getCurrentTabIndex(), 0);
    EXPECT_TRUE (focusInView());

    info().compareButton.grabKeyboardFocus();
    EXPECT_TRUE (pumpUntil ([this] { return focusInView(); }, 2000)) << "a covered control kept the focus";
    press (juce::KeyPress (juce::KeyPress::rightKey));

    EXPECT_FALSE (DelayedWriter::anyPending (link()));
    settle();
    EXPECT_EQ (timings().getSliderFor (params::noteToNoteLockTime)->getValue(), 90.0);
    EXPECT_TRUE (receivedWrites().empty());
    EXPECT_EQ (view()->getShownLines(), juce::StringArray (juce::String ("Timings"), utf8 ("Note interval time: 60 ms \xe2\x86\x92 90 ms")));
}

// With two files compared, every take button follows what the keyboard holds: after a take,
// its undo and a change read from the keyboard alike. A take from the keyboard leaves the
// focus on the row, on its other take while A and B still differ there.
TEST_F (CompareViewTest, WithTwoFilesTheTakeButtonsFollowTheKeyboard)
{
    startConnected();
    settle();
    const auto a = saved ("a.syx");
    changeOnKeyboard ({ { params::noiseFloor, 9 } });
    const auto b = saved ("b.syx");     // what the keyboard holds

    content->showCompare (a, b);
    ASSERT_NE (view(), nullptr);
    const auto expectTakes = [this] (bool fromA, bool fromB, const char* when)
    {
        const auto page = juce::String ((int) params::getOwner (params::noiseFloor));
        const std::vector<std::pair<juce::String, bool>> takes { { "takeAllA", fromA }, { "takePageA" + page, fromA }, { "takeA0", fromA },
                                                                 { "takeAllB", fromB }, { "takePageB" + page, fromB }, { "takeB0", fromB } };
        for (const auto& [name, enabled] : takes)
        {
            auto* button = view()->findTakeButton (name);
            ASSERT_NE (button, nullptr) << name;
            EXPECT_EQ (button->isEnabled(), enabled) << name << " " << when;
        }
    };
    expectTakes (true, false, "with the keyboard holding B");

    showOnDesktop();
    view()->findTakeButton ("takeA0")->grabKeyboardFocus();
    press (juce::KeyPress (juce::KeyPress::spaceKey));
    settle();
    EXPECT_EQ (keyboard().getParam (params::noiseFloor)[0], 4u);
    expectTakes (false, true, "after taking A");
    EXPECT_EQ (focused(), view()->findTakeButton ("takeB0"));

    ASSERT_TRUE (content->undo());
    settle();
    EXPECT_EQ (keyboard().getParam (params::noiseFloor)[0], 9u);
    expectTakes (true, false, "after the undo");

    changeOnKeyboard ({ { params::noiseFloor, 4 } });
    expectTakes (false, true, "after A was set on the keyboard");
    EXPECT_TRUE (view()->getShownLines().contains (utf8 ("Noise floor level: 4 \xe2\x86\x92 9"))) << "A and B still differ";
}

// A take from the keyboard leaves the focus where the row taken was: on the next row once it
// has gone, on the one before at the end of the list, and on "Close" once nothing is left.
TEST_F (CompareViewTest, TheFocusStaysOnTheRowTakenOrTheNext)
{
    keyboard().setParam (params::noteToNoteLockTime, { 60 });
    startConnected();
    settle();
    const auto a = saved ("a.syx");
    changeOnKeyboard ({ { params::noteToNoteLockTime, 90 }, { params::noteOnToOffLockTime, 120 }, { params::keyGain0 + 3, 700 } });
    showOnDesktop();

    content->showCompare (a);
    ASSERT_NE (view(), nullptr);
    ASSERT_EQ (view()->getResult().differences.size(), 3u) << view()->getShownLines().joinIntoString ("\n");
    const auto space = juce::KeyPress (juce::KeyPress::spaceKey);
    const auto takeWithSpace = [&] (juce::Button* button)
    {
        ASSERT_NE (button, nullptr);
        button->grabKeyboardFocus();
        ASSERT_TRUE (button->hasKeyboardFocus (false));
        press (space);
        settle();
    };

    // The focus comes back once the take has ended and the list is made anew, a turn of the
    // message loop after the write: on a loaded machine that may be after settle().
    const auto focusComesTo = [&] (std::function<juce::Component*()> expected)
    {
        return pumpUntil ([&] { return expected() != nullptr && focused() == expected(); }, 5000);
    };

    takeWithSpace (takeFor ("Note interval time", true));
    EXPECT_EQ (view()->getResult().differences.size(), 2u);
    ASSERT_TRUE (focusComesTo ([&] { return takeFor ("Note On to Off min delay", true); })) << "the next row's take";

    press (space);
    settle();
    EXPECT_EQ (view()->getResult().differences.size(), 1u);
    ASSERT_TRUE (focusComesTo ([&] { return takeFor ("Key", true); })) << "the row before, the list's last row gone";

    press (space);
    settle();
    EXPECT_TRUE (view()->getResult().same());
    EXPECT_TRUE (focusComesTo ([&]() -> juce::Component* { return &view()->closeButton; }));
    EXPECT_EQ (keyboard().getParam (params::noteToNoteLockTime)[0], 60u);
}
