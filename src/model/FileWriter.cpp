#include "model/FileWriter.h"

#if ! JUCE_WINDOWS
 #include <csignal>
#endif

namespace tovi::files
{
    namespace
    {
        juce::String reason (const juce::Result& result)
        {
            return result.getErrorMessage().isNotEmpty() ? result.getErrorMessage() : juce::String ("the disk may be full");
        }
    }

    juce::Result writeWhole (const juce::File& target, const void* data, size_t size)
    {
        const auto path = target.getFullPathName();
        const auto fail = [&path] (const juce::String& why)
        {
            return juce::Result::fail (path + " could not be written: " + why + ".");
        };

        if (target.isDirectory())
            return fail ("it is a folder");

        const auto folder = target.getParentDirectory();
        if (const auto created = folder.createDirectory(); created.failed())
            return fail ("its folder could not be created (" + created.getErrorMessage() + ")");

        // Hidden, beside the target (so the rename stays on one file system), and unique, so
        // that two writers of the same target never share one.
        const auto temp = folder.getNonexistentChildFile ("." + target.getFileName() + ".part", "", false);

        juce::Result written = juce::Result::ok();
        {
            juce::FileOutputStream out (temp);
            if (out.failedToOpen())
                return fail (reason (out.getStatus()));

            const bool wroteAll = out.write (data, size);
            out.flush();
            if (! wroteAll || out.getStatus().failed())
                written = juce::Result::fail (reason (out.getStatus()));
        }

        if (written.wasOk() && temp.getSize() != (juce::int64) size)
            written = juce::Result::fail ("only " + juce::String (temp.getSize()) + " of " + juce::String ((juce::int64) size)
                                          + " bytes reached the disk");

        if (written.wasOk() && ! temp.replaceFileIn (target))
            written = juce::Result::fail ("the finished file could not take the old one's place");

        if (written.failed())
        {
            temp.deleteFile();
            return fail (written.getErrorMessage());
        }

        return juce::Result::ok();
    }

    void failWritesPastTheSizeLimit()
    {
       #if ! JUCE_WINDOWS
        std::signal (SIGXFSZ, SIG_IGN);
       #endif
    }
}
