#include "support/LinkFixture.h"
#include "app/CompareView.h"
#include "model/ReadOrder.h"
#include "model/SetupFile.h"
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
    ASSERT_FALSE (content->getOfflineSetup().isModified());

    content->showCompare (other);
    ASSERT_NE (view(), nullptr);
    EXPECT_EQ (view()->nameB.getText(), "B: gig.syx (open)");
    EXPECT_EQ (view()->status.getText(), "Taking a difference writes it to the open setup.");
    EXPECT_EQ (view()->getShownLines(), juce::StringArray (juce::String ("Timings"), utf8 ("Note interval time: 90 ms \xe2\x86\x92 60 ms")));

    click ("takeA0");
    EXPECT_EQ (timings().getSliderFor (params::noteToNoteLockTime)->getValue(), 90.0);
    EXPECT_TRUE (content->getOfflineSetup().isModified());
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
        ASSERT_TRUE (content->handleNavigationKey (juce::KeyPress (juce::KeyPress::tabKey), focused));
        focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (focused, nullptr);
        EXPECT_TRUE (view()->isParentOf (focused)) << focused->getName() << " is not in the view";
    }
}
