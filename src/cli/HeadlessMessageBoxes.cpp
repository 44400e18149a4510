#include "platform/MessageBoxes.h"

#include <iostream>

// The message boxes of a program without a window: the command line installs its own
// handler; without one a box's text goes to the error output and a question is answered
// Cancel, so nothing waits for a user who cannot see it.
namespace tovi::boxes
{
    namespace
    {
        std::mutex handlerLock;
        Handler currentHandler;
    }

    void show (const Box& box, Answer answer)
    {
        Handler handler;
        {
            const std::lock_guard<std::mutex> guard (handlerLock);
            handler = currentHandler;
        }

        if (handler)
            return handler (box, std::move (answer));

        std::cerr << box.title << ": " << box.text << std::endl;
        if (answer)
            answer (! box.okCancel);
    }

    void setHandler (Handler handler)
    {
        const std::lock_guard<std::mutex> guard (handlerLock);
        currentHandler = std::move (handler);
    }
}
