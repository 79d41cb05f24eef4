# Shared by the scripts in scripts/ (and bench/tests/end_to_end/fault_test.sh):
# what the project needs on a Debian machine, the shared build, a private X
# server when there is no display, and the clean-up when the script exits.

ZARELLOOP_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Clean-up steps, run when the script that sources this file exits, the last
# registered first. This file owns the EXIT trap: a script registers its own
# steps with zarelloop_on_exit instead of setting a trap, which would drop
# the steps registered before it (a private X server left running).
ZARELLOOP_EXIT_STEPS=()

# Registers a command with its arguments: zarelloop_on_exit COMMAND [ARG...]
zarelloop_on_exit() {
    ZARELLOOP_EXIT_STEPS+=("$(printf '%q ' "$@")")
}

zarelloop_run_exit_steps() {
    local i
    for ((i = ${#ZARELLOOP_EXIT_STEPS[@]} - 1; i >= 0; i--)); do
        eval "${ZARELLOOP_EXIT_STEPS[$i]}" || true
    done
}
trap zarelloop_run_exit_steps EXIT

# Ends a process this script started and waits for it: zarelloop_stop PID
zarelloop_stop() {
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    return 0
}

# Ends a process and every process below it, the lowest first:
# zarelloop_stop_tree PID.
zarelloop_stop_tree() {
    local child
    for child in $(pgrep -P "$1"); do
        zarelloop_stop_tree "$child"
    done
    zarelloop_stop "$1"
}

# Debian packages the build, the program and the tests need.
ZARELLOOP_PACKAGES="cmake g++ make pkg-config freeglut3-dev libglu1-mesa-dev libgl1-mesa-dev \
libgl1-mesa-dri libglx-mesa0 libx11-dev libpng-dev googletest libgtest-dev libbenchmark-dev xvfb xfonts-base xdotool \
libsqlite3-dev nlohmann-json3-dev chromium"
# The benchmark's option parsing.
ZARELLOOP_PACKAGES="$ZARELLOOP_PACKAGES libcli11-dev"
# The shared history on a PostgreSQL server: the client library, and the server the tests run privately.
ZARELLOOP_PACKAGES="$ZARELLOOP_PACKAGES libpq-dev postgresql"
# The import test reads the rows of two SQLite histories side by side.
ZARELLOOP_PACKAGES="$ZARELLOOP_PACKAGES sqlite3"
# The benchmark without an X server: EGL's headers and Mesa's EGL.
ZARELLOOP_PACKAGES="$ZARELLOOP_PACKAGES libegl-dev libegl-mesa0"
# Packaging: the Debian package's Depends, the desktop entry and manual page checks.
ZARELLOOP_PACKAGES="$ZARELLOOP_PACKAGES dpkg-dev file desktop-file-utils groff-base"
# Debian's package checker, run on the package by its test.
ZARELLOOP_PACKAGES="$ZARELLOOP_PACKAGES lintian"
# The test command's background builds: pgrep finds what to end with them.
ZARELLOOP_PACKAGES="$ZARELLOOP_PACKAGES procps"
# The window tests' second run, under a window manager.
ZARELLOOP_PACKAGES="$ZARELLOOP_PACKAGES openbox"
# The Windows build and its tests: the cross-compiler and Wine to run it.
ZARELLOOP_PACKAGES="$ZARELLOOP_PACKAGES g++-mingw-w64-x86-64 wine64"
# The Wayland platform layer: the client, EGL-window and xkbcommon libraries, and the
# protocol descriptions and scanner its build generates the xdg-shell code with.
ZARELLOOP_PACKAGES="$ZARELLOOP_PACKAGES libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev"
# The tests on Wayland: the headless compositors (sway, weston), keys (wtype), screenshots (grim)
# and the reading of sway's window tree (jq).
ZARELLOOP_PACKAGES="$ZARELLOOP_PACKAGES sway weston wtype grim jq"
# The private session bus GNOME's and KDE's compositors run on, and the
# keys typed through mutter's remote-desktop interface from python.
ZARELLOOP_PACKAGES="$ZARELLOOP_PACKAGES dbus-daemon libglib2.0-bin python3 python3-dbus"
# GNOME's compositor (mutter), KDE's (kwin) and the window frames kwin draws
# (Breeze's): a few minutes to install on a new machine, which scripts/test
# spends in the background while it builds. Only the test command needs them.
ZARELLOOP_DESKTOP_PACKAGES="mutter kwin-wayland kwin-style-breeze"
# The JUnit report's test: an XML parser to read the report back.
ZARELLOOP_PACKAGES="$ZARELLOOP_PACKAGES libexpat1-dev"
# The leak check (scripts/leakcheck).
ZARELLOOP_PACKAGES="$ZARELLOOP_PACKAGES valgrind"
# The fuzz targets: clang and its libFuzzer runtime (libclang_rt.fuzzer).
ZARELLOOP_PACKAGES="$ZARELLOOP_PACKAGES clang libclang-rt-dev"
# The benchmark's traces (--traces): the md5 of a trace's last frame (nettle)
# and the traces file (libyaml) in the build; apitrace to record and replay;
# and the test's piglit replayer, which runs on the system's python3 with
# Pillow, packaging, PyYAML and requests, none of which piglit pulls in.
ZARELLOOP_PACKAGES="$ZARELLOOP_PACKAGES nettle-dev libyaml-dev apitrace piglit python3-pil python3-packaging \
python3-yaml python3-requests"
# The manual's git bisect recipes, run on toy histories (git, and Ninja for
# the toy driver's build), and the test of the documents' fenced blocks.
ZARELLOOP_PACKAGES="$ZARELLOOP_PACKAGES git ninja-build python3"

# What scripts/bench needs, and nothing the benchmark does not use: what the
# shared build tree needs to configure and build (the program, the benchmark,
# their tests' libraries and the Wayland layer's generated code) and Mesa's
# drivers to draw with. scripts/bench adds an X server when it starts one,
# valgrind for --count-work and apitrace for --traces.
ZARELLOOP_BENCH_PACKAGES="cmake g++ make pkg-config freeglut3-dev libglu1-mesa-dev libgl1-mesa-dev \
libgl1-mesa-dri libglx-mesa0 libx11-dev libpng-dev googletest libgtest-dev libbenchmark-dev libsqlite3-dev \
nlohmann-json3-dev libcli11-dev libpq-dev libegl-dev libegl-mesa0 libwayland-dev libwayland-bin \
wayland-protocols libxkbcommon-dev libexpat1-dev nettle-dev libyaml-dev"

# Installs the packages named that are missing (with none named, the whole
# project's list); nothing is asked of apt when none is missing. As root it
# installs with apt-get, waiting up to five minutes for a lock that another
# job holds; otherwise it prints the line to run.
# zarelloop_install_packages [PACKAGE...]
zarelloop_install_packages() {
    local wanted=("$@")
    [ ${#wanted[@]} -eq 0 ] && read -r -a wanted <<<"$ZARELLOOP_PACKAGES"
    local missing=()
    local package
    for package in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        local wait=(-o DPkg::Lock::Timeout=300)
        apt-get "${wait[@]}" update -qq >/dev/null &&
            apt-get "${wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || {
            echo "apt-get could not install: ${missing[*]}" >&2
            return 1
        }
    else
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        return 1
    fi
}

# Configures and builds one build tree: zarelloop_build DIR [cmake options...]
# With ZARELLOOP_BUILD_TARGETS set (names separated by spaces), builds only those.
zarelloop_build() {
    local dir=$1
    shift
    local targets=()
    [ -n "${ZARELLOOP_BUILD_TARGETS:-}" ] && targets=(--target $ZARELLOOP_BUILD_TARGETS)
    cmake -S "$ZARELLOOP_ROOT" -B "$dir" "$@" >/dev/null && cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
}

# The build tree the scripts share (run, test, soak, leakcheck, bench,
# bench-spread) and its one build type: a script that configured it with
# another would make the next one rebuild everything.
ZARELLOOP_BUILD_DIR="$ZARELLOOP_ROOT/build"
ZARELLOOP_BUILD_TYPE=RelWithDebInfo

# Configures and builds the shared tree: zarelloop_build_shared [cmake options...]
# Honours ZARELLOOP_BUILD_TARGETS as zarelloop_build does.
zarelloop_build_shared() {
    zarelloop_build "$ZARELLOOP_BUILD_DIR" -DCMAKE_BUILD_TYPE="$ZARELLOOP_BUILD_TYPE" "$@"
}

# The fuzz builds (tests/fuzz, bench/tests/fuzz): clang, libFuzzer and the
# sanitizers, only the fuzz targets and the libraries they read.
# zarelloop_build_fuzz builds the optimised one scripts/fuzz runs for
# minutes; zarelloop_build_fuzz_replay the one scripts/test replays the
# corpora with once, unoptimised (it builds in half the time) and with line
# numbers for the sanitizers' reports.
ZARELLOOP_FUZZ_DIR="$ZARELLOOP_ROOT/build-fuzz"
ZARELLOOP_FUZZ_REPLAY_DIR="$ZARELLOOP_ROOT/build-fuzz-replay"
zarelloop_build_fuzz() {
    ZARELLOOP_BUILD_TARGETS=fuzz_targets zarelloop_build "$ZARELLOOP_FUZZ_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZARELLOOP_FUZZ=ON
}
zarelloop_build_fuzz_replay() {
    ZARELLOOP_BUILD_TARGETS=fuzz_targets zarelloop_build "$ZARELLOOP_FUZZ_REPLAY_DIR" -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZARELLOOP_FUZZ=ON
}

# Runs a command every tenth of a second until it succeeds, up to a
# deadline: zarelloop_wait_until SECONDS COMMAND [ARG...] (whole seconds).
# Status 1 when the deadline passes first. The command runs in this shell,
# so it may be a function of the calling script. Tests and start-ups wait with it for what
# they need instead of sleeping a fixed time, which a busy machine outlasts.
zarelloop_wait_until() {
    local deadline=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000))
    shift
    until "$@"; do
        [ "${EPOCHREALTIME//[!0-9]/}" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# How long a private server or compositor may take to answer. A few seconds
# on a quiet machine; far more while other jobs keep the cores busy.
ZARELLOOP_START_SECONDS=60

# Status 0 once the command succeeds or the process PID has ended.
zarelloop_answers_or_ended() {
    local pid=$1
    shift
    "$@" >/dev/null 2>&1 || ! kill -0 "$pid" 2>/dev/null
}

# Waits until a command succeeds while the process PID runs: zarelloop_wait_for
# PID COMMAND...; status 1 once the process has ended, or after
# ZARELLOOP_START_SECONDS.
zarelloop_wait_for() {
    local pid=$1
    shift
    zarelloop_wait_until "$ZARELLOOP_START_SECONDS" zarelloop_answers_or_ended "$pid" "$@" && kill -0 "$pid" 2>/dev/null
}

# Starts a private Xvfb on a display number no other server holds, killed
# when the calling script exits; sets ZARELLOOP_STARTED_DISPLAY (":N") and
# ZARELLOOP_STARTED_PID. The server chooses the number itself (-displayfd)
# as it takes it: a number looked up first and taken after could be taken
# meanwhile by another script starting its own server. Status 1 when it
# does not answer: zarelloop_start_xvfb [--reset]
zarelloop_start_xvfb() {
    # -noreset: a server that resets whenever its last client leaves refuses
    # connections while it does, which fails whichever test or run comes next.
    # --reset leaves it out, to test a program against such a server.
    local reset=-noreset
    [ "${1:-}" = --reset ] && reset=
    local numbered
    numbered=$(mktemp) || return 1
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac $reset 3>"$numbered" >/dev/null 2>&1 &
    ZARELLOOP_STARTED_PID=$!
    zarelloop_on_exit zarelloop_stop "$ZARELLOOP_STARTED_PID"
    # The number is written once the server accepts connections.
    if ! zarelloop_wait_for "$ZARELLOOP_STARTED_PID" grep -q '^[0-9]' "$numbered"; then
        rm -f "$numbered"
        echo "Could not start Xvfb" >&2
        return 1
    fi
    ZARELLOOP_STARTED_DISPLAY=":$(head -n 1 "$numbered")"
    rm -f "$numbered"
    if ! zarelloop_wait_for "$ZARELLOOP_STARTED_PID" env DISPLAY="$ZARELLOOP_STARTED_DISPLAY" xdotool getdisplaygeometry; then
        echo "Could not start Xvfb on display $ZARELLOOP_STARTED_DISPLAY" >&2
        return 1
    fi
}

# Starts a private Xvfb on a free display number when DISPLAY is unset; it is
# killed when the calling script exits.
zarelloop_ensure_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    zarelloop_start_xvfb || return 1
    export DISPLAY="$ZARELLOOP_STARTED_DISPLAY"
    echo "Started Xvfb on display ${DISPLAY}"
}

# Starts a second private Xvfb with the openbox window manager on it, for the
# tests that run again under a window manager; sets ZARELLOOP_MANAGED_DISPLAY.
# Both are killed when the calling script exits.
zarelloop_start_managed_display() {
    zarelloop_start_xvfb || return 1
    ZARELLOOP_MANAGED_DISPLAY="$ZARELLOOP_STARTED_DISPLAY"
    DISPLAY="$ZARELLOOP_MANAGED_DISPLAY" openbox >/dev/null 2>&1 &
    local manager=$!
    zarelloop_on_exit zarelloop_stop "$manager"
    # Ready once it announces the desktops.
    if ! zarelloop_wait_for "$manager" env DISPLAY="$ZARELLOOP_MANAGED_DISPLAY" \
        xdotool get_num_desktops; then
        echo "Could not start openbox on display ${ZARELLOOP_MANAGED_DISPLAY}" >&2
        return 1
    fi
    echo "Started Xvfb with openbox on display ${ZARELLOOP_MANAGED_DISPLAY}"
}

# The unprivileged user a private compositor runs as when the script runs as
# root (sway refuses to run as root); made when missing. Prints the command
# prefix that runs a command as that user (nothing when not root).
zarelloop_compositor_user() {
    [ "$(id -u)" -ne 0 ] && return 0
    local user=zarelloop-wayland
    id "$user" >/dev/null 2>&1 ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" || return 1
    echo "runuser -u $user --"
}

# A runtime folder for a private compositor, owned by the user it runs as
# and removed when the calling script exits; sets ZARELLOOP_RUNTIME_DIR.
zarelloop_compositor_runtime() {
    ZARELLOOP_RUNTIME_DIR=$(mktemp -d /tmp/zarelloop-wayland.XXXXXX) || return 1
    chmod 700 "$ZARELLOOP_RUNTIME_DIR"
    zarelloop_on_exit rm -rf "$ZARELLOOP_RUNTIME_DIR"
    [ "$(id -u)" -eq 0 ] && chown zarelloop-wayland: "$ZARELLOOP_RUNTIME_DIR"
    return 0
}

# Starts a private headless sway (software rendering, no input devices) with
# a 1280x1024 output as the compositor user, with its own runtime folder, in
# sway's default tiling layout (it gives a window a tile; one that asks for a
# fixed size, as the benchmark's and the message box do, floats), and holds
# one virtual keyboard (wtype) so that the seat keeps a keyboard between the
# tests' key presses, and one virtual pointer (tests/support/wayland_input)
# for their clicks. Sets ZARELLOOP_SWAY_ENV to the
# environment a client (root too) connects with: XDG_RUNTIME_DIR,
# WAYLAND_DISPLAY and SWAYSOCK. Everything ends when the calling script exits.
zarelloop_start_sway() {
    local as_user
    as_user=$(zarelloop_compositor_user) || return 1
    zarelloop_compositor_runtime || return 1
    local runtime=$ZARELLOOP_RUNTIME_DIR
    cat >"$runtime/config" <<'CONFIG'
output HEADLESS-1 resolution 1280x1024
xwayland disable
seat seat0 hide_cursor 200
CONFIG
    chmod 644 "$runtime/config"
    $as_user env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$runtime/config" >"$runtime/sway.log" 2>&1 &
    local sway=$!
    zarelloop_on_exit zarelloop_stop "$sway"
    # sway names its socket itself (wayland-0, wayland-1 ...) in its folder.
    if ! zarelloop_wait_for "$sway" sh -c "ls '$runtime'/wayland-? '$runtime'/sway-ipc.*.sock"; then
        echo "Could not start sway:" >&2
        cat "$runtime/sway.log" >&2
        return 1
    fi
    local env=(XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$(basename "$(ls "$runtime"/wayland-? | head -n 1)")"
        SWAYSOCK="$(ls "$runtime"/sway-ipc.*.sock | head -n 1)")
    env "${env[@]}" wtype -s 100000000 >/dev/null 2>&1 &
    local keyboard=$!
    zarelloop_on_exit zarelloop_stop "$keyboard"
    if ! zarelloop_wait_for "$sway" sh -c "env ${env[*]} swaymsg -t get_inputs | grep -q virtual_keyboard"; then
        echo "sway took no virtual keyboard" >&2
        return 1
    fi
    # And one virtual pointer, which the tests' clicks move and press through
    # sway's seat cursor commands. Its cursor hides when it rests (the
    # config's hide_cursor), out of the screenshots the tests compare.
    env "${env[@]}" "$ZARELLOOP_ROOT/tests/support/wayland_input" hold-pointer >"$runtime/pointer.log" 2>&1 &
    local pointer=$!
    zarelloop_on_exit zarelloop_stop "$pointer"
    if ! zarelloop_wait_for "$pointer" grep -q '^ready' "$runtime/pointer.log"; then
        echo "sway took no virtual pointer:" >&2
        cat "$runtime/pointer.log" >&2
        return 1
    fi
    ZARELLOOP_SWAY_ENV=("${env[@]}")
    echo "Started headless sway in $runtime"
}

# Starts a private headless weston (software rendering; it draws no frames
# for its clients, so they draw their own) as the compositor user, with its
# own runtime folder; sets ZARELLOOP_WESTON_ENV as zarelloop_start_sway sets
# ZARELLOOP_SWAY_ENV. It ends when the calling script exits. --debug lets
# the tests' clients use its screenshooter, through which they read the
# screen (tests/support/wayland_input shoot).
zarelloop_start_weston() {
    local as_user
    as_user=$(zarelloop_compositor_user) || return 1
    zarelloop_compositor_runtime || return 1
    local runtime=$ZARELLOOP_RUNTIME_DIR
    $as_user env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
        weston --backend=headless-backend.so --use-pixman --width=1280 --height=1024 --socket=wayland-zarelloop \
        --idle-time=0 --no-config --debug >"$runtime/weston.log" 2>&1 &
    local weston=$!
    zarelloop_on_exit zarelloop_stop "$weston"
    if ! zarelloop_wait_for "$weston" test -S "$runtime/wayland-zarelloop"; then
        echo "Could not start weston:" >&2
        cat "$runtime/weston.log" >&2
        return 1
    fi
    ZARELLOOP_WESTON_ENV=(XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-zarelloop)
    echo "Started headless weston in $runtime"
}

# Starts GNOME's compositor, mutter, headless with one 1280x1024 virtual
# monitor, on a session bus of its own (dbus-run-session), with its own
# runtime folder, and holds one remote-desktop session open
# (tests/support/mutter_tool hold) so that the seat keeps a keyboard
# between the tests' key presses. Sets ZARELLOOP_MUTTER_ENV to the
# environment a client connects with: XDG_RUNTIME_DIR, WAYLAND_DISPLAY,
# DBUS_SESSION_BUS_ADDRESS, ZARELLOOP_E2E_KEYS, the command that types
# keys to the window that has the focus, and ZARELLOOP_E2E_POINTER, the one
# that moves, clicks and drags the pointer (move X Y, click X Y, drag X Y
# TO_X TO_Y). Everything ends when the calling
# script exits.
zarelloop_start_mutter() {
    zarelloop_compositor_runtime || return 1
    local runtime=$ZARELLOOP_RUNTIME_DIR
    [ "$(id -u)" -eq 0 ] && chown root: "$runtime"
    # New windows in the middle of the screen, where the tests' pointer
    # finds them (settings from a key file, as no settings service runs).
    mkdir -p "$runtime/.config/glib-2.0/settings"
    printf '[org/gnome/mutter]\ncenter-new-windows=true\n' >"$runtime/.config/glib-2.0/settings/keyfile"
    env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" GSETTINGS_BACKEND=keyfile \
        dbus-run-session -- sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$XDG_RUNTIME_DIR/bus.new" &&
            mv "$XDG_RUNTIME_DIR/bus.new" "$XDG_RUNTIME_DIR/bus" &&
            exec mutter --headless --wayland --no-x11 --virtual-monitor 1280x1024 --wayland-display=wayland-zarelloop' \
        >"$runtime/mutter.log" 2>&1 &
    local session=$!
    zarelloop_on_exit zarelloop_stop_tree "$session"
    # Ready once the socket is there and the remote-desktop service answers
    # on the session bus.
    if ! zarelloop_wait_for "$session" sh -c "test -S '$runtime/wayland-zarelloop' && test -s '$runtime/bus' &&
        DBUS_SESSION_BUS_ADDRESS=\$(cat '$runtime/bus') gdbus introspect --session \
            --dest org.gnome.Mutter.RemoteDesktop --object-path /org/gnome/Mutter/RemoteDesktop"; then
        echo "Could not start mutter:" >&2
        cat "$runtime/mutter.log" >&2
        return 1
    fi
    local bus
    bus=$(cat "$runtime/bus")
    local tool="$ZARELLOOP_ROOT/tests/support/mutter_tool"
    DBUS_SESSION_BUS_ADDRESS="$bus" "$tool" hold >"$runtime/hold.log" 2>&1 &
    local hold=$!
    zarelloop_on_exit zarelloop_stop "$hold"
    if ! zarelloop_wait_for "$hold" grep -q '^ready' "$runtime/hold.log"; then
        echo "mutter opened no remote-desktop session:" >&2
        cat "$runtime/hold.log" >&2
        return 1
    fi
    ZARELLOOP_MUTTER_ENV=(XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-zarelloop
        DBUS_SESSION_BUS_ADDRESS="$bus" ZARELLOOP_E2E_KEYS="$tool key" ZARELLOOP_E2E_POINTER="$tool")
    echo "Started headless mutter in $runtime"
}

# Starts KDE's compositor, kwin, on its virtual backend with a 1280x1024
# screen, on a session bus of its own, with its own runtime folder, and with
# its fake-input interface offered to every client, which the tests type
# and click with (tests/support/wayland_input); zarelloop_start_kwin
# [--maximised]. kwin_wayland is installed
# with a file capability (to raise its open-file limit) that a container's
# bounding set may lack, which makes the kernel refuse to run it: it runs
# from a copy without the capability, which it does not need. Sets
# ZARELLOOP_KWIN_ENV as zarelloop_start_mutter sets ZARELLOOP_MUTTER_ENV.
# Everything ends when the calling script exits.
zarelloop_start_kwin() {
    zarelloop_compositor_runtime || return 1
    local runtime=$ZARELLOOP_RUNTIME_DIR
    [ "$(id -u)" -eq 0 ] && chown root: "$runtime"
    cp /usr/bin/kwin_wayland "$runtime/kwin_wayland" || return 1
    # With --maximised, a window rule that opens the program's windows
    # maximised, as a user's rule or a maximised start does: kwin then sizes
    # the window in its very first configure (the box keeps its one size).
    mkdir -p "$runtime/.config"
    if [ "${1:-}" = --maximised ]; then
        cat >"$runtime/.config/kwinrulesrc" <<'RULES'
[General]
count=1
rules=1

[1]
Description=zarelloop maximised
wmclass=zarelloop
wmclassmatch=1
maximizehoriz=true
maximizehorizrule=3
maximizevert=true
maximizevertrule=3
RULES
    fi
    env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen \
        KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
        dbus-run-session -- sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$XDG_RUNTIME_DIR/bus.new" &&
            mv "$XDG_RUNTIME_DIR/bus.new" "$XDG_RUNTIME_DIR/bus" &&
            exec "$XDG_RUNTIME_DIR/kwin_wayland" --virtual --width 1280 --height 1024 --socket wayland-zarelloop \
                --no-lockscreen --no-global-shortcuts --no-kactivities' \
        >"$runtime/kwin.log" 2>&1 &
    local session=$!
    zarelloop_on_exit zarelloop_stop_tree "$session"
    local env=(XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-zarelloop)
    # Ready once a client can connect and finds the fake-input interface.
    if ! zarelloop_wait_for "$session" sh -c "test -S '$runtime/wayland-zarelloop' &&
        env ${env[*]} '$ZARELLOOP_ROOT/tests/support/wayland_input' offers org_kde_kwin_fake_input"; then
        echo "Could not start kwin:" >&2
        cat "$runtime/kwin.log" >&2
        return 1
    fi
    ZARELLOOP_KWIN_ENV=("${env[@]}" DBUS_SESSION_BUS_ADDRESS="$(cat "$runtime/bus")"
        ZARELLOOP_E2E_KEYS="$ZARELLOOP_ROOT/tests/support/wayland_input key")
    echo "Started kwin on its virtual backend in $runtime"
}
