#pragma once

#include "platform/MessageBoxes.h"

namespace tovi::cli
{
    // The message boxes of a program without a window, which the command line sets as the
    // program's handler at start-up: a box's text goes to the error output and a question is
    // answered Cancel, so nothing waits for a user who cannot see it. A running command
    // replaces it with its own handler while it talks to the keyboard.
    void showBoxAsText (const boxes::Box& box, boxes::Answer answer);
}
