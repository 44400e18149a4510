#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <mutex>
#include <vector>

// Every message box of the editor goes through show(). The real handler opens an
// asynchronous native box on the message thread; tests install a handler of their own
// that records what would have been shown and answers for the user.
namespace tovi::boxes
{
    enum class Icon { info, warning, error, question };

    struct Box
    {
        Icon icon = Icon::info;
        juce::String title;
        juce::String text;
        bool okCancel = false;
    };

    // Called with true for OK, false for Cancel; may be empty.
    using Answer = std::function<void (bool ok)>;
    using Handler = std::function<void (const Box&, Answer)>;

    // Safe from any thread; the box itself always opens on the message thread.
    void show (const Box& box, Answer answer = {});

    // Replaces the handler (an empty handler restores the native boxes).
    void setHandler (Handler handler);

    // A handler for tests: keeps every box and answers OK unless told otherwise.
    class Recorder final
    {
    public:
        Recorder();
        ~Recorder();

        std::vector<Box> getBoxes() const;
        int size() const;
        void clear();
        void answerCancel (bool shouldCancel) { cancel = shouldCancel; }
        // Answers Cancel to the questions whose text contains `text` (none when empty), OK to others.
        void answerCancelTo (const juce::String& text);
        // While held, questions wait for answerHeld, oldest first (false when none waits).
        void holdAnswers (bool shouldHold);
        bool answerHeld (bool ok);

    private:
        mutable std::mutex lock;
        std::vector<Box> boxes;
        std::atomic<bool> cancel { false };
        juce::String cancelText;        // under `lock`, as are the two below
        bool holding = false;
        std::vector<Answer> held;
    };
}
