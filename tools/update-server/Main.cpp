// tovi-update-server: the update-server stand-in as a program.
//   --port N               listen on 127.0.0.1:N (default: any free port)
//   --port-file PATH       write the chosen port there once listening
//   --log PATH             append every request to PATH
//   --fault NAME           start with a fault switched on (see UpdateServer.h)
//   --firmware-version V   the latest firmware it announces and serves (default 1.7)
//   --slow-ms N            how late "slow" answers come (default 3000)
//   --new-app, --must-update-app   what the application check answers
// Prints the base URL and serves until interrupted.
#include "UpdateServer.h"

#include <csignal>
#include <iostream>

namespace
{
    std::atomic<bool> interrupted { false };
    void onSignal (int)     { interrupted = true; }
}

int main (int argc, char* argv[])
{
    tovi::tools::UpdateServer::Options options;
    juce::File portFile;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const auto next = [&] { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };

        if (arg == "--port")                    options.port = next().getIntValue();
        else if (arg == "--port-file")          portFile = juce::File (next());
        else if (arg == "--log")                options.logFile = juce::File (next());
        else if (arg == "--fault")              options.fault = next();
        else if (arg == "--firmware-version")   options.firmwareVersion = next();
        else if (arg == "--slow-ms")            options.slowDelayMs = next().getIntValue();
        else if (arg == "--new-app")            options.newAppAvailable = true;
        else if (arg == "--must-update-app")    options.mustUpdateApp = true;
        else
        {
            std::cerr << "unknown option: " << arg << "\n";
            return 2;
        }
    }

    if (! tovi::tools::UpdateServer::isKnownFault (options.fault))
    {
        std::cerr << "unknown fault: " << options.fault << "\n";
        return 2;
    }

    tovi::tools::UpdateServer server (options);
    if (! server.start())
    {
        std::cerr << "cannot listen on 127.0.0.1:" << options.port << "\n";
        return 1;
    }

    if (portFile != juce::File())
        portFile.replaceWithText (juce::String (server.getPort()) + "\n");

    std::cout << "Update server stand-in on " << server.getBaseUrl() << std::endl;

    std::signal (SIGINT, onSignal);
    std::signal (SIGTERM, onSignal);
    while (! interrupted)
        juce::Thread::sleep (100);

    server.stop();
    return 0;
}
