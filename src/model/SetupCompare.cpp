/*
 * Compares two keyboard setups parameter by parameter and turns the differences into readable
 * lines and into writes. A Side is built from device state, a word table or a setup file's
 * entries, and holds one word vector per parameter, empty where that side lacks the parameter.
 * compare walks the pages in pageOrder and each page's rows in read order. It hands every index to
 * a Comparer, which routes it by kind to a curve, assignment, options, converter or single-word
 * handler and appends to the differences or to the one-sided lists. toLines and notComparedLines
 * render a Result, and toTake turns chosen differences back into setup-file entries for the
 * keyboard side.
 */
#include "model/SetupCompare.h"
#include "model/ControlTable.h"
#include "model/CurveModel.h"
#include "model/DeviceState.h"
#include "model/GlobalOptionsWord.h"
#include "model/MidiCatalogue.h"
#include "model/ModelTexts.h"
#include "model/ReadOrder.h"
#include "model/SensitivityParams.h"

#include <algorithm>
#include <map>
#include <set>

namespace tovi::compare
{
    namespace
    {
        // User curves form one contiguous block, so a curve's number is its offset from
        // userCurve1.
        bool isUserCurve (int index) noexcept   { return index >= params::userCurve1 && index <= params::userCurve4; }

        // The converter word's two fields, as the sensitivity page's two selectors show them.
        constexpr uint32 filterMask = 0x03u;
        // 0x3c covers bits 2-5, the same bits encodeAdcFilter puts the speed field in.
        constexpr uint32 speedMask = 0x3cu;

        // Falls back to the bare number when the index is outside the list, so a value the list
        // has no name for still shows.
        juce::String itemOr (const juce::StringArray& items, int index)
        {
            return juce::isPositiveAndBelow (index, items.size()) ? items[index] : juce::String (index);
        }

        // What the parameter is called when one side lacks it or no better text exists.
        juce::String title (int index)
        {
            // The lookups run from most to least specific: user curves, gains, assignment records,
            // the display table, then the fixed parameters, and finally the table's own name.
            if (isUserCurve (index))
                return modelTexts::getCurveName (index - params::userCurve1);
            if (const auto control = controls::controlOfGain (index); control >= 0)
                return modelTexts::gainTitle (controlTitle (control));
            if (const auto control = controls::controlOfRecord (index); control >= 0)
                return modelTexts::assignmentTitle (controlTitle (control));
            if (const auto* shown = params::getDisplay (index))
                return params::captionOf (*shown);
            switch (index)
            {
                case params::globalOptions:         return modelTexts::globalOptionsTitle();
                case params::velocityCurveIndex:    return modelTexts::keyboardCurveTitle();
                case params::onOffCurveValue:       return modelTexts::onOffValueTitle();
                case params::noiseFloor:            return modelTexts::noiseFloorCaption();
                case params::adcFilter:             return modelTexts::converterTitle();
                default:                            return params::getName (index);
            }
        }

        // Bound to one page for one pass of compare. Every Difference it records carries that
        // page, and it appends to the shared Result instead of returning anything.
        struct Comparer
        {
            const Side& a;
            const Side& b;
            Result& out;
            params::Page page;

            // A mask of 0 marks a difference in the parameter's whole words. A nonzero mask names
            // the bits of one field inside a single word, which toTake then copies alone.
            void add (std::vector<int> indexes, juce::String text, uint32 mask = 0)
            {
                Difference d;
                d.page = page;
                d.indexes = std::move (indexes);
                d.text = std::move (text);
                d.mask = mask;
                out.differences.push_back (std::move (d));
            }

            // Held by one side alone: named, but no difference.
            void onlyIn (bool inA, int index, const juce::String& what, uint32 mask = 0)
            {
                // One-sided entries go to onlyInA or onlyInB rather than to differences, so
                // countDiffering never counts them; the mask still separates an option field from
                // a whole parameter in notComparedLines.
                Difference d;
                d.page = page;
                d.indexes = { index };
                d.text = modelTexts::onlyIn (inA, what);
                d.mask = mask;
                d.onlyInOneSide = true;
                (inA ? out.onlyInA : out.onlyInB).push_back (std::move (d));
            }

            void changed (int index, const juce::String& what, const juce::String& before, const juce::String& after,
                          uint32 mask = 0)
            {
                add ({ index }, modelTexts::changed (what, before, after), mask);
            }

            void parameter (int index)
            {
                // A side lacks a parameter when the index is invalid or its word vector is empty
                // (see Side::has).
                const bool inA = a.has (index), inB = b.has (index);
                if (! inA && ! inB)
                    return;
                if (inA != inB)
                    return onlyIn (inA, index, title (index));

                const auto& wa = a.words[(size_t) index];
                const auto& wb = b.words[(size_t) index];
                // Identical words end the comparison here, so the handlers below only ever see
                // parameters that differ somewhere.
                if (wa == wb)
                    return;

                // Structured parameters go to their own handlers, which may record several
                // field-level differences, or one for spare bits, instead of a single line.
                if (isUserCurve (index))                            return curve (index);
                if (controls::controlOfRecord (index) >= 0)         return assignment (index);
                if (index == params::globalOptions)                 return options (index);
                if (index == params::adcFilter)                     return converter (index);

                // For single words the richest available text is used: the display table's
                // caption, value and unit, then the sensitivity row's word text, then the curve
                // name for the curve index, then the raw numbers.
                if (wa.size() == 1 && wb.size() == 1)
                {
                    const auto before = wa[0], after = wb[0];
                    if (const auto* shown = params::getDisplay (index))
                        return changed (index, params::captionOf (*shown), params::showValue (*shown, before) + " " + shown->unit,
                                        params::showValue (*shown, after) + " " + shown->unit);
                    if (const auto* row = sensitivity::findParam (index); row != nullptr && row->wordText != nullptr)
                        return changed (index, title (index), row->wordText (before) + row->unit, row->wordText (after) + row->unit);
                    if (index == params::velocityCurveIndex)
                        return changed (index, title (index), modelTexts::getCurveName ((int) before), modelTexts::getCurveName ((int) after));
                    return changed (index, title (index), juce::String (before), juce::String (after));
                }

                // Multi-word parameters without a handler are reported only as differing, without
                // their words.
                add ({ index }, modelTexts::wordsDiffer (title (index)));
            }

            void curve (int index)
            {
                // d only holds the two drawable curves; add builds its own Difference, so the
                // curves are moved into the entry it just appended.
                Difference d;
                d.curveA.resize (params::curvePoints);
                d.curveB.resize (params::curvePoints);
                curves::unpackCappedCurve (a.words[(size_t) index].data(), d.curveA.data());
                curves::unpackCappedCurve (b.words[(size_t) index].data(), d.curveB.data());

                // The differing-point count compares the points params::unpackCurveWords yields,
                // separately from the curves kept for drawing.
                uint8 rawA[params::curvePoints], rawB[params::curvePoints];
                params::unpackCurveWords (a.words[(size_t) index].data(), rawA);
                params::unpackCurveWords (b.words[(size_t) index].data(), rawB);
                int differing = 0;
                for (int i = 0; i < params::curvePoints; ++i)
                    differing += rawA[i] != rawB[i] ? 1 : 0;

                add ({ index }, modelTexts::pointsDiffer (title (index), differing, params::curvePoints));
                out.differences.back().curveA = std::move (d.curveA);
                out.differences.back().curveB = std::move (d.curveB);
            }

            void assignment (int index)
            {
                const auto ra = unpackAssignment (a.words[(size_t) index].data());
                const auto rb = unpackAssignment (b.words[(size_t) index].data());
                const auto control = controls::controlOfRecord (index);
                // compareAssignments returns the fieldBits of the fields that differ; 0 means the
                // words differ only outside those fields.
                const auto fields = compareAssignments (ra, rb);
                if (fields == 0)
                    return add ({ index }, modelTexts::spareBitsDiffer (title (index)));

                // The describe texts start from kind, number, channel and range. extra appends
                // each further differing field to both texts, so the two texts name the same
                // fields.
                auto before = describeAssignment (ra), after = describeAssignment (rb);
                // Each field that differs beyond the message, as the words "<assignment>, <field> <value>".
                const auto extra = [&] (uint8 bit, auto with, auto text)
                {
                    if ((fields & bit) == 0)
                        return;
                    before = with (before, text (ra));
                    after = with (after, text (rb));
                };
                // Mode names are chosen by whether the control is a sensing one.
                const bool sensing = controls::control (control).isSensing();
                extra (fieldBits::mode, modelTexts::withMode,
                       [&] (const AssignmentRecord& r) { return itemOr (modelTexts::modeNames (sensing), r.getMode()); });
                extra (fieldBits::initialValue, modelTexts::withInitialValue,
                       [] (const AssignmentRecord& r) { return modelTexts::initialValueName (r.getInitialValue()); });
                extra (fieldBits::curve, modelTexts::withCurve,
                       [] (const AssignmentRecord& r) { return itemOr (modelTexts::recordCurveNames(), r.getCurve()); });
                // The whole record is one difference, titled by its control and with mask 0, so
                // toTake replaces the full record.
                changed (index, controlTitle (control), before, after);
            }

            static bool fieldPresent (const optionsWord::Row& row, const Side& side) noexcept
            {
                // A side with version 0.0f, such as one fromFile could not load, counts every
                // option field as present rather than absent.
                return side.firmwareVersion == 0.0f || optionsWord::isPresent (row, side.firmwareVersion);
            }

            void options (int index)
            {
                const auto wa = a.words[(size_t) index][0], wb = b.words[(size_t) index][0];
                uint32 covered = 0;
                // covered collects every row's mask, so the bits no row claims can be compared
                // together after the loop.
                for (const auto& row : optionsWord::rows())
                {
                    const auto mask = optionsWord::mask (row);
                    covered |= mask;
                    const auto caption = row.widget == optionsWord::Widget::channelSelectors ? modelTexts::globalChannelCaption()
                                                                                             : optionsWord::textOf (row);
                    // A field one firmware has and the other lacks goes to the one-sided list with
                    // its mask, and its values are not compared.
                    const bool inA = fieldPresent (row, a), inB = fieldPresent (row, b);
                    if (inA != inB)
                    {
                        onlyIn (inA, index, caption, mask);
                        continue;
                    }
                    if (! inA || (wa & mask) == (wb & mask))
                        continue;

                    // Shifting the masked bits down gives the field's value; channel fields are
                    // shown one higher than stored, so a stored 0 reads as 1.
                    const auto va = (int) ((wa & mask) >> row.shift), vb = (int) ((wb & mask) >> row.shift);
                    const auto text = [&] (int v) -> juce::String
                    {
                        switch (row.widget)
                        {
                            case optionsWord::Widget::channelSelectors: return juce::String (v + 1);
                            case optionsWord::Widget::toggle:           return modelTexts::onOrOff (v != 0);
                            case optionsWord::Widget::selector:
                            default:                                    return itemOr (optionsWord::itemsOf (row), v);
                        }
                    };
                    changed (index, caption, text (va), text (vb), mask);
                }
                // Bits outside every row are reported once, as a single difference whose mask is
                // all of them, so toTake can copy them too.
                if ((wa & ~covered) != (wb & ~covered))
                    add ({ index }, modelTexts::noOptionBitsDiffer(), ~covered);
            }

            // Filter and speed are compared separately so each can be taken alone, and the
            // remaining bits form a third difference. Words 0x16 and 0x15 differ only in the
            // filter field (2 against 1), since both speed fields are 0x14.
            void converter (int index)
            {
                const auto wa = a.words[(size_t) index][0], wb = b.words[(size_t) index][0];
                if ((wa & filterMask) != (wb & filterMask))
                    changed (index, modelTexts::filterTypeCaption(), itemOr (modelTexts::filterNames(), sensitivity::decodeFilterIndex (wa)),
                             itemOr (modelTexts::filterNames(), sensitivity::decodeFilterIndex (wb)), filterMask);
                if ((wa & speedMask) != (wb & speedMask))
                    changed (index, modelTexts::speedCaption(), itemOr (modelTexts::speedNames(), sensitivity::decodeSpeedIndex (wa)),
                             itemOr (modelTexts::speedNames(), sensitivity::decodeSpeedIndex (wb)), speedMask);
                if ((wa & ~(filterMask | speedMask)) != (wb & ~(filterMask | speedMask)))
                    add ({ index }, modelTexts::otherBitsDiffer (title (index)), ~(filterMask | speedMask));
            }
        };

        // A side with no words yet, so every parameter reads as missing until a builder fills it.
        Side withName (const juce::String& name, float firmwareVersion)
        {
            Side side;
            side.name = name;
            side.firmwareVersion = firmwareVersion;
            return side;
        }
    }

    bool Side::has (int index) const noexcept
    {
        // The index is checked before it is used to index words.
        return params::isValidIndex (index) && ! words[(size_t) index].empty();
    }

    Side fromDevice (const DeviceState& state, float firmwareVersion, Which which, const juce::String& name)
    {
        auto side = withName (name, firmwareVersion);
        for (const auto index : readorder::wholeKeyboard (firmwareVersion))
        {
            // A null word pointer leaves the parameter empty, so the side counts it as missing.
            const auto* words = which == Which::edited ? state.getEdited (index) : state.getConfirmed (index);
            if (words != nullptr)
                side.words[(size_t) index].assign (words, words + params::getWordCount (index));
        }
        return side;
    }

    Side fromTable (const DeviceState::Table& words, float firmwareVersion, const juce::String& name)
    {
        auto side = withName (name, firmwareVersion);
        // Every parameter the firmware reads is copied, taking params::getWordCount words from
        // that index's table row.
        for (const auto index : readorder::wholeKeyboard (firmwareVersion))
            side.words[(size_t) index].assign (words[index], words[index] + params::getWordCount (index));
        return side;
    }

    Side fromEntries (const std::vector<setupfile::Entry>& entries, float firmwareVersion, const juce::String& name)
    {
        auto side = withName (name, firmwareVersion);
        // planWrites resolves the entries to one word vector per parameter. An invalid index or a
        // vector of the wrong length is dropped, which leaves that parameter missing.
        for (const auto& [index, words] : setupfile::planWrites (entries).words)
            if (params::isValidIndex (index) && (int) words.size() == params::getWordCount (index))
                side.words[(size_t) index] = words;
        return side;
    }

    Loaded fromFile (const juce::File& file)
    {
        // On a load error the side is empty, carries version 0.0f and comes back with the error
        // beside it.
        auto choice = setupfile::loadForAnyFirmware (file);
        if (choice.error.isNotEmpty())
            return { withName (file.getFileName(), 0.0f), choice.error };
        // The version is parsed from the file's firmware text with getFloatValue, which gives 0
        // for text that does not start with a number.
        return { fromEntries (choice.entries, choice.firmware.getFloatValue(), file.getFileName()), {} };
    }

    Result compare (const Side& a, const Side& b)
    {
        Result result;
        // Pages come in pageOrder and each page's rows in read order, so differences are grouped
        // by page; toLines relies on this to print each page heading once.
        for (const auto page : pageOrder)
        {
            Comparer comparer { a, b, result, page };
            for (const auto& row : params::rowsInReadOrder())
                if (row.owner == page)
                    for (int index = row.first; index <= row.last; ++index)
                        comparer.parameter (index);
        }
        return result;
    }

    // Counts distinct parameter indexes, so a converter word whose filter and speed both differ
    // counts once; one-sided entries are not counted.
    int countDiffering (const Side& a, const Side& b)
    {
        std::set<int> differing;
        for (const auto& d : compare (a, b).differences)
            differing.insert (d.indexes.begin(), d.indexes.end());
        return (int) differing.size();
    }

    juce::StringArray notComparedLines (const Result& result)
    {
        juce::StringArray lines;
        for (const auto* side : { &result.onlyInA, &result.onlyInB })
        {
            if (side->empty())
                continue;
            // Entries with a nonzero mask are option fields, and the rest are whole parameters.
            const auto options = (int) std::count_if (side->begin(), side->end(), [] (const Difference& d) { return d.mask != 0; });
            const auto parameters = (int) side->size() - options;
            lines.add (modelTexts::notCompared (side == &result.onlyInA, parameters, options));
        }
        return lines;
    }

    juce::StringArray toLines (const Result& result)
    {
        juce::StringArray lines;
        if (result.same())
            lines.add (modelTexts::sameText());

        // Points at the page of the difference last shown; a heading is added whenever the page
        // changes.
        const params::Page* shownPage = nullptr;
        for (const auto& d : result.differences)
        {
            if (shownPage == nullptr || *shownPage != d.page)
            {
                lines.add (modelTexts::pageName (d.page));
                shownPage = &d.page;
            }
            lines.add ("  " + d.text);
        }
        lines.addArray (notComparedLines (result));
        return lines;
    }

    // Returns the entries that give the keyboard side the from side's values for the chosen
    // differences.
    std::vector<setupfile::Entry> toTake (const std::vector<const Difference*>& differences, const Side& from,
                                          const Side& keyboard)
    {
        std::map<int, std::vector<uint32>> taken;
        for (const auto* d : differences)
        {
            // An option one side's firmware lacks has nothing to take, or nowhere to go.
            if (d == nullptr || (d->onlyInOneSide && d->mask != 0))
                continue;
            for (const auto index : d->indexes)
            {
                // Both sides must hold the parameter, so one-sided whole parameters are skipped
                // here.
                if (! from.has (index) || ! keyboard.has (index))
                    continue;
                // The first difference on an index starts from the keyboard's words, and later
                // ones edit that same copy, so several field differences on one word combine.
                auto [it, inserted] = taken.try_emplace (index, keyboard.words[(size_t) index]);
                auto& words = it->second;
                const auto& source = from.words[(size_t) index];
                // A masked difference on single words copies only its bits: keyboard 0x16 and
                // source 0x15 with the filter mask 0x03 give (0x16 & ~0x03) | (0x15 & 0x03) =
                // 0x15.
                if (d->mask == 0 || words.size() != 1 || source.size() != 1)
                    words = source;
                else
                    words[0] = (words[0] & ~d->mask) | (source[0] & d->mask);
                juce::ignoreUnused (inserted);
            }
        }

        // Entries come out in table read order, and any result that already equals the keyboard's
        // words is dropped.
        std::vector<setupfile::Entry> entries;
        for (const auto& row : params::rowsInReadOrder())
            for (int index = row.first; index <= row.last; ++index)
                if (auto it = taken.find (index); it != taken.end() && it->second != keyboard.words[(size_t) index])
                    entries.push_back ({ index, it->second });
        return entries;
    }

    juce::String messageKindName (int kind)
    {
        const auto names = modelTexts::messageKindNames();
        // Kinds beyond the names list are shown by their number.
        return juce::isPositiveAndBelow (kind, names.size()) ? names[kind] : modelTexts::messageKindNumber (kind);
    }

    juce::String describeAssignment (const AssignmentRecord& record)
    {
        const auto kind = record.getKind();
        // A record of kind none is named by its kind alone, without channel or range.
        if (kind == kindNone)
            return messageKindName (kind);

        const auto message = messageKindName (kind);
        // Channels are stored from 0 and shown from 1.
        const auto channel = record.getChannel() + 1;
        // Only note, control change and program change records carry a number in their text.
        if (kind == kindNote || kind == kindControlChange || kind == kindProgramChange)
            return modelTexts::assignmentWithNumber (message, record.getNumber(), channel, record.getMinimum(), record.getMaximum());
        return modelTexts::assignmentWithoutNumber (message, channel, record.getMinimum(), record.getMaximum());
    }

    juce::String controlTitle (int control)
    {
        const auto& row = controls::control (control);
        // Keys are wrapped in the key title, and other controls go by their bare name.
        return row.isKey() ? modelTexts::keyTitle (row.name) : juce::String (row.name);
    }
}
