/*
 * Turns the parameter changes of one undo or redo step into one line of text. describeEdit first
 * drops changes whose words did not change, then hands a lone change to describeOne and sums up
 * several by the kind they all share, or just by their count. describeOne tries the kinds of
 * parameter in a fixed order, from the most telling text to the plainest: a shown value with its
 * unit, sensitivity words, a curve, assignment or global name, raw numbers and finally the
 * parameter's name.
 */
#include "app/EditDescriptions.h"
#include "app/AppTexts.h"
#include "model/ControlTable.h"
#include "model/ModelTexts.h"
#include "model/ParamTable.h"
#include "model/SensitivityParams.h"

namespace tovi
{
    namespace
    {
        bool isGain (int index) noexcept        { return sensitivity::isGain (index); }
        bool isCurve (int index) noexcept       { return index >= params::userCurve1 && index <= params::userCurve4; }
        bool isAssignment (int index) noexcept  { return controls::controlOfRecord (index) >= 0; }

        bool isTiming (int index) noexcept      { return params::isOnPage (index, params::Page::timings); }

        juce::String controlName (int control)
        {
            return juce::String (controls::control (control).name);
        }

        // Before and after values are shown only when each side holds exactly one word; a change
        // of several words gets a name without values.
        juce::String describeOne (const EditHistory::Change& c)
        {
            const auto single = c.before.size() == 1 && c.after.size() == 1;

            if (const auto* shown = params::getDisplay (c.index); shown != nullptr && single)
                return appTexts::shownEdit (params::captionOf (*shown), params::showValue (*shown, c.before[0]),
                                            params::showValue (*shown, c.after[0]), shown->unit);
            // A sensitivity row without word texts always gives only its caption, even for a
            // single word; a row with word texts but several words falls through to the checks
            // below.
            if (const auto* row = sensitivity::findParam (c.index); row != nullptr && row->wordText == nullptr)
                return row->caption (c.index);
            else if (row != nullptr && single)
                return appTexts::wordEdit (row->caption (c.index), row->wordText (c.before[0]), row->wordText (c.after[0]), row->unit);
            // Curves are numbered from 1: params::userCurve1 gives "1" and params::userCurve4
            // gives "4".
            if (isCurve (c.index))
                return modelTexts::userCurveName (c.index - params::userCurve1 + 1);
            if (isAssignment (c.index))
                return modelTexts::assignmentName (controlName (controls::controlOfRecord (c.index)));
            if (c.index == params::globalOptions)
                return modelTexts::globalOptionsName();
            if (c.index == params::onOffCurveValue && single)
                return appTexts::onOffCurveEdit (juce::String (c.before[0]), juce::String (c.after[0]));
            return params::getName (c.index);
        }
    }

    juce::String describeEdit (const std::vector<EditHistory::Change>& allChanges)
    {
        // A parameter written with the words it already held is no part of what changed.
        std::vector<EditHistory::Change> changes;
        // Comparing whole word vectors means a change counts if any one of its words differs.
        std::copy_if (allChanges.begin(), allChanges.end(), std::back_inserter (changes),
                      [] (const EditHistory::Change& c) { return c.before != c.after; });

        if (changes.empty())
            return {};
        if (changes.size() == 1)
            return describeOne (changes.front());

        // True when every remaining change is of the kind the predicate tests; the predicate takes
        // a parameter index.
        const auto all = [&] (auto predicate)
        {
            return std::all_of (changes.begin(), changes.end(), [&] (auto& c) { return predicate (c.index); });
        };

        const auto n = (int) changes.size();
        // The kinds are tried in this order, so a set that fits more than one kind takes the first
        // that matches. Three gain changes give gainsEdit (3); a gain mixed with a timing gives
        // parametersEdit (2).
        if (all (isGain))                                                   return appTexts::gainsEdit (n);
        if (all (isTiming))                                                 return appTexts::timingsEdit (n);
        if (all (isAssignment))                                             return appTexts::assignmentsEdit (n);
        if (all (isCurve))                                                  return appTexts::userCurvesEdit (n);
        return appTexts::parametersEdit (n);
    }
}
