#!/usr/bin/env bash
# Builds the Debian package once from a finished build tree, unpacks it into a
# scratch root with dpkg -x and runs the demo and the benchmark from there,
# from another working directory, as an installed copy would run; Debian's
# lintian checks it too. Then the bad cases: a picture missing from the data
# directory, no data directory for the benchmark, and install prefixes that
# cannot be written.
#   package_test.sh BUILD_DIR VERSION        (needs DISPLAY, xdotool and lintian)
set -uo pipefail
build=$1
version=$2
source=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# zarelloop_wait_until, and the EXIT trap the clean-up is registered with.
source "$source/scripts/common.sh"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zarelloop-package-XXXXXX")
demo_pid=
cleanup() {
    [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
    rm -rf "$scratch"
}
zarelloop_on_exit cleanup
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
check() { # check DESCRIPTION COMMAND...
    local description=$1
    shift
    "$@" >/dev/null 2>&1 || fail "$description"
}

# --- The package -------------------------------------------------------------
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1; }
package=$(ls "$scratch"/out/zarelloop_"$version"_*.deb 2>/dev/null | head -1)
[ -n "$package" ] || { cat "$scratch/cpack.log"; echo "FAIL: no zarelloop_${version}_*.deb"; exit 1; }
depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
# Read from the programs' shared libraries, not written by hand.
for library in libc6 libstdc++6 libpng libglut libglx0 libglu1 libx11; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library"
done

root="$scratch/root"
dpkg -x "$package" "$root" || { echo "FAIL: dpkg -x"; exit 1; }
data="$root/usr/share/zarelloop"
for file in usr/bin/zarelloop usr/bin/zarelloop-bench usr/share/doc/zarelloop/README.md \
    usr/share/doc/zarelloop/copyright usr/share/doc/zarelloop/changelog.gz \
    usr/share/man/man1/zarelloop.1.gz usr/share/man/man1/zarelloop-bench.1.gz \
    usr/share/applications/zarelloop.desktop usr/share/icons/hicolor/128x128/apps/zarelloop.png \
    usr/share/zarelloop/reference/reference.txt usr/share/zarelloop/reference/default.png; do
    [ -f "$root/$file" ] || fail "the package lacks /$file"
done
# Debian's machine-readable copyright format, with the chart library's licence.
copyright="$root/usr/share/doc/zarelloop/copyright"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' "$copyright" ||
    fail "the copyright file does not declare Debian's copyright format"
grep -q '^Files: bench/vendor/uplot/\*$' "$copyright" && grep -q '^License: MIT$' "$copyright" ||
    fail "the copyright file lacks uPlot's MIT licence"
# The program's own files are under the MIT licence, as LICENSE says.
awk '/^Files: \*$/ {own = 1; next} own && /^License:/ {print; exit}' "$copyright" | grep -qx 'License: MIT' ||
    fail "the copyright file does not give the program's own files the MIT licence"
! grep -q 'none-stated' "$copyright" || fail "the copyright file still says no licence is stated"
for picture in track.raw support.raw Kelvards.raw ogl256x128.raw tex1.raw tex2.raw; do
    [ -s "$data/$picture" ] || fail "the package lacks the picture $picture"
done
check "desktop-file-validate accepts the desktop entry" \
    desktop-file-validate "$root/usr/share/applications/zarelloop.desktop"
[[ $(file -b "$root/usr/share/icons/hicolor/128x128/apps/zarelloop.png") == "PNG image data, 128 x 128, 8-bit/color RGBA"* ]] ||
    fail "the icon is not a 128 x 128 RGBA PNG"
for page in zarelloop zarelloop-bench; do
    warnings=$(zcat "$root/usr/share/man/man1/$page.1.gz" | groff -man -ww -z 2>&1)
    [ -z "$warnings" ] || fail "groff warns about the manual page $page: $warnings"
    zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "Zarelloop $version" ||
        fail "the manual page $page does not carry version $version"
done

# The changelog's newest entry is this version's, in Debian's changelog format.
changelog_top=$(zcat "$root/usr/share/doc/zarelloop/changelog.gz" 2>/dev/null | head -1)
[[ $changelog_top == "zarelloop ($version) "* ]] ||
    fail "the changelog's newest entry is not for $version: $changelog_top"

# Debian's package checker: any error or warning fails (its informational
# tags do not). A tag that cannot be fixed is overridden in the package
# itself, in usr/share/lintian/overrides/zarelloop with a comment above each
# override saying why; lintian reads that file.
if command -v lintian >/dev/null; then
    started=$SECONDS
    # Its exit status is 2 for the tags asked for, 1 when it could not check.
    lintian --fail-on error,warning "$package" >"$scratch/lintian.txt" 2>"$scratch/lintian-errors.txt"
    status=$?
    echo "lintian took $((SECONDS - started)) s"
    tags=$(grep -E '^[EW]: ' "$scratch/lintian.txt")
    if [ $status != 0 ] || [ -n "$tags" ]; then
        cat "$scratch/lintian.txt" "$scratch/lintian-errors.txt"
        fail "lintian (status $status): ${tags:-no tags}"
    fi
else
    fail "lintian is not installed (apt-get install lintian)"
fi

# Every option a program's --help names is in its manual page.
for program in zarelloop zarelloop-bench; do
    text=$(zcat "$root/usr/share/man/man1/$program.1.gz" | groff -man -Tascii -P-cbou 2>/dev/null)
    for option in $("$root/usr/bin/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        grep -q -- "$option" <<<"$text" || fail "the manual page of $program lacks $option"
    done
done

# --- Running from the unpacked root, elsewhere ---------------------------------
work="$scratch/work"
mkdir -p "$work"
cd "$work" || exit 1

[ "$("$root/usr/bin/zarelloop" --version)" = "zarelloop $version" ] || fail "zarelloop --version"

# Starts the unpacked demo here with an argument it ignores, waits for its
# window (answering the warning box a driver it does not know brings up),
# presses the keys given and waits for it to end. Sets demo_status and leaves
# its standard error in $work/stderr.txt.

# Status 0 once the file holds that many bytes: holds_bytes FILE COUNT.
holds_bytes() {
    [ "$(stat -c %s "$1" 2>/dev/null)" = "$2" ]
}

# Status 0 once the demo shows a window whose name matches (its id in
# $found), or once the demo has ended: demo_shows PATTERN.
demo_shows() {
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$found" ] || ! kill -0 "$demo_pid" 2>/dev/null
}

# Prints the id of the demo's window whose name matches, waiting up to a
# minute (a busy machine) while the demo runs; prints nothing when none shows.
demo_window() {
    found=
    zarelloop_wait_until 60 demo_shows "$1"
    echo "$found"
}

# Status 0 once the box has gone.
box_gone() {
    [ -z "$(xdotool search --onlyvisible --name '^Resource Error$' 2>/dev/null)" ]
}

# Gives the box the focus and presses Enter; status 0 once it has gone.
answer_box() {
    xdotool windowfocus "$1" 2>/dev/null
    sleep 0.1
    xdotool key --clearmodifiers Return
    zarelloop_wait_until 10 box_gone
}

run_demo() {
    env "$@" "$root/usr/bin/zarelloop" --not-an-option 2>"$work/stderr.txt" >/dev/null &
    demo_pid=$!
    # The box comes up after the window, before the first frame: wait for it
    # (a driver the program knows brings none) and answer it as a person
    # would, again should the key have come before the focus.
    local box window
    box=$(demo_window '^Resource Error$')
    if [ -n "$box" ]; then
        zarelloop_wait_until 60 answer_box "$box" || fail "the warning box did not go ($*)"
    fi
    window=$(demo_window "^Kelvards' Zarelloop\$")
    if [ -z "$window" ]; then
        fail "the unpacked demo showed no window ($*)"
        kill "$demo_pid" 2>/dev/null
    else
        # The keys go to a ride that runs, as a person's would. Nothing here
        # depends on what is drawn by then, so a second is enough however
        # busy the machine.
        sleep 1
        xdotool windowfocus --sync "$window" 2>/dev/null
        local key
        for key in "${demo_keys[@]}"; do
            xdotool key --clearmodifiers "$key"
            # The capture is written in the next frame.
            [ "$key" = I ] && zarelloop_wait_until 60 holds_bytes "$work/capture.raw" 192000
            sleep 0.2
        done
    fi
    wait "$demo_pid"
    demo_status=$?
    demo_pid=
}

# The pictures come from the data directory; the capture file, named
# relatively, lands in the working directory.
demo_keys=(I Escape)
run_demo RC_DEBUG=1 RC_IMG_FILE=capture.raw
[ "$demo_status" = 1 ] || fail "Esc ended the demo with status $demo_status, not 1"
for picture in track.raw support.raw Kelvards.raw ogl256x128.raw; do
    grep -qx "RC:Loaded Texture $data/$picture" "$work/stderr.txt" || fail "$picture was not loaded from $data"
done
grep -q "No Texture File" "$work/stderr.txt" && fail "a picture was missing"
[ "$(stat -c %s "$work/capture.raw" 2>/dev/null)" = 192000 ] || fail "no 320 x 200 capture in the working directory"
[ -e "$root/usr/bin/capture.raw" ] && fail "the capture went beside the program"
cat "$work/stderr.txt" | grep -v "^rc:" | head -20

# One picture gone from the data directory: only its own message, naming
# where it was looked for, and the ride goes on.
mv "$data/track.raw" "$scratch/track.raw"
demo_keys=(Escape)
run_demo
[ "$demo_status" = 1 ] || fail "without track.raw the demo ended with status $demo_status, not 1"
[ "$(cat "$work/stderr.txt")" = "RC:(rcLoadTexture) No Texture File: $data/track.raw" ] ||
    fail "without track.raw the demo wrote: $(cat "$work/stderr.txt")"
mv "$scratch/track.raw" "$data/track.raw"

# The benchmark finds its references and pictures the same way.
if ! "$root/usr/bin/zarelloop-bench" --validate --only default >"$work/bench.txt" 2>&1; then
    cat "$work/bench.txt"
    fail "the unpacked benchmark's validation"
fi
grep -q "^validation: 1 passed, 0 failed" "$work/bench.txt" || fail "the benchmark validated no picture"
grep -q "texture pictures" "$work/bench.txt" && fail "the benchmark missed its pictures: $(cat "$work/bench.txt")"

# Without its data directory the message names the path looked for.
mv "$data" "$scratch/data-away"
"$root/usr/bin/zarelloop-bench" --validate --only default >"$work/bench.txt" 2>&1
status=$?
[ $status = 1 ] || fail "without references the benchmark ended with status $status, not 1"
grep -q "cannot open $data/reference/reference.txt" "$work/bench.txt" ||
    fail "without references the benchmark wrote: $(cat "$work/bench.txt")"
mv "$scratch/data-away" "$data"

# --- Install prefixes that cannot be written -----------------------------------
# CMake wraps long messages: compare with the lines joined.
install_into() { # install_into PREFIX
    cmake --install "$build" --prefix "$1" 2>&1 | tr -s ' \n' '  '
    return "${PIPESTATUS[0]}"
}
touch "$scratch/a-file"
said=$(install_into "$scratch/a-file/prefix") && fail "installing under a file succeeded"
[[ $said == *"Cannot install into $scratch/a-file/prefix: cannot create directory "*"$scratch/a-file"*"Not a directory"* ]] ||
    fail "installing under a file said: $said"
mkdir -p "$scratch/locked"
chmod 555 "$scratch/locked"
if [ "$(id -u)" = 0 ]; then
    # Root may write anywhere: a user who may not stands in, running the
    # install's first step from a copy it can read wherever the build is.
    chmod 711 "$scratch"
    install -m 644 "$source/packaging/check_prefix.cmake" "$scratch/check_prefix.cmake"
    said=$(setpriv --reuid=65534 --regid=65534 --clear-groups \
        cmake -DCMAKE_INSTALL_PREFIX="$scratch/locked/prefix" -P "$scratch/check_prefix.cmake" 2>&1 | tr -s ' \n' '  ')
else
    said=$(install_into "$scratch/locked/prefix")
fi
[ $? = 0 ] && fail "installing into a locked folder succeeded"
[[ $said == *"Cannot install into $scratch/locked/prefix: cannot create directory "*"Permission denied"* ]] ||
    fail "installing into a locked folder said: $said"
chmod 755 "$scratch/locked"

if [ $failures -gt 0 ]; then
    echo "$failures problems with the package"
    exit 1
fi
echo "the package builds, unpacks and runs from $root"
