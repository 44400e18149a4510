/*
 * Forwards the link's collaborators' requests to the window, each call doing nothing when no host
 * is set.
 */
#include "device/LinkHostCalls.h"
#include "device/ParameterPage.h"

namespace tovi::hostcalls
{
    void setPagesEnabled (LinkHost* host, bool shouldBeEnabled)
    {
        if (host == nullptr)
            return;

        // Only these four parameter pages are switched; a page the host does not return is
        // skipped.
        for (auto owner : { params::Page::velocityCurves, params::Page::assignments,
                            params::Page::sensitivity, params::Page::timings })
            if (auto* page = host->getParameterPage (owner))
                page->setPageEnabled (shouldBeEnabled);
    }

    void disableInfoActions (LinkHost* host)
    {
        // Only the host pointer is checked; the host's info view is called without a null check.
        if (host != nullptr)
            host->getInfoView()->disableActions();
    }

    void updateInfoActions (LinkHost* host)
    {
        if (host != nullptr)
            host->getInfoView()->updateActionButtons();
    }
}
