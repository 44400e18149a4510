/*
 * Builds parameter index lists from the parameter table's rows, keeping the table's read order and
 * filtering by page and by params::isRead for the firmware version. Each named page function goes
 * through page, and wholeKeyboard goes through collect with no page filter.
 */
#include "model/ReadOrder.h"
#include "model/ParamTable.h"

namespace tovi::readorder
{
    namespace
    {
        // The parameters of one page, or of every page when `page` is null, that the firmware
        // has, in the table's order.
        std::vector<int> collect (const params::Page* page, float firmwareVersion)
        {
            std::vector<int> list;
            // Each row covers an inclusive index span, so a kept row contributes every index from
            // first through last.
            for (const auto& row : params::rowsInReadOrder())
                if ((page == nullptr || row.owner == *page) && params::isRead (row, firmwareVersion))
                    for (int index = row.first; index <= row.last; ++index)
                        list.push_back (index);
            return list;
        }

    }

    std::vector<int> page (params::Page owner, float firmwareVersion)
    {
        // The address of the by-value argument stays valid for the whole call to collect.
        return collect (&owner, firmwareVersion);
    }

    // These two pages pass a version of 0.0f, so their lists rest on what isRead keeps for that
    // version.
    std::vector<int> sensitivityPage()                          { return page (params::Page::sensitivity, 0.0f); }
    std::vector<int> timingsPage()                              { return page (params::Page::timings, 0.0f); }
    std::vector<int> assignmentsPage (float firmwareVersion)    { return page (params::Page::assignments, firmwareVersion); }
    std::vector<int> velocityPage (float firmwareVersion)       { return page (params::Page::velocityCurves, firmwareVersion); }
    std::vector<int> wholeKeyboard (float firmwareVersion)      { return collect (nullptr, firmwareVersion); }
}
