#include "app/NativeMessageBoxes.h"
#include "app/AppTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_WINDOWS
 #include <windows.h>
 #include <thread>
#endif

namespace tovi::boxes
{
   #if JUCE_WINDOWS
    namespace
    {
        // JUCE shows a native box on Windows inside a message callback, in a modal loop of
        // its own. The messages posted in the same batch as that callback wait until the
        // box closes: a reply's lock or a request's send could sit there while the user
        // reads the box, and the link would wait for nothing. So the box runs on a thread
        // of its own, the message thread never stops, and the editor's windows are disabled
        // meanwhile so that the box is as modal as any other.
        int openBoxes = 0;      // message thread only

        void enableEditorWindows (bool enable)
        {
            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* window = desktop.getComponent (i); window != nullptr && window->isOnDesktop())
                    EnableWindow ((HWND) window->getWindowHandle(), enable ? TRUE : FALSE);
        }

        UINT flagsFor (const Box& box)
        {
            const UINT icon = box.icon == Icon::warning || box.icon == Icon::error ? MB_ICONWARNING
                            : box.icon == Icon::question                          ? MB_ICONQUESTION
                                                                                  : MB_ICONINFORMATION;
            return (box.okCancel ? MB_OKCANCEL : MB_OK) | icon | MB_SETFOREGROUND | MB_TOPMOST;
        }

        void showOnThread (const Box& box, Answer answer)
        {
            if (openBoxes++ == 0)
                enableEditorWindows (false);

            const auto text = box.text.toWideCharPointer();
            std::wstring wideText (text, text + wcslen (text));
            const auto title = box.title.toWideCharPointer();
            std::wstring wideTitle (title, title + wcslen (title));

            // Detached: a box still open when the editor quits ends with the process. The
            // answer goes back whole to the message thread, which alone runs and destroys it.
            std::thread ([wideText, wideTitle, flags = flagsFor (box), answer] () mutable
            {
                const auto result = MessageBoxW (nullptr, wideText.c_str(), wideTitle.c_str(), flags);
                juce::MessageManager::callAsync ([answer = std::move (answer), ok = result == IDOK]
                {
                    if (--openBoxes == 0)
                        enableEditorWindows (true);
                    if (answer)
                        answer (ok);
                });
            }).detach();
        }
    }
   #endif

    void showNative (const Box& box, Answer answer)
    {
        // What the user is told also goes to the log (standard error, with no logger set),
        // one line per box, so a report or a test run shows it.
        juce::Logger::writeToLog ("Box \"" + box.title + "\": " + box.text.replace ("\n", " ").trim());

        juce::MessageManager::callAsync ([box, answer]
        {
           #if JUCE_WINDOWS
            showOnThread (box, answer);
           #else
            const auto iconType = box.icon == Icon::warning  ? juce::MessageBoxIconType::WarningIcon
                                : box.icon == Icon::error    ? juce::MessageBoxIconType::WarningIcon
                                : box.icon == Icon::question ? juce::MessageBoxIconType::QuestionIcon
                                                             : juce::MessageBoxIconType::InfoIcon;
            // The OK/Cancel box reports 1 for OK.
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
                                                          .withButton (appTexts::okButton());

            juce::NativeMessageBox::showAsync (options, [answer] (int)
            {
                if (answer)
                    answer (true);
            });
           #endif
        });
    }
}
