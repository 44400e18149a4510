#pragma once

#include "pages/PageHost.h"

#include <vector>

namespace tovi::test
{
    // A link of the test's own, for a page built without the window or the device link: it
    // keeps a device state, says a keyboard of the given firmware is there and idle, and
    // records what the page asks it to read and write.
    class FakePageLink final : public PageLink
    {
    public:
        explicit FakePageLink (float firmwareVersion)      { identity.firmwareVersion = firmwareVersion; identity.serial = "FAKE"; }

        Connection getConnection() const override           { return Connection::normal; }
        bool isConnectedNormal() const override             { return true; }
        const DeviceIdentity& getIdentity() const override  { return identity; }
        bool isBusy() const override                        { return false; }
        int getNumWaitingRequests() const override          { return 0; }
        void callWhenIdle (std::function<void()> callback) override     { callback(); }
        DeviceState& getDeviceState() override              { return state; }
        LinkClock& getClock() const override                { return clock; }

        void startReadList (const std::vector<int>& indexes, Completion, Failures) override    { reads.push_back (indexes); }
        void startWriteList (const std::vector<int>& indexes, Completion) override             { writes.push_back (indexes); }
        void writeSingle (int index, Completion) override                                      { writes.push_back ({ index }); }

        DeviceIdentity identity;
        DeviceState state;
        // The pages' delayed writes wait on it: a test moves it on instead of waiting.
        mutable ManualClock clock;
        std::vector<std::vector<int>> reads, writes;       // each request's parameters
    };

    // A host that gives its pages the fake link and nothing of the other pages.
    class FakePageHost final : public PageHost
    {
    public:
        explicit FakePageHost (PageLink& pageLink) : link (pageLink) {}

        PageLink* getLink() const override                                  { return &link; }
        KeyboardLink* getKeyboardLink() const override                      { return nullptr; }
        bool isGlobalCurveOn() const override                               { return false; }
        std::vector<int> applyCurveToAllKeys (int) override                 { return {}; }
        void showCurveRange() override                                      {}
        int getOnOffValue() const override                                  { return 127; }
        int getCurveMinimum (int) const override                            { return 0; }
        int getCurveMaximum (int) const override                            { return 127; }
        void selectCurveSilently (int) override                             {}
        void showLinearGlobalCurve() override                               {}
        void showFactoryStateOnPages() override                             {}
        void backUpSetupThen (backups::Reason, std::function<void()> next, std::function<void()>) override  { next(); }
        void openSetupWithoutKeyboard (const juce::File&) override          {}
        bool isEditingWithoutKeyboard() const override                      { return false; }
        void setupSaved (const juce::File&) override                        {}
        juce::String keepWhatTheFileHolds (std::vector<setupfile::Entry>&) const override   { return {}; }
        juce::String updateServerBaseUrl() const override                   { return "http://127.0.0.1:9/"; }
        juce::PropertiesFile* getSettings() const override                  { return nullptr; }
        void resetOnlineCheck() override                                    {}
        void updateConnectionState() override                               {}

    private:
        PageLink& link;
    };
}
