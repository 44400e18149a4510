/*
 * Declares the application object, which owns the run log, the Wine repaint pump and the main
 * window, and the window class that shows the editor's content.
 */
#pragma once

#include "EditorVersion.h"
#include "platform/RunLog.h"
#include "platform/Wine.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovi
{
    class MainContent;
    class MidiController;

    class ToviDuvuApplication final : public juce::JUCEApplication
    {
    public:
        ToviDuvuApplication() = default;

        static constexpr const char* applicationName = editorName;
        static constexpr const char* applicationVersion = editorVersion;

        const juce::String getApplicationName() override       { return applicationName; }
        const juce::String getApplicationVersion() override    { return applicationVersion; }
        bool moreThanOneInstanceAllowed() override             { return false; }

        void initialise (const juce::String& commandLine) override;
        void shutdown() override;
        // Only one instance runs, and a second start of the program changes nothing in the running
        // one.
        void anotherInstanceStarted (const juce::String&) override {}
        void systemRequestedQuit() override;

        class MainWindow final : public juce::DocumentWindow
        {
        public:
            // link and portsLockName: as MainContent takes them (the window's content owns the
            // link); the lock's name is empty for a simulated keyboard.
            MainWindow (std::unique_ptr<MidiController> link, const juce::String& portsLockName);
            ~MainWindow() override;
            void closeButtonPressed() override;

        private:
            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
        };

    private:
        // Members are destroyed in reverse order: the window goes first, then the pump, and the
        // log last, so the log outlives everything that may write to it. shutdown resets them in
        // the same order.
        std::unique_ptr<RunLog> runLog;
        std::unique_ptr<platform::WineRepaintPump> wineRepaintPump;
        std::unique_ptr<MainWindow> mainWindow;
    };
}
