#pragma once

#include "device/FirmwareTransfer.h"
#include "device/LinkClock.h"
#include "device/RequestQueue.h"
#include "model/Capabilities.h"
#include "model/DeviceIdentity.h"
#include "model/DeviceState.h"
#include "model/ParamTable.h"
#include "model/ReadOrder.h"

#include <functional>
#include <map>
#include <vector>

namespace tovi
{
    // What a page asks of the keyboard link: which keyboard is there and what its firmware
    // can do, whether the link is idle, the words being edited, and reading or writing the
    // page's parameters. Pages reach the link only through this (the information page through
    // KeyboardLink below), handed to them by their PageHost, so a test can give a page a link
    // of its own.
    //
    // Threads: message thread, like everything else a page does.
    class PageLink
    {
    public:
        virtual ~PageLink() = default;

        //==============================================================================
        // The keyboard there.

        // The one true state of the connection, whatever the scan probes this tick: a Tovi
        // in normal mode, one in its boot loader, the stand-in keyboard of a setup file
        // edited without the keyboard, or none. Where a setup goes is decided on it.
        enum class Connection { none, normal, bootLoader, standIn };
        virtual Connection getConnection() const = 0;

        // A keyboard in normal mode answers (the stand-in of a setup file included).
        virtual bool isConnectedNormal() const = 0;

        // Who answered the last probe; empty while no keyboard is connected.
        virtual const DeviceIdentity& getIdentity() const = 0;

        float getFirmwareVersion() const                { return getIdentity().firmwareVersion; }
        Capabilities getCapabilities() const            { return Capabilities::forFirmware (getFirmwareVersion()); }

        //==============================================================================
        // Whether the link is idle.

        // A request awaits its reply.
        virtual bool isBusy() const = 0;

        // Requests waiting behind the one outstanding.
        virtual int getNumWaitingRequests() const = 0;

        // Nothing outstanding and nothing waiting.
        bool isIdle() const                             { return ! isBusy() && getNumWaitingRequests() == 0; }

        // Calls `callback` on the message thread once nothing is outstanding or waiting.
        // Callers that may go away guard what they capture.
        virtual void callWhenIdle (std::function<void()> callback) = 0;

        // The time the link runs on; a page's delayed writes wait on it too.
        virtual LinkClock& getClock() const = 0;

        //==============================================================================
        // What the keyboard holds and what the user edited: pages record edits here, and
        // the link writes the edited words.
        virtual DeviceState& getDeviceState() = 0;

        //==============================================================================
        // Reading and writing. A request made while the link is busy waits its turn; each
        // completion hears 0 after its last step, else the failing step's code.
        using Completion = RequestQueue::Completion;

        // Who tells the user that a request failed: the link, with a box, or the requester,
        // which says what the failure means for what it was doing (one box, not two).
        enum class Failures { shown, toldByRequester };

        virtual void startReadList (const std::vector<int>& indexes, Completion completion = {},
                                    Failures failures = Failures::shown) = 0;
        virtual void startWriteList (const std::vector<int>& indexes, Completion completion = {}) = 0;
        virtual void writeSingle (int index, Completion completion = {}) = 0;

        // Reads every parameter of a page that the connected firmware has, or writes its
        // edited words ("Read all", "Reset all"), as one list.
        void readPage (params::Page page, Completion completion = {})
        {
            startReadList (readorder::page (page, getFirmwareVersion()), std::move (completion));
        }

        void writePage (params::Page page, Completion completion = {})
        {
            startWriteList (readorder::page (page, getFirmwareVersion()), std::move (completion));
        }

    protected:
        PageLink() = default;
    };

    // What the information page asks beyond a page's needs: the ports, the scan, the firmware
    // upgrade, the factory reset and writes of a setup file's words.
    class KeyboardLink : public PageLink
    {
    public:
        // The port the scan probes this tick answers (see getConnection for decisions).
        virtual bool isConnected() const = 0;
        virtual bool isConnectedBootLoader() const = 0;

        // From the restart into the boot loader until the upgrade ends, programmed or not.
        virtual bool isUpgradeInProgress() const = 0;

        // The firmware upgrade: the boot loader's steps and the image being sent.
        virtual const FirmwareTransfer& getTransfer() const = 0;

        // The scan and the ports.
        virtual void forgetKeyboard() = 0;
        // Probes at once instead of at the next tick (unless a probe is under way).
        virtual void scanNow() = 0;
        // The keyboard's ports are listed but another program holds them.
        virtual bool arePortsHeldElsewhere() const = 0;
        virtual void releaseScan() = 0;

        // Lets other programs use the keyboard (where a port serves one program at a time):
        // the ports close and the scan stops, and the link counts as no keyboard connected
        // until connectAgain resumes the scan at once. Only for this run.
        virtual void release() = 0;
        virtual void connectAgain() = 0;
        virtual bool isReleased() const = 0;
        virtual void refreshInputPortList() = 0;
        virtual void refreshOutputPortList() = 0;
        virtual void getPortNames (juce::StringArray& inputs, juce::StringArray& outputs) = 0;

        // The firmware upgrade and the factory reset.
        virtual void setFirmwareImage (juce::MemoryBlock image) = 0;
        virtual void disarmFirmware() = 0;
        virtual int restartInBootLoader (Completion completion = {}) = 0;
        virtual int sendBootLoaderInit() = 0;
        virtual int sendFactoryReset (Completion completion = {}) = 0;

        // A write list whose words come from the caller (a setup file), not from the edits.
        virtual void startWriteList (const std::vector<int>& indexes, std::map<int, std::vector<juce::uint32>> words,
                                     Completion completion = {}, Failures failures = Failures::shown) = 0;
        using PageLink::startWriteList;

        // The parameters of a list that a failing step stopped, from that step to its last.
        virtual std::vector<int> getListStepsLeft() const = 0;
    };
}
