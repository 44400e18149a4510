# Cross-compiling the 64-bit Windows editor on Linux with Debian's MinGW-w64 (posix thread
# model: JUCE needs std::thread). scripts/build-windows.sh passes TOVI_MINGW_PREFIX, the
# folder where it installed the static libpng and libjpeg that Debian does not ship for MinGW.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOVI_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOVI_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOVI_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TOVI_MINGW_TRIPLET}-windres)

set(TOVI_MINGW_PREFIX "$ENV{TOVI_MINGW_PREFIX}" CACHE PATH "Static third-party libraries built for MinGW")
set(CMAKE_FIND_ROOT_PATH /usr/${TOVI_MINGW_TRIPLET} ${TOVI_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Debian's JUCE package is found on the host: its CMake code and its juceaide are built for
# Linux and run during the build; the modules are sources and compile for Windows.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
if(NOT JUCE_DIR)
    file(GLOB TOVI_JUCE_CONFIG_DIRS /usr/lib/*/cmake/JUCE-* /usr/lib/cmake/JUCE-*)
    list(GET TOVI_JUCE_CONFIG_DIRS 0 TOVI_JUCE_CONFIG_DIR)
    set(JUCE_DIR ${TOVI_JUCE_CONFIG_DIR} CACHE PATH "Debian's JUCE CMake folder")
endif()

# pkg-config looks only at the MinGW libraries, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} "${TOVI_MINGW_PREFIX}/lib/pkgconfig:/usr/${TOVI_MINGW_TRIPLET}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(ENV{PKG_CONFIG_PATH} "")

# The .exe carries its C and C++ runtimes and winpthread: it needs no DLL of ours.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
