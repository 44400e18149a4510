#pragma once

#include "platform/Wine.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovi
{
    class MainContent;

    class ToviDuvuApplication final : public juce::JUCEApplication
    {
    public:
        ToviDuvuApplication() = default;

        static constexpr const char* applicationName = "Tovi Rivi";
        static constexpr const char* applicationVersion = "1.5";

        const juce::String getApplicationName() override       { return applicationName; }
        const juce::String getApplicationVersion() override    { return applicationVersion; }
        bool moreThanOneInstanceAllowed() override             { return false; }

        void initialise (const juce::String& commandLine) override;
        void shutdown() override;
        void anotherInstanceStarted (const juce::String&) override {}
        void systemRequestedQuit() override;

        class MainWindow final : public juce::DocumentWindow
        {
        public:
            MainWindow();
            ~MainWindow() override;
            void closeButtonPressed() override;

        private:
            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
        };

    private:
        std::unique_ptr<platform::WineRepaintPump> wineRepaintPump;
        // Held while the editor uses the system's MIDI ports, so that tovi-rivi-cli stays away.
        std::unique_ptr<juce::InterProcessLock> portsLock;
        std::unique_ptr<MainWindow> mainWindow;
    };
}
