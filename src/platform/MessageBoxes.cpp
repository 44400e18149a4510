/*
 * Routes every box to one handler, picked at each call: a handler set by setHandler wins over the
 * program's own, and with neither the box goes to the log. Both handlers sit under one mutex and
 * are copied out before use, so a handler runs with the lock released. Recorder installs itself as
 * that handler for its lifetime, keeps each box and answers for the user.
 */
#include "platform/MessageBoxes.h"

namespace tovi::boxes
{
    namespace
    {
        std::mutex handlerLock;
        Handler programHandler;     // under handlerLock, as is the one below
        Handler currentHandler;

        void showInLog (const Box& box, const Answer& answer)
        {
            juce::Logger::writeToLog ("Box \"" + box.title + "\": " + box.text.replace ("\n", " ").trim());
            // With no handler, an OK/Cancel question is answered false (Cancel) and a plain box
            // true, so no caller waits for a box nobody sees.
            if (answer)
                answer (! box.okCancel);
        }
    }

    void show (const Box& box, Answer answer)
    {
        Handler handler;
        {
            const std::lock_guard<std::mutex> guard (handlerLock);
            // Called only after the lock is released, so a handler that blocks, shows another box
            // or replaces the handlers does not deadlock on handlerLock.
            handler = currentHandler ? currentHandler : programHandler;
        }

        if (handler)
            handler (box, std::move (answer));
        else
            showInLog (box, answer);
    }

    void setProgramHandler (Handler handler)
    {
        const std::lock_guard<std::mutex> guard (handlerLock);
        programHandler = std::move (handler);
    }

    void setHandler (Handler handler)
    {
        const std::lock_guard<std::mutex> guard (handlerLock);
        currentHandler = std::move (handler);
    }

    //==============================================================================
    Recorder::Recorder()
    {
        setHandler ([this] (const Box& box, Answer answer)
        {
            bool cancelThis = false;
            {
                const std::lock_guard<std::mutex> guard (lock);
                boxes.push_back (box);
                // An empty cancelText never matches, so answerCancelTo with an empty text turns
                // this off.
                cancelThis = cancelText.isNotEmpty() && box.text.contains (cancelText);
                // A held question returns without an answer; answerHeld calls it later, oldest
                // first, outside the lock.
                if (holding && box.okCancel && answer)
                {
                    held.push_back (std::move (answer));
                    return;
                }
            }

            if (answer)
                answer (! (box.okCancel && (cancel.load() || cancelThis)));
        });
    }

    // The empty handler makes show fall back to the program handler, so the lambda capturing this
    // is no longer reached.
    Recorder::~Recorder()                       { setHandler ({}); }
    std::vector<Box> Recorder::getBoxes() const { const std::lock_guard<std::mutex> guard (lock); return boxes; }
    int Recorder::size() const                  { const std::lock_guard<std::mutex> guard (lock); return (int) boxes.size(); }
    void Recorder::holdAnswers (bool shouldHold)   { const std::lock_guard<std::mutex> guard (lock); holding = shouldHold; }

    bool Recorder::answerHeld (bool ok)
    {
        Answer answer;
        {
            const std::lock_guard<std::mutex> guard (lock);
            if (held.empty())
                return false;
            answer = std::move (held.front());
            held.erase (held.begin());
        }
        answer (ok);
        return true;
    }

    void Recorder::answerCancelTo (const juce::String& text)   { const std::lock_guard<std::mutex> guard (lock); cancelText = text; }
    void Recorder::clear()                      { const std::lock_guard<std::mutex> guard (lock); boxes.clear(); }
}
