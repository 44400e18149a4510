#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "pages/assignments/AssignmentsTexts.h"

// How the assignments page and its panels set up their labels and selectors: named for
// tests and scripts, shown at once in their parent.
namespace tovi::panelWidgets
{
    inline void setUpLabel (juce::Component& parent, juce::Label& label, const char* name, const juce::String& text)
    {
        label.setName (name);
        label.setText (text, juce::dontSendNotification);
        parent.addAndMakeVisible (label);
    }

    inline void setUpSelector (juce::Component& parent, juce::ComboBox& box, const char* name, const juce::StringArray& items,
                               const juce::String& tooltip)
    {
        box.setName (name);
        box.setEditableText (false);
        box.setTextWhenNoChoicesAvailable (assignmentsTexts::noChoices());
        box.addItemList (items, 1);
        box.setTooltip (tooltip);
        parent.addAndMakeVisible (box);
    }

    // A selector's item index, 0 while nothing is selected.
    inline int selectedIndex (const juce::ComboBox& box)
    {
        return juce::jmax (0, box.getSelectedItemIndex());
    }
}
