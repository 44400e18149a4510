#include "platform/PortsLock.h"
#include "platform/PlatformTexts.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <fcntl.h>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <unistd.h>
 #include <cerrno>
 #include <cstring>
#endif

namespace tovi::platform
{
    namespace
    {
       #if ! JUCE_WINDOWS
        // /tmp itself, not $TMPDIR: the lock must be the same file for every user.
        constexpr const char* sharedFolder = "/tmp";
        constexpr mode_t readableByAll = S_IRUSR | S_IRGRP | S_IROTH;

        juce::String lockPath (const juce::File& folder, const juce::String& name)
        {
            return (folder != juce::File() ? folder.getFullPathName() : juce::String (sharedFolder)) + "/" + name + ".lock";
        }

        int openShared (const juce::String& path)
        {
            // An existing file is opened as it is: with fs.protected_regular (systemd's
            // default) the kernel refuses an O_CREAT open of another user's file in a sticky
            // folder, even one that would not create it. Only a missing file is made, with
            // O_EXCL; when another holder makes it first, theirs is opened. No link is
            // followed: a link planted in /tmp under this name is not locked through.
            constexpr int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC;
            int fd = -1;
            for (int attempt = 0; attempt < 3 && fd < 0; ++attempt)
            {
                fd = ::open (path.toRawUTF8(), flags);
                if (fd >= 0 || errno != ENOENT)
                    break;
                fd = ::open (path.toRawUTF8(), flags | O_CREAT | O_EXCL, readableByAll);
                if (fd < 0 && errno != EEXIST)
                    break;
            }
            if (fd < 0)
                return -1;

            // A creator with a strict umask would leave the file unreadable to other users.
            struct stat info {};
            if (::fstat (fd, &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 0777) != readableByAll)
                ::fchmod (fd, readableByAll);
            return fd;
        }
       #endif
    }

    PortsLock::PortsLock (juce::String lockName, juce::File lockFolder) : name (std::move (lockName)), folder (std::move (lockFolder)) {}

    PortsLock::~PortsLock()
    {
        exit();
    }

   #if JUCE_WINDOWS
    bool PortsLock::tryEnter()
    {
        if (held)
            return true;

        if (mutex == nullptr)
        {
            // Every user may open the mutex, whoever created it first.
            SECURITY_DESCRIPTOR descriptor;
            InitializeSecurityDescriptor (&descriptor, SECURITY_DESCRIPTOR_REVISION);
            SetSecurityDescriptorDacl (&descriptor, TRUE, nullptr, FALSE);
            SECURITY_ATTRIBUTES attributes { sizeof (SECURITY_ATTRIBUTES), &descriptor, FALSE };

            mutex = CreateMutexW (&attributes, FALSE, ("Global\\" + name).toWideCharPointer());
            if (mutex == nullptr)
            {
                unavailableReason = platformTexts::lockNotMade ((int) GetLastError());
                return true;
            }
        }

        const auto result = WaitForSingleObject ((HANDLE) mutex, 0);
        held = (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED);
        return held;
    }

    void PortsLock::exit()
    {
        if (held)
            ReleaseMutex ((HANDLE) mutex);
        held = false;

        if (mutex != nullptr)
            CloseHandle ((HANDLE) mutex);
        mutex = nullptr;
    }
   #else
    bool PortsLock::tryEnter()
    {
        if (held)
            return true;

        if (descriptor < 0)
            descriptor = openShared (lockPath (folder, name));
        if (descriptor < 0)
        {
            const juce::String why (std::strerror (errno));
            unavailableReason = platformTexts::lockNotOpened (lockPath (folder, name), why);
            return true;
        }

        int result;
        do
            result = ::flock (descriptor, LOCK_EX | LOCK_NB);
        while (result != 0 && errno == EINTR);

        held = (result == 0);
        return held;
    }

    void PortsLock::exit()
    {
        // Closing the file lets the lock go; the file stays for the next holder.
        if (descriptor >= 0)
            ::close (descriptor);
        descriptor = -1;
        held = false;
    }
   #endif
}
