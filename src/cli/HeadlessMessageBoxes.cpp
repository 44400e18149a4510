/*
 * Writes a box to standard error and answers false for OK/Cancel boxes, true otherwise.
 */
#include "cli/HeadlessMessageBoxes.h"

#include <iostream>

namespace tovi::cli
{
    void showBoxAsText (const boxes::Box& box, boxes::Answer answer)
    {
        std::cerr << box.title << ": " << box.text << std::endl;
        if (answer)
            answer (! box.okCancel);
    }
}
