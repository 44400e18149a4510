#pragma once

#include <juce_core/juce_core.h>

namespace tovi
{
    // How a factory reset ends: the keyboard's acknowledge (for the whole keyboard, or for
    // its assignments alone), no answer in time, or a keyboard that went. Every end frees the
    // link first, then says how the reset went. It sends nothing and shows nothing; the link
    // sends the command, claims the reply and is the observer.
    //
    // Threads: message thread, with the link's lock held (the link hands the acknowledge over).
    class FactoryResetOperation final
    {
    public:
        class Observer
        {
        public:
            virtual ~Observer() = default;

            // The reset is over, however it ended: the link takes requests again.
            virtual void factoryResetEnded() = 0;

            // A reset of the whole keyboard ended: 0, or the error.
            virtual void keyboardResetFinished (int code) = 0;

            // The keyboard reset its assignments alone: 0, or the error.
            virtual void assignmentsResetFinished (int code) = 0;
        };

        explicit FactoryResetOperation (Observer& observerToTell) : observer (observerToTell) {}

        // The acknowledge, already claimed. The editor asks for a full reset only: an
        // acknowledge it cannot place still ends that reset, as a malformed reply, so the
        // page never waits.
        void acknowledged (const juce::uint8* reply, int length, float firmwareVersion);

        // The command could not go out: the link is freed; the caller reports the code.
        void notSent();

        void timedOut();
        void keyboardLost (bool report);

    private:
        Observer& observer;

        JUCE_DECLARE_NON_COPYABLE (FactoryResetOperation)
    };
}
