#include "model/ParamTable.h"
#include "model/ReadOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The end-to-end harness tells the parameters in the simulator's log apart by a map of its
// own (tests/e2e/harness/parameters.json): it must say what the parameter table says.
namespace
{
    juce::var loadParameterMap()
    {
        const juce::File file (TOVI_E2E_PARAMETER_MAP);
        juce::var map;
        const auto parsed = juce::JSON::parse (file.loadFileAsString(), map);
        EXPECT_TRUE (parsed.wasOk()) << file.getFullPathName() << ": " << parsed.getErrorMessage();
        return map;
    }

    // "40 41 4 ...": the whole list in a failure message, where gtest shortens a vector.
    std::string joined (const std::vector<int>& indexes)
    {
        juce::StringArray texts;
        for (const auto index : indexes)
            texts.add (juce::String (index));
        return texts.joinIntoString (" ").toStdString();
    }

    std::string joined (const juce::var& list)
    {
        std::vector<int> indexes;
        if (const auto* array = list.getArray())
            for (const auto& item : *array)
                indexes.push_back ((int) item);
        return joined (indexes);
    }
}

TEST (E2eParameterMap, WordCountsAndAddressesAreTheTables)
{
    const auto map = loadParameterMap();
    const auto* parameters = map["parameters"].getArray();
    ASSERT_NE (parameters, nullptr);
    ASSERT_EQ (parameters->size(), tovi::params::numParams);

    for (int i = 0; i < parameters->size(); ++i)
    {
        SCOPED_TRACE (tovi::params::getName (i));
        const auto& entry = parameters->getReference (i);
        const auto address = entry["address"].toString();

        EXPECT_EQ ((int) entry["index"], i);
        EXPECT_EQ ((int) entry["words"], tovi::params::getWordCount (i));
        ASSERT_TRUE (address.startsWith ("0x")) << address;
        EXPECT_EQ ((juce::uint32) address.substring (2).getHexValue64(), tovi::params::getAddress (i)) << address;
    }
}

// One order for every firmware newer than 1.15: just above it, the simulated keyboard's 1.6,
// and the 1.7 and 1.8 the upgrade scenarios bring it to.
TEST (E2eParameterMap, ReadOrderIsTheWholeKeyboardsAbove115)
{
    const auto map = loadParameterMap();
    const auto order = joined (map["readAllAbove115"]);

    for (const float version : { 1.16f, 1.6f, 1.7f, 1.8f })
    {
        SCOPED_TRACE (juce::String (version, 2).toStdString());
        EXPECT_EQ (order, joined (tovi::readorder::wholeKeyboard (version)));
    }
}
