#include "app/ToviDuvuApplication.h"

namespace tovi
{
    void ToviDuvuApplication::initialise (const juce::String&)
    {
        mainWindow = std::make_unique<MainWindow>();
    }

    void ToviDuvuApplication::shutdown()
    {
        mainWindow = nullptr;
    }

    void ToviDuvuApplication::systemRequestedQuit()
    {
        quit();
    }

    ToviDuvuApplication::MainWindow::MainWindow()
        : DocumentWindow (juce::String ("Tovi Rivi V") + applicationVersion, juce::Colour (0xffd3d3d3),
                          juce::DocumentWindow::allButtons, true)
    {
        setUsingNativeTitleBar (true);
        setSize (980, 680);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }

    void ToviDuvuApplication::MainWindow::closeButtonPressed()
    {
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
    }
}
