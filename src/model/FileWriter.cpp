/*
 * Writes a file whole through a hidden temporary file beside it. Each layer adds to a failure's
 * message: writeThroughTemporary gives the bare reason, writeWholeSayingWhy logs the outcome, and
 * writeWhole puts the path into the message.
 */
#include "model/FileWriter.h"
#include "model/ModelTexts.h"
#include "platform/RunLog.h"

#if ! JUCE_WINDOWS
 #include <csignal>
#endif

namespace tovi::files
{
    namespace
    {
        juce::String reason (const juce::Result& result)
        {
            // A failure that JUCE gives no message for is reported as a possibly full disk, so the
            // user always gets a reason.
            return result.getErrorMessage().isNotEmpty() ? result.getErrorMessage() : modelTexts::whyDiskMayBeFull();
        }

        juce::Result writeThroughTemporary (const juce::File& target, const void* data, size_t size)
        {
            if (target.isDirectory())
                return juce::Result::fail (modelTexts::whyIsAFolder());

            const auto folder = target.getParentDirectory();
            // An existing folder counts as success here, so only a folder that cannot be made
            // stops the write.
            if (const auto created = folder.createDirectory(); created.failed())
                return juce::Result::fail (modelTexts::whyFolderNotCreated (created.getErrorMessage()));

            // Hidden, beside the target (so the rename stays on one file system), and unique, so
            // that two writers of the same target never share one.
            const auto temp = folder.getNonexistentChildFile ("." + target.getFileName() + ".part", "", false);

            juce::Result written = juce::Result::ok();
            {
                // The stream lives in this block, so the temporary file is closed before its size
                // is read back and it is renamed.
                juce::FileOutputStream out (temp);
                if (out.failedToOpen())
                    return juce::Result::fail (reason (out.getStatus()));

                const bool wroteAll = out.write (data, size);
                out.flush();
                if (! wroteAll || out.getStatus().failed())
                    written = juce::Result::fail (reason (out.getStatus()));
            }

            // The size is read back from the disk, so a shortfall the stream did not report still
            // fails. For example, 4096 bytes asked for and 1024 found gives whyPartlyOnDisk.
            if (written.wasOk() && temp.getSize() != (juce::int64) size)
                written = juce::Result::fail (modelTexts::whyPartlyOnDisk (temp.getSize(), (juce::int64) size));

            if (written.wasOk() && ! temp.replaceFileIn (target))
                written = juce::Result::fail (modelTexts::whyNotInPlace());

            // The target has not been touched at this point; only the temporary file is removed.
            if (written.failed())
                temp.deleteFile();

            return written;
        }
    }

    juce::Result writeWholeSayingWhy (const juce::File& target, const void* data, size_t size)
    {
        const auto written = writeThroughTemporary (target, data, size);
        RunLog::note (written.wasOk() ? "Wrote " + target.getFullPathName() + " (" + juce::String ((juce::int64) size) + " bytes)"
                                        : "Did not write " + target.getFullPathName() + ": " + written.getErrorMessage());
        return written;
    }

    juce::Result writeWhole (const juce::File& target, const void* data, size_t size)
    {
        const auto written = writeWholeSayingWhy (target, data, size);
        // The bare reason becomes a sentence that names the full path.
        if (written.failed())
            return juce::Result::fail (modelTexts::fileNotWritten (target.getFullPathName(), written.getErrorMessage()));
        return written;
    }

    void failWritesPastTheSizeLimit()
    {
       #if ! JUCE_WINDOWS
        std::signal (SIGXFSZ, SIG_IGN);
       #endif
    }
}
