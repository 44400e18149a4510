/*
 * Drives the information page's firmware upgrade: a server check, a question box, a download tied
 * to the connected keyboard's serial or a file chosen from disk, then a setup backup and a restart
 * into the boot loader. Every asynchronous continuation (web answer, message box, file chooser,
 * backup) holds a SafePointer to the page and reaches back through page.upgrade, so it does
 * nothing once the page is gone. Two pieces of state link the steps: updateInfo, from the last
 * parsed check, and firmwareImage, the bytes handed to the link with setFirmwareImage. The server
 * path runs checkForNewFirmware, firmwareCheckAnswered, firmwareQuestionAnswered,
 * downloadFirmware, then backupAndProgram; the file path starts at chooseFirmwareFile and joins at
 * backupAndProgram. The show methods and upgradeEnded only paint the status area while the link
 * reports the boot loader's progress.
 */
#include "pages/info/FirmwareUpgradeController.h"
#include "pages/info/InfoTexts.h"
#include "model/ModelTexts.h"
#include "pages/info/ToviClass.h"
#include "pages/PageStyle.h"
#include "pages/PageHost.h"
#include "model/SysExCodec.h"
#include "platform/MessageBoxes.h"
#include "platform/PlatformFacts.h"

namespace tovi
{
    FirmwareUpgradeController::FirmwareUpgradeController (ToviClass& owner, PageHost* host) : page (owner), pageHost (host)
    {
    }

    FirmwareUpgradeController::~FirmwareUpgradeController() = default;

    // With no link, the facts come from a default DeviceIdentity, so a URL can still be built
    // while no keyboard is connected.
    firmware::RequestFacts FirmwareUpgradeController::requestFacts() const
    {
        auto* link = page.keyboardLink();
        return firmware::makeRequestFacts (link != nullptr ? link->getIdentity() : DeviceIdentity());
    }

    void FirmwareUpgradeController::checkForNewFirmware()
    {
        // Reached from the button, or from the link's identity handling, both on the
        // message thread; the request itself never runs there.
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

        // The progress bar and cable warning are hidden because an earlier download or programming
        // run may have left them showing.
        page.setStatus (infoTexts::checkingLatest(), style::textWhite.getARGB());
        page.progressBar.setVisible (false);
        page.cableWarning.setVisible (false);
        page.showStatusArea();

        // The answer comes back later; if the page has been deleted by then, the SafePointer is
        // null and the answer is dropped.
        juce::Component::SafePointer<ToviClass> safePage (&page);
        serverRequest.start (firmware::makeCheckUrl (pageHost->updateServerBaseUrl(), requestFacts()),
                             [safePage] (WebRequest::Answer answer)
                             {
                                 if (safePage != nullptr)
                                     safePage->upgrade.firmwareCheckAnswered (answer);
                             });
    }

    void FirmwareUpgradeController::firmwareCheckAnswered (const WebRequest::Answer& answer)
    {
        // An incomplete answer and an unparseable body take the same failure path. updateInfo is
        // assigned only after a successful parse, so a failed check leaves the previous check's
        // data in place.
        if (! answer.complete)
            return firmwareCheckFailed();

        firmware::FirmwareUpdateInfo received;
        if (! firmware::parseCheckReply (answer.body.toString(), received))
            return firmwareCheckFailed();

        updateInfo = received;

        auto* link = page.keyboardLink();
        // With no keyboard, the version compared against the server's is 0.0f.
        const auto keyboardVersion = link != nullptr ? link->getIdentity().firmwareVersion : 0.0f;
        const auto comparison = firmware::compare (updateInfo.latestFirmwareVersion, keyboardVersion);
        page.setStatus (modelTexts::statusText (comparison), comparisonColour (comparison).getARGB());

        // The actions stay disabled until the user answers.
        juce::Component::SafePointer<ToviClass> safePage (&page);
        boxes::show ({ boxes::Icon::question, infoTexts::firmwareTitle(),
                       page.naming.aboutConnectedTovi (firmware::questionText (updateInfo, keyboardVersion)), true },
                     [safePage] (bool ok)
                     {
                         if (safePage != nullptr)
                             safePage->upgrade.firmwareQuestionAnswered (ok);
                     });
    }

    // newerAvailable breaks out of the switch and reaches the green return after it, as would any
    // enum value not listed here.
    juce::Colour FirmwareUpgradeController::comparisonColour (firmware::Comparison comparison)
    {
        switch (comparison)
        {
            case firmware::Comparison::keyboardNewer:   return style::errorRed;
            case firmware::Comparison::same:            return style::statusOrange;
            case firmware::Comparison::newerAvailable:  break;
        }
        return style::successGreen;
    }

    // The order matters: hideStatusArea comes before the boot-loader hint, which then makes only
    // the status line visible again with its own text.
    void FirmwareUpgradeController::firmwareCheckFailed()
    {
        page.setStatus (modelTexts::checkFailedText(), style::errorRed.getARGB());
        boxes::show ({ boxes::Icon::warning, infoTexts::plainErrorTitle(), modelTexts::checkFailedText() });
        page.hideStatusArea();
        page.updateActionButtons();

        // A keyboard waiting in its boot loader needs a firmware: without the server, a file
        // from disk is the way back, and the status line says so until something else runs.
        auto* link = page.keyboardLink();
        if (link != nullptr && link->isConnectedBootLoader())
        {
            page.setStatus (infoTexts::bootLoaderFileHint(), style::textWhite.getARGB());
            page.statusLine.setVisible (true);
        }
    }

    // A "no" downloads nothing; updateInfo keeps what the check announced.
    void FirmwareUpgradeController::firmwareQuestionAnswered (bool ok)
    {
        if (! ok)
        {
            page.hideStatusArea();
            page.updateActionButtons();
            return;
        }

        juce::Component::SafePointer<ToviClass> safePage (&page);
        // Code 0 means the image was downloaded, checked and handed to the link, and leads to the
        // backup. Any other code shows the error and refreshes the buttons, and programming never
        // starts.
        downloadFirmware ([safePage] (int code)
        {
            if (safePage == nullptr)
                return;

            if (code != 0)
            {
                safePage->upgrade.showFirmwareError (code);
                safePage->updateActionButtons();
                return;
            }

            safePage->upgrade.backupAndProgram();
        });
    }

    void FirmwareUpgradeController::backupAndProgram()
    {
        // The setup is backed up first (the upgrade ends with a factory reset, after which
        // the backup is offered). When the restart command went out, the keyboard comes back
        // as "MOX BL" and the link starts the boot loader itself, the image being ready.
        juce::Component::SafePointer<ToviClass> safePage (&page);
        // The callback calls startBootLoader only when restartInBootLoader returned 0 and the link
        // already reports boot-loader mode; otherwise nothing is started from here.
        page.setups.backupThen (backups::Reason::upgrade, [safePage]
        {
            auto* link = (safePage != nullptr ? safePage->keyboardLink() : nullptr);
            if (safePage != nullptr && link != nullptr && link->restartInBootLoader() == 0 && link->isConnectedBootLoader())
                safePage->upgrade.startBootLoader();
        });
    }

    //==============================================================================
    void FirmwareUpgradeController::chooseFirmwareFile()
    {
        // The chooser is kept as a member because launchAsync needs the FileChooser alive until
        // its callback runs. The pattern "*" accepts any file, and its content is checked
        // afterwards.
        firmwareChooser = std::make_unique<juce::FileChooser> (infoTexts::chooseFirmwareFile(), page.setups.lastFolder (firmwareFolderKey), "*");

        juce::Component::SafePointer<ToviClass> safePage (&page);
        firmwareChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                      [safePage] (const juce::FileChooser& chooser)
                                      {
                                          const auto file = chooser.getResult();
                                          // A cancelled dialog yields an empty juce::File, which
                                          // is filtered out here.
                                          if (safePage != nullptr && file != juce::File())
                                              safePage->upgrade.upgradeFromFile (file);
                                      });
    }

    void FirmwareUpgradeController::upgradeFromFile (const juce::File& file)
    {
        // The folder is remembered before any check, so even a refused file sets the next starting
        // folder.
        page.setups.rememberFolder (firmwareFolderKey, file);
        auto* link = page.keyboardLink();
        // Programming needs a link that is connected in normal or boot-loader mode and is not
        // busy.
        if (link == nullptr || ! (link->isConnectedNormal() || link->isConnectedBootLoader()) || link->isBusy())
        {
            boxes::show ({ boxes::Icon::warning, infoTexts::errorTitle(), infoTexts::firmwareNeedsIdleTovi() });
            return;
        }

        const auto refuse = [&file] (const juce::String& reason)
        {
            boxes::show ({ boxes::Icon::warning, infoTexts::errorTitle(), infoTexts::fileNotProgrammable (file.getFileName(), reason) });
        };

        juce::MemoryBlock image;
        float fileVersion = 0.0f;
        // An empty reason means success, with image and fileVersion filled. Any other reason is
        // shown in the refusal box, and firmwareImage keeps its previous bytes.
        if (const auto reason = firmware::loadLocalFirmwareFile (file, image, fileVersion); reason.isNotEmpty())
            return refuse (reason);

        // firmwareImage is replaced only after the file has passed its checks.
        firmwareImage = std::move (image);
        firmwareFileAccepted (file, fileVersion);
    }

    void FirmwareUpgradeController::firmwareFileAccepted (const juce::File& file, float fileVersion)
    {
        // This is called only from upgradeFromFile, after the link was found connected and idle,
        // so link is not null here. The link is disarmed and the actions disabled while the
        // question is open; the image reaches the link only after OK.
        auto* link = page.keyboardLink();
        link->disarmFirmware();
        page.disableActions();
        page.setStatus (infoTexts::fileChecked(), style::successGreen.getARGB());
        page.progress = 0.0;
        page.showStatusArea();

        const auto question = page.naming.aboutConnectedTovi (
            firmware::localFileQuestion (file.getFileName(), fileVersion, link->getIdentity().firmwareVersion, link->isConnectedBootLoader()));
        juce::Component::SafePointer<ToviClass> safePage (&page);
        boxes::show ({ boxes::Icon::question, infoTexts::firmwareTitle(), question, true }, [safePage] (bool ok)
        {
            juce::MessageManager::callAsync ([safePage, ok]
            {
                auto* l = (safePage != nullptr ? safePage->keyboardLink() : nullptr);
                if (safePage == nullptr || l == nullptr)
                    return;

                // The keyboard may have gone, or changed mode, while the question was open.
                if (! ok || ! (l->isConnectedNormal() || l->isConnectedBootLoader()) || l->isBusy())
                {
                    safePage->hideStatusArea();
                    safePage->updateActionButtons();
                    return;
                }

                // The file's bytes, kept since upgradeFromFile, are armed only now, after the mode
                // and busy checks have passed again.
                l->setFirmwareImage (safePage->upgrade.firmwareImage);
                safePage->upgrade.backupAndProgram();
            });
        });
    }

    void FirmwareUpgradeController::downloadFirmware (std::function<void (int)> onDone)
    {
        // The download URL uses updateInfo from the last successful check.
        const auto url = firmware::makeDownloadUrl (pageHost->updateServerBaseUrl(), requestFacts(), updateInfo);

        // The image is for the keyboard connected now: the answer checks the serial.
        juce::String serial;
        if (auto* link = page.keyboardLink())
        {
            link->disarmFirmware();
            serial = link->getIdentity().serial;
        }

        page.setStatus (infoTexts::downloading(), style::statusOrange.getARGB());
        page.progress = 0.0;
        page.progressBar.setVisible (true);
        // The old image is cleared before the request. If the answer never opens, the error text
        // reports a size of 0.
        firmwareImage.reset();

        juce::Component::SafePointer<ToviClass> safePage (&page);
        serverRequest.start (url, [safePage, onDone, serial] (WebRequest::Answer answer)
        {
            if (safePage == nullptr)
                return;

            // safePage was checked just above; the second null test on the next lines is redundant
            // but harmless.
            auto& view = *safePage;
            auto& upgrade = view.upgrade;

            // A keyboard that left during the download gets nothing, and neither does the next
            // one to appear: arming the link would program it as soon as it showed up.
            auto* link = (safePage != nullptr ? safePage->keyboardLink() : nullptr);
            if (link == nullptr || ! (link->isConnectedNormal() || link->isConnectedBootLoader()) || link->getIdentity().serial != serial)
            {
                upgrade.firmwareImage.reset();
                view.progressBar.setVisible (false);
                view.setStatus (infoTexts::keyboardLeftText(), style::errorRed.getARGB());
                view.statusLine.setVisible (true);
                view.updateActionButtons();
                return;
            }

            // The code starts as firmware::noConnection, so an answer that did not open reports
            // that code and skips the file check.
            int code = firmware::noConnection;

            if (answer.opened)
            {
                // The body is moved in before the check, so a refused image's size is still there
                // for showFirmwareError's text.
                upgrade.firmwareImage = std::move (answer.body);
                code = upgrade.checkFirmwareFile();
            }

            if (code != 0)
            {
                view.progressBar.setVisible (false);
            }
            else
            {
                // Only an image that passed the check is handed to the link.
                link->setFirmwareImage (upgrade.firmwareImage);

                view.setStatus (infoTexts::fileChecked(), style::successGreen.getARGB());
                view.progress = 0.0;
            }

            // onDone runs on success and on a failed check, but not when the keyboard left or the
            // page is gone.
            if (onDone)
                onDone (code);
        });
    }

    int FirmwareUpgradeController::checkFirmwareFile()
    {
        page.setStatus (infoTexts::checkingFile(), style::textWhite.getARGB());
        // The image is checked against updateInfo, the server's announcement that led to this
        // download.
        return firmware::checkFirmwareFile (firmwareImage.getData(), firmwareImage.getSize(), updateInfo);
    }

    void FirmwareUpgradeController::showFirmwareError (int code)
    {
        const auto message = modelTexts::fileErrorText (code, updateInfo, firmwareImage.getSize());
        page.setStatus (message, style::errorRed.getARGB());
        boxes::show ({ boxes::Icon::warning, infoTexts::errorTitle(), message });
    }

    int FirmwareUpgradeController::startBootLoader()
    {
        page.setStatus (infoTexts::initializingBootLoader(), style::textWhite.getARGB());

        auto* link = page.keyboardLink();
        // With no link, keyboardNotFound is returned without calling the link.
        return link != nullptr ? link->sendBootLoaderInit() : sysex::keyboardNotFound;
    }

    void FirmwareUpgradeController::showErasing()
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        // The cable warning appears once erasing starts, and stays until another step hides it.
        page.cableWarning.setVisible (true);
        page.progress = 0.0;
        page.setStatus (infoTexts::erasing(), style::statusOrange.getARGB());
    }

    void FirmwareUpgradeController::showUpgradeStatus (InfoView::UpgradeStatus status)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        // Each of the four statuses sets its own text and colour.
        switch (status)
        {
            case InfoView::UpgradeStatus::restarting:
                return page.setStatus (infoTexts::restarting(), style::textWhite.getARGB());
            case InfoView::UpgradeStatus::waitingForBootLoaderPorts:
                return page.setStatus (infoTexts::waitingForBootLoader(), style::statusOrange.getARGB());
            case InfoView::UpgradeStatus::upgraded:
                return page.setStatus (infoTexts::upgraded(), style::successGreen.getARGB());
            case InfoView::UpgradeStatus::failed:
                return page.setStatus (infoTexts::upgradeFailed(), style::errorRed.getARGB());
        }
    }

    void FirmwareUpgradeController::upgradeEnded (int code, const juce::String& serial)
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        // Any non-zero code shows the failed status.
        showUpgradeStatus (code == 0 ? InfoView::UpgradeStatus::upgraded : InfoView::UpgradeStatus::failed);

        // The keyboard comes back in normal mode with its old settings: the next connection
        // of this serial starts the factory reset.
        if (code == 0)
            if (auto* settings = pageHost != nullptr ? pageHost->getSettings() : nullptr)
                settings->setValue (LinkHost::resetKey, serial);

        page.updateActionButtons();
        boxes::show ({ boxes::Icon::info, infoTexts::infoTitle(), modelTexts::upgradeEndedText (code) });
    }

    void FirmwareUpgradeController::showProgrammingProgress()
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED;
        auto* link = page.keyboardLink();
        if (link == nullptr)
            return;

        // Address and size come from the link's transfer, the image being programmed.
        const auto address = (juce::uint32) link->getTransfer().getCurrentAddress();
        const auto size = (juce::uint32) link->getTransfer().getImageSize();

        page.setStatus (infoTexts::programming (address, size), style::statusOrange.getARGB());
        // For example, address 32768 of size 131072 gives progress 0.25; a size of 0 gives 0.0,
        // which avoids dividing by zero.
        page.progress = size > 0 ? (double) ((float) address / (float) size) : 0.0;
    }
}
