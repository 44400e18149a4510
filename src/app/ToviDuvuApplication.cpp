#include "app/ToviDuvuApplication.h"
#include "platform/PlatformTexts.h"
#include "app/MainContent.h"
#include "app/KeyboardNavigation.h"
#include "app/SetupFlow.h"
#include "device/MidiController.h"
#include "app/NativeMessageBoxes.h"
#include "model/FileWriter.h"
#include "platform/PlatformFacts.h"
#include "platform/PortsLock.h"
#include "platform/RunLog.h"
#include "sim/SimulatedMidiPortBackend.h"

namespace tovi
{
    void ToviDuvuApplication::initialise (const juce::String&)
    {
        files::failWritesPastTheSizeLimit();

        // Every line the editor logs also goes to this run's file, where a user can find it.
        runLog = std::make_unique<RunLog> (RunLog::defaultFolder(),
                                           juce::String ("Tovi Rivi ") + applicationVersion + " on " + platform::getFacts().operatingSystemName
                                               + (platform::isRunningUnderWine() ? " under Wine" : ""));
        juce::Logger::setCurrentLogger (runLog.get());
        platformTexts::useUserTranslation();
        boxes::setProgramHandler (boxes::showNative);
        wineRepaintPump = std::make_unique<platform::WineRepaintPump>();

        // A simulated keyboard is the editor's own; the system's ports are shared with the
        // command line: the main content takes their lock before it scans, and waits while a
        // command holds it.
        // TOVI_SIMULATED_KEYBOARD=1.6 plugs in a simulated keyboard of that firmware version;
        // otherwise the link uses the system's MIDI ports.
        const auto simulated = juce::SystemStats::getEnvironmentVariable (sim::SimulatedMidiPortBackend::keyboardVariable, {}).isNotEmpty();
        auto link = std::make_unique<MidiController> (simulated ? sim::SimulatedMidiPortBackend::createFromEnvironment() : nullptr);
        mainWindow = std::make_unique<MainWindow> (std::move (link), simulated ? juce::String() : juce::String (platform::portsLockName));
    }

    void ToviDuvuApplication::shutdown()
    {
        mainWindow = nullptr;
        wineRepaintPump = nullptr;
        juce::Logger::writeToLog ("Tovi Rivi closes.");
        juce::Logger::setCurrentLogger (nullptr);
        runLog = nullptr;
    }

    void ToviDuvuApplication::systemRequestedQuit()
    {
        auto* content = mainWindow != nullptr ? dynamic_cast<MainContent*> (mainWindow->getContentComponent()) : nullptr;
        if (content == nullptr)
            return quit();

        content->getSetupFlow().confirmQuit ([] { juce::JUCEApplication::quit(); });
    }

    ToviDuvuApplication::MainWindow::MainWindow (std::unique_ptr<MidiController> link, const juce::String& portsLockName)
        : DocumentWindow (juce::String ("Tovi Rivi V") + applicationVersion, juce::Colour (0xffd3d3d3),
                          juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false)
    {
        // Everything that sets the native window's style comes before it exists: each change
        // of style afterwards builds the native window again, which start-up would wait for.
        setUsingNativeTitleBar (true);
        setResizable (false, false);
        auto* content = new MainContent (std::move (link), portsLockName);
        setContentOwned (content, true);
        addKeyListener (&content->getNavigation());     // undo and redo wherever the focus is
        centreWithSize (getWidth(), getHeight());
        lookAndFeelChanged();       // the content made its look the default
        addToDesktop();
        setVisible (true);
    }

    ToviDuvuApplication::MainWindow::~MainWindow()
    {
        // The main content puts the default look and feel back when it goes, and every
        // window on the desktop answers a new look and feel by building its native window
        // again. Leaving the desktop first spares that: closing is quick, nothing flashes.
        removeFromDesktop();
        clearContentComponent();
    }

    void ToviDuvuApplication::MainWindow::closeButtonPressed()
    {
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
    }
}
