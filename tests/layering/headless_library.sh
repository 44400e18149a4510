#!/bin/sh
# Checks that the model-and-link library needs no GUI module of JUCE.
#   headless_library.sh sources SOURCES_FILE
#       none of the library's sources, nor a header in their folders, includes a GUI module
#   headless_library.sh links LIBRARIES_FILE ARCHIVE...
#       the library and its JUCE link no GUI module, and their archives use no GUI class
set -u
gui_include='#include +<juce_(gui_basics|gui_extra|graphics|opengl)/'
gui_class='juce::(Component|ComponentPeer|Desktop|Graphics|Image|LookAndFeel|NativeMessageBox|TopLevelWindow)\b'

case "$1" in
sources)
    found=0
    dirs=$(while read -r source; do [ -n "$source" ] && dirname "$source"; done < "$2" | sort -u)
    [ -n "$dirs" ] || { echo "no sources listed in $2"; exit 1; }
    for file in $(cat "$2") $(for dir in $dirs; do ls "$dir"/*.h; done); do
        if grep -nE "$gui_include" "$file" /dev/null; then found=1; fi
    done
    exit $found ;;
links)
    list="$2"; shift 2
    if grep -nE '(^|::)(tovi_juce|tovi_editor|juce_(gui_basics|gui_extra|graphics|opengl))$' "$list"; then
        echo "links a GUI module"; exit 1
    fi
    for archive in "$@"; do
        if nm -C "$archive" 2>/dev/null | grep -E "$gui_class" | head -5 | grep .; then
            echo "$archive refers to a GUI class"; exit 1
        fi
    done
    exit 0 ;;
esac
echo "usage: $0 sources FILE | links FILE ARCHIVE..."; exit 2
