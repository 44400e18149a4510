/*
 * Replaces each %name% in a sentence with the value given for that name, leaving other text and
 * unmatched percent signs as they stand.
 */
#include "model/TextFill.h"

#include <algorithm>

namespace tovi::text
{
    juce::String fill (const juce::String& sentence, std::initializer_list<Value> values)
    {
        juce::String result;
        int done = 0;

        for (int open = sentence.indexOfChar ('%'); open >= 0; open = sentence.indexOfChar (open + 1, '%'))
        {
            const auto close = sentence.indexOfChar (open + 1, '%');
            if (close < 0)
                break;

            const auto name = sentence.substring (open + 1, close);
            const auto* value = std::find_if (values.begin(), values.end(), [&name] (const Value& v) { return name == v.name; });
            // For example, "50% of %count%" first tries the name " of " and finds none, so the
            // percent before count opens the next try, giving "50% of 3" for count 3.
            if (value == values.end())
                continue;       // a lone percent sign; the closing one may open a placeholder

            result << sentence.substring (done, open) << value->value;
            done = close + 1;
            open = close;
        }

        return result + sentence.substring (done);
    }
}
