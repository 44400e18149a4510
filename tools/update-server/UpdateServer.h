#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tovi::tools
{
    // A stand-in for the maker's update server, on 127.0.0.1 only. It serves every path the
    // editor asks for: the application check and usage log, the online help, the firmware
    // change list, the firmware check and the firmware download, with an image that the
    // simulated keyboard accepts and whose announced size, checksum and version match.
    //
    // Faults are switched by name, at start or at run time (GET /control/fault?name=...):
    //   none                 everything answers as it should
    //   error-size           the download answers ERROR:FILE_UNEXPECTED_FW_SIZE_ON_SERVER
    //   error-user           the download answers ERROR:FILE_USER_DOES_NOT_EXIST_ON_SERVER
    //   error-firmware       the download answers ERROR:FILE_FW_DOES_NOT_EXIST_ON_SERVER
    //   http-error           every path answers 500 with an HTML error page
    //   wrong-size           the image is 4 bytes shorter than announced
    //   wrong-checksum       the announced checksum is one more than the image's
    //   wrong-version        the version bytes carry the digits swapped
    //   corrupt-first-word   the image's first word fails the boot loader's test
    //   no-marker            the check answers an HTML page without the marker
    //   four-fields          the check's value has four fields
    //   slow                 every answer comes slowDelayMs late
    //   no-answer            requests are accepted and never answered
    //   cut-short            the download announces the whole image, sends half and closes
    //   held-download        the download waits until the fault is switched to another
    // Every request is appended to the log file, one line each: "GET /path?query".
    class UpdateServer final
    {
    public:
        struct Options
        {
            int port = 0;                           // 0: any free port
            juce::String firmwareVersion = "1.7";
            size_t imageSize = 49148;
            juce::String fault = "none";
            int slowDelayMs = 3000;
            bool mustUpdateApp = false;
            bool newAppAvailable = false;
            juce::File logFile;
        };

        explicit UpdateServer (Options options);
        ~UpdateServer();

        // Listens on a thread of its own; false when the port cannot be bound.
        bool start();
        void stop();

        int getPort() const;
        juce::String getBaseUrl() const;            // "http://127.0.0.1:<port>/"

        static bool isKnownFault (const juce::String& name);
        void setFault (const juce::String& name);
        void setAppFlags (bool mustUpdate, bool newAvailable);

        // The image the download serves while no fault changes it.
        juce::MemoryBlock getImage() const;

        // Every request so far ("GET /path?query"), oldest first.
        juce::StringArray getRequests() const;

    private:
        struct Impl;
        std::unique_ptr<Impl> impl;
    };
}
