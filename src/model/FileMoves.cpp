#include "model/FileMoves.h"

#if JUCE_LINUX
 #include <cerrno>
 #include <cstdio>
 #include <fcntl.h>
#endif

namespace tovi::files
{
    namespace
    {
        class SystemMoves final : public FileMoves
        {
        public:
            bool isTaken (const juce::File& name) const override
            {
                return name.exists() || name.isSymbolicLink();
            }

            bool move (const juce::File& from, const juce::File& to) override
            {
               #if JUCE_LINUX
                // The kernel checks and renames in one step where the file system can.
                if (::renameat2 (AT_FDCWD, from.getFullPathName().toRawUTF8(), AT_FDCWD, to.getFullPathName().toRawUTF8(),
                                 RENAME_NOREPLACE) == 0)
                    return true;
                if (errno != EINVAL && errno != ENOSYS)
                    return false;
               #endif
                // juce::File::moveFileTo clears the new name first: it is called only when
                // nothing answers to it, so there is nothing it could clear.
                return ! isTaken (to) && from.moveFileTo (to);
            }
        };
    }

    FileMoves& FileMoves::system()
    {
        static SystemMoves moves;
        return moves;
    }
}
