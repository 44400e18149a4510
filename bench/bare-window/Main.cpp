// A bare JUCE window of the editor's size, built with the same toolchain, flags and JUCE library
// as the editor: what the editor's start-up time and memory are compared with
// (bench/linux_startup_memory.py here, the Windows start-up under Wine).
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    constexpr int editorWidth = 980, editorHeight = 680;

    class BareWindowApplication final : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override       { return "tovi-bare-window"; }
        const juce::String getApplicationVersion() override    { return "1.0"; }
        bool moreThanOneInstanceAllowed() override             { return true; }

        void initialise (const juce::String&) override
        {
            window = std::make_unique<juce::DocumentWindow> ("Tovi bare window", juce::Colour (0xffd3d3d3),
                                                             juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton);
            window->setUsingNativeTitleBar (true);
            auto* content = new juce::Component();
            content->setSize (editorWidth, editorHeight);
            window->setContentOwned (content, true);
            window->centreWithSize (window->getWidth(), window->getHeight());
            window->setResizable (false, false);
            window->setVisible (true);
        }

        void shutdown() override                                { window = nullptr; }
        void systemRequestedQuit() override                     { quit(); }

    private:
        std::unique_ptr<juce::DocumentWindow> window;
    };
}

START_JUCE_APPLICATION (BareWindowApplication)
