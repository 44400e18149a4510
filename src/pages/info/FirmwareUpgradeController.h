#pragma once

#include "device/LinkHost.h"
#include "model/FirmwareChecks.h"
#include "platform/WebRequest.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tovi
{
    class ToviClass;
    class PageHost;

    // The firmware upgrade of the information page: the check against the update server, the
    // download and its checks, "Upgrade from file...", and the status texts and colours the
    // user sees while the boot loader is programmed. The check and the download run their
    // HTTP request on a thread of their own and continue on the message thread. A plain
    // controller owned by its page, shown through the page's status area.
    class FirmwareUpgradeController final
    {
    public:
        FirmwareUpgradeController (ToviClass& page, PageHost* host);
        ~FirmwareUpgradeController();

        // Asks the update server for the latest firmware; the answer leads to a question box
        // whose OK downloads, checks and programs the image.
        void checkForNewFirmware();
        void firmwareQuestionAnswered (bool ok);
        void downloadFirmware (std::function<void (int code)> onDone);
        int checkFirmwareFile();
        void showFirmwareError (int code);

        // Programs a firmware file from disk, in normal or boot-loader mode, with no server:
        // the file is checked, the user asked, the setup backed up, then the transfer runs
        // as for a downloaded image. A keyboard left in its boot loader is recovered this way.
        void chooseFirmwareFile();
        void upgradeFromFile (const juce::File& file);
        static constexpr const char* firmwareFolderKey = "lastFirmwareFolder";

        // What an accepted image leads to: the backup, then the restart into the boot loader.
        void backupAndProgram();

        // 0 once the boot loader's init command has gone out, else the link's error.
        int startBootLoader();

        // Called by the link while it handles a boot-loader reply, on the message thread.
        void showErasing();
        void showProgrammingProgress();
        void showUpgradeStatus (InfoView::UpgradeStatus status);

        // The upgrade ended (0 = programmed): status, the reset key for this serial when it
        // was programmed, the actions (still disabled), then the box that tells the user.
        void upgradeEnded (int code, const juce::String& serial);

        bool isRequestRunning() const noexcept  { return serverRequest.isRunning(); }

        // The status line's colour for where the keyboard's firmware stands: green when a
        // newer one is available, orange when it is the latest, red when the keyboard's is newer.
        static juce::Colour comparisonColour (firmware::Comparison comparison);

        // What the last successful check announced, and the last download.
        firmware::FirmwareUpdateInfo updateInfo;
        juce::MemoryBlock firmwareImage;

    private:
        void firmwareCheckAnswered (const WebRequest::Answer& answer);
        void firmwareCheckFailed();
        void firmwareFileAccepted (const juce::File& file, float fileVersion);
        firmware::RequestFacts requestFacts() const;

        ToviClass& page;
        PageHost* pageHost;
        WebRequest serverRequest;       // the check or the download under way
        std::unique_ptr<juce::FileChooser> firmwareChooser;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareUpgradeController)
    };
}
