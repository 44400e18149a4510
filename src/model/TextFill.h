#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

// A sentence is translated whole, with named placeholders such as "%file%" in it, and the
// placeholders are filled afterwards: a translator sees the whole sentence and puts each
// placeholder where the language wants it. Pure function, any thread.
namespace tovi::text
{
    struct Value
    {
        Value (const char* placeholder, juce::String v) : name (placeholder), value (std::move (v)) {}
        Value (const char* placeholder, const char* v) : name (placeholder), value (v) {}
        Value (const char* placeholder, int v) : name (placeholder), value (v) {}
        Value (const char* placeholder, juce::int64 v) : name (placeholder), value (v) {}

        const char* name;           // "file" fills "%file%"
        juce::String value;
    };

    // The sentence with each of the values' placeholders replaced, in one pass: what a value
    // holds is never read as a placeholder, and a placeholder without a value stays as it is.
    juce::String fill (const juce::String& sentence, std::initializer_list<Value> values);
}
