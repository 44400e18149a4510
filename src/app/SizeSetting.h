#pragma once

#include "pages/KeyboardAccess.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace tovi
{
    // The "Size" setting on the information page: the window opens at the remembered size
    // (the largest that fits the screen when that is smaller), the list offers the sizes that
    // fit the screen the window is on, and a choice is remembered and applied at once, the
    // window keeping its layout and staying on its screen. Message thread.
    class SizeSetting final
    {
    public:
        // `content` is the window's content; `selector` the page's list, which this fills and
        // wires; `settings` where the size is remembered.
        SizeSetting (juce::Component& content, access::ComboBox& selector, juce::PropertiesFile* settings);

    private:
        int largestSizeThatFits() const;
        void offerSizesThatFit();
        void chosen();

        juce::Component& content;
        access::ComboBox& selector;
        juce::PropertiesFile* const settings;

        JUCE_DECLARE_NON_COPYABLE (SizeSetting)
    };
}
