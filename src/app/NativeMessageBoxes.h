#pragma once

#include "platform/MessageBoxes.h"

namespace tovi::boxes
{
    // The editor's way of showing a box: an asynchronous native box on the message thread,
    // its text also written to the log. The editor sets it as the program's handler at
    // start-up (setProgramHandler); safe to call from any thread.
    void showNative (const Box& box, Answer answer);
}
