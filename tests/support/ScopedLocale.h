#pragma once

#include <clocale>
#include <string>

namespace tovi::test
{
    // Puts the whole process in a C locale such as "de_DE.UTF-8" (a decimal comma), as
    // JUCE's user-language lookup on Linux leaves it, and back again afterwards.
    // scripts/setup.sh generates de_DE.UTF-8.
    class ScopedLocale
    {
    public:
        static constexpr const char* commaDecimal = "de_DE.UTF-8";

        explicit ScopedLocale (const char* name)
            : previous (std::setlocale (LC_ALL, nullptr)),
              active (std::setlocale (LC_ALL, name) != nullptr)
        {
        }

        ~ScopedLocale()         { std::setlocale (LC_ALL, previous.c_str()); }

        // False when the locale is not installed.
        bool isActive() const   { return active; }

        ScopedLocale (const ScopedLocale&) = delete;
        ScopedLocale& operator= (const ScopedLocale&) = delete;

    private:
        const std::string previous;
        const bool active;
    };
}
