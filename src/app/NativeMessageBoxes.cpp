#include "app/NativeMessageBoxes.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovi::boxes
{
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
