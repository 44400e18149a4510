#include "platform/MessageBoxes.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovi::boxes
{
    namespace
    {
        std::mutex handlerLock;
        Handler currentHandler;

        void showNative (const Box& box, Answer answer)
        {
            // What the user is told also goes to the log (standard error, with no logger set),
            // one line per box, so a report or a test run shows it.
            juce::Logger::writeToLog ("Box \"" + box.title + "\": " + box.text.replace ("\n", " ").trim());

            juce::MessageManager::callAsync ([box, answer]
            {
                const auto iconType = box.icon == Icon::warning  ? juce::MessageBoxIconType::WarningIcon
                                    : box.icon == Icon::error    ? juce::MessageBoxIconType::WarningIcon
                                    : box.icon == Icon::question ? juce::MessageBoxIconType::QuestionIcon
                                                                 : juce::MessageBoxIconType::InfoIcon;
                // The OK/Cancel box reports 1 for OK on every platform; a two-button box built
                // from options reports the button's index on Windows but 1 for OK on Linux.
                if (box.okCancel)
                {
                    juce::NativeMessageBox::showOkCancelBox (iconType, box.title, box.text, nullptr,
                                                             juce::ModalCallbackFunction::create ([answer] (int result)
                                                             {
                                                                 if (answer)
                                                                     answer (result != 0);
                                                             }));
                    return;
                }

                const auto options = juce::MessageBoxOptions().withIconType (iconType)
                                                              .withTitle (box.title)
                                                              .withMessage (box.text)
                                                              .withButton ("OK");

                juce::NativeMessageBox::showAsync (options, [answer] (int)
                {
                    if (answer)
                        answer (true);
                });
            });
        }
    }

    void show (const Box& box, Answer answer)
    {
        Handler handler;
        {
            const std::lock_guard<std::mutex> guard (handlerLock);
            handler = currentHandler;
        }

        if (handler)
            handler (box, std::move (answer));
        else
            showNative (box, std::move (answer));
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
                cancelThis = cancelText.isNotEmpty() && box.text.contains (cancelText);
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
