#!/usr/bin/env bash
# Builds the Debian package and checks it as a user's machine would see it: its name and
# control fields, its file list against expected-files.txt, the desktop entry and AppStream
# validators, lintian, and the editor installed into a temporary root (dpkg -x) starting
# with a simulated keyboard until its window shows, then closing. Then the RPM, made from
# the same install rules: its name, its file list and folders, its requirements, its files
# against the .deb's, and rpmlint.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
failures=0
check() {   # check DESCRIPTION COMMAND...: runs the command, reports and counts a failure
    local what="$1"; shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

deb="$("$root/scripts/package.sh" deb | tail -n 1)"
build="$(dirname "$deb")"
work="$(mktemp -d /tmp/tovi-package.XXXXXX)"
trap 'rm -rf "$work"' EXIT
echo "package: $deb"

# Name and control fields.
version="$(dpkg-deb -f "$deb" Version)"
arch="$(dpkg-deb -f "$deb" Architecture)"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
check "file name is tovi-rivi_<version>_<arch>.deb" test "$(basename "$deb")" = "tovi-rivi_${version}_${arch}.deb"
check "package version is the project's" grep -q "^project(ToviRivi VERSION $version " "$root/CMakeLists.txt"
# The metainfo's release takes the project's version when it is configured.
check "metainfo's latest release is this version" grep -qF "<release version=\"$version\"" \
    "$build/packaging/example.mox_instruments.tovi_rivi.metainfo.xml"
# Libraries the binary links come from dpkg-shlibdeps (with versions); the X11 ones it
# opens at run time are named in the build files.
for dependency in "libc6 (>=" "libstdc++6 (>=" "libasound2 (>=" "libcurl4 (>=" "libfreetype6 (>=" \
                  "libpng16-16 (>=" "libx11-6" "libxext6"; do
    check "depends on $dependency" grep -qF "$dependency" <<<"$depends"
done

# The file list: exactly the expected files, owned by root, with the usual modes.
dpkg-deb -c "$deb" >"$work/contents"
awk '$1 !~ /^d/ { print $6 }' "$work/contents" | LC_ALL=C sort >"$work/files"
check "file list matches expected-files.txt" diff -u "$here/expected-files.txt" "$work/files"
check "every entry is owned by root/root" bash -c "! awk '\$2 != \"root/root\"' '$work/contents' | grep -q ."
check "binary is 0755, other files 0644, folders 0755" bash -c "! awk '
    \$6 == \"./usr/bin/tovi-rivi\" || \$6 == \"./usr/bin/tovi-rivi-cli\" { if (\$1 != \"-rwxr-xr-x\") print; next }
    \$1 ~ /^d/ { if (\$1 != \"drwxr-xr-x\") print; next }
    \$1 != \"-rw-r--r--\" { print }' '$work/contents' | grep ."

# Unpacked as dpkg would install it.
dpkg -x "$deb" "$work/root"
usr="$work/root/usr"
desktop="$usr/share/applications/tovi-rivi.desktop"
metainfo="$usr/share/metainfo/example.mox_instruments.tovi_rivi.metainfo.xml"
check "change log's latest entry is this version" bash -c "gzip -dc '$usr/share/doc/tovi-rivi/changelog.gz' | head -n 1 | grep -qF 'tovi-rivi ($version)'"
check "binary is stripped" bash -c "file -b '$usr/bin/tovi-rivi' | grep -q ', stripped'"
check "command line is stripped" bash -c "file -b '$usr/bin/tovi-rivi-cli' | grep -q ', stripped'"
check "command line runs and lists its commands" bash -c "'$usr/bin/tovi-rivi-cli' --help | grep -q 'upgrade --check'"
check "command line works on the simulated keyboard" bash -c "HOME='$work' '$usr/bin/tovi-rivi-cli' --simulated 1.6 info | grep -q 'firmware:     1.6'"
check "desktop-file-validate passes" bash -c "out=\$(desktop-file-validate '$desktop' 2>&1); [ -z \"\$out\" ] || { echo \"\$out\"; false; }"
check "appstreamcli validate passes" appstreamcli validate --no-net --explain "$metainfo"
check "desktop entry starts tovi-rivi from the PATH" grep -qx 'Exec=tovi-rivi' "$desktop"
check "desktop entry is in Audio;Midi;" grep -qx 'Categories=AudioVideo;Audio;Midi;' "$desktop"
check "metainfo launches this desktop entry" grep -qF '<launchable type="desktop-id">tovi-rivi.desktop</launchable>' "$metainfo"
check "metainfo names a screenshot" grep -q '<image[^>]*>https://[^<]*\.png</image>' "$metainfo"
icon="$(sed -n 's/^Icon=//p' "$desktop")"
for size in 16 32 48 64 128 256; do
    check "${size}x${size} icon is a ${size} x ${size} PNG" \
        bash -c "file -b '$usr/share/icons/hicolor/${size}x${size}/apps/$icon.png' | grep -q 'PNG image data, $size x $size,'"
done

# lintian: errors fail, warnings are listed.
lintian_out="$work/lintian.txt"
check "lintian reports no errors" bash -c "lintian --fail-on error --display-level '>=warning' '$deb' >'$lintian_out' 2>&1"
sed 's/^/    lintian: /' "$lintian_out"

# The installed editor, started from the temporary root with a simulated keyboard.
python=/usr/bin/python3; [ -x "$python" ] || python=python3
wm_class="$(sed -n 's/^StartupWMClass=//p' "$desktop")"
check "installed editor starts, finds the simulated keyboard and closes" \
    "$python" "$here/start_installed.py" "$usr/bin/tovi-rivi" "$build/package-test" "$wm_class"

# The RPM: the .deb's files byte for byte, owning none of the system's folders.
rpm="$("$root/scripts/package.sh" rpm | tail -n 1)"
echo "package: $rpm"
query() { rpm -qp --queryformat "$1" "$rpm"; }
check "rpm is tovi-rivi, version $version, for $(uname -m)" \
    test "$(query '%{NAME} %{VERSION} %{ARCH}')" = "tovi-rivi $version $(uname -m)"
check "rpm file name is tovi-rivi-<version>-<release>.<arch>.rpm" \
    test "$(basename "$rpm")" = "$(query 'tovi-rivi-%{VERSION}-%{RELEASE}.%{ARCH}.rpm')"
query '[%{FILEMODES:perms} %{FILEUSERNAME}/%{FILEGROUPNAME} .%{FILENAMES}\n]' >"$work/rpm-contents"
awk '$1 !~ /^d/ { print $3 }' "$work/rpm-contents" | LC_ALL=C sort >"$work/rpm-files"
check "rpm file list matches expected-files.txt" diff -u "$here/expected-files.txt" "$work/rpm-files"
check "rpm files have the .deb's owners and modes" diff -u \
    <(awk '$1 !~ /^d/ { print $1, $2, $6 }' "$work/contents" | LC_ALL=C sort) \
    <(awk '$1 !~ /^d/' "$work/rpm-contents" | LC_ALL=C sort)
check "rpm owns no folder but /usr/share/doc/tovi-rivi" diff -u \
    <(echo "drwxr-xr-x root/root ./usr/share/doc/tovi-rivi") <(awk '$1 ~ /^d/' "$work/rpm-contents")
mkdir "$work/rpm-root"
(cd "$work/rpm-root" && rpm2cpio "$rpm" | cpio -idm --quiet)
check "rpm installs the .deb's files byte for byte" diff -r "$work/root" "$work/rpm-root"
# Libraries by soname, as Fedora and openSUSE provide them: the linked ones found by
# rpmbuild, the X11 ones opened at run time named in the build files.
requires="$(rpm -qp --requires "$rpm")"
echo "Requires: $(sed -n 's/^\(lib[^(]*\)().*/\1/p' <<<"$requires" | LC_ALL=C sort -u | paste -sd ' ')"
for library in libc.so.6 libstdc++.so.6 libasound.so.2 libcurl.so.4 libfreetype.so.6 libpng16.so.16 \
               libX11.so.6 libXext.so.6 libXcursor.so.1 libXinerama.so.1 libXrandr.so.2 libXrender.so.1; do
    check "rpm requires $library" grep -qxF "$library()(64bit)" <<<"$requires"
done
check "rpm requires no libcurl symbol version (Fedora's and openSUSE's have none)" \
    bash -c '! grep -q "^libcurl.*(CURL_" ' <<<"$requires"

# rpmlint, with the settings in packaging/: errors fail, warnings are listed.
rpmlint_out="$work/rpmlint.txt"
check "rpmlint reports no errors" \
    bash -c "rpmlint -c '$root/packaging/rpmlint.toml' '$rpm' >'$rpmlint_out' 2>&1"
grep -E ': [EW]: |packages and' "$rpmlint_out" | sed 's/^ *\(.*\)/    rpmlint: \1/' || true

if [ "$failures" -ne 0 ]; then
    echo "package test: $failures checks failed"
    exit 1
fi
echo "package test: all checks passed"
