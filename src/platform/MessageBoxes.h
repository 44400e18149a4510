#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <mutex>
#include <vector>

// Every message box of the editor and the command line goes through show(). The program
// fills the seam at start-up with its own way of showing a box (the editor's native boxes,
// the command line's lines of text); tests and a running command install a handler of their
// own for a while, which records what would have been shown and answers for the user.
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

    // How this program shows a box, set once at start-up. Until one is set, a box is a line
    // in the log and a question is answered Cancel, so nothing waits for a user who cannot see it.
    void setProgramHandler (Handler handler);

    // Replaces the handler for a while (an empty handler restores the program's own).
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
