#pragma once

#include <csignal>
#include <sys/resource.h>

namespace tovi::testing
{
    // A full disk, for this process only: while it lives, no file can grow past `bytes`
    // (a write past the limit fails with EFBIG, as one on a full disk fails with ENOSPC).
    class FileSizeLimit final
    {
    public:
        explicit FileSizeLimit (rlim_t bytes)
        {
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            getrlimit (RLIMIT_FSIZE, &previous);
            rlimit limited = previous;
            limited.rlim_cur = bytes;
            setrlimit (RLIMIT_FSIZE, &limited);
        }

        ~FileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

        FileSizeLimit (const FileSizeLimit&) = delete;
        FileSizeLimit& operator= (const FileSizeLimit&) = delete;

    private:
        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
    };
}
