#!/bin/bash
# The manual's git bisect recipes, run as written on a toy history: a git
# repository of four commits whose build makes build/zarelloop-bench, a
# script that starts the real benchmark with a slowdown planted in the third
# commit and kept in the fourth (ZARELLOOP_BENCH_FAULT, which only the toy
# sets): 10 % more CPU time a frame (time), or about 1.5 % more instructions a
# frame (work, on softpipe, counting 4 frames after 2). The recipe must end
# by naming the third commit as the first bad one.
#
#   bisect_test.sh BENCH MANUAL SCRATCH KIND...
#
# BENCH the real zarelloop-bench, MANUAL docs/benchmark.md, SCRATCH a folder
# for the toy histories (emptied first), KIND one of time, work, driver: the
# block of the manual marked "run by bench_bisect: KIND" runs in a toy
# history of its own (the driver's: a toy driver whose builds are the
# environments that start the benchmark), after the block marked
# "run by bench_bisect: good" has made the good build.
# Prints per kind the commit named, whether it is the slow one and the
# seconds taken; exit status 1 when one is not.
set -u
bench=$(readlink -f "$1")
manual=$2
scratch=$3
shift 3
[ -x "$bench" ] || { echo "no benchmark at $1" >&2; exit 2; }
rm -rf "$scratch" && mkdir -p "$scratch" || exit 2
scratch=$(cd "$scratch" && pwd)

# The fenced block after the line <!-- run by bench_bisect: NAME -->.
block() {
    awk -v mark="<!-- run by bench_bisect: $1 -->" '
        $0 == mark { armed = 1; next }
        armed && /^```/ { if (inside) exit; inside = 1; next }
        inside { print }' "$manual"
}

# The planted slowdown of each kind, the environment every build of the
# kind's history sets, and the build command the kind's recipe runs.
planted() {
    case $1 in
        time|driver) echo "default:timing:slower-10" ;;
        work) echo "default:timing:work-550000" ;;
    esac
}
# The timed kinds draw with llvmpipe's rasteriser on the thread that draws
# (LP_NUM_THREADS=0): on this two-core machine shared with other jobs, its
# threads waiting for a core swing a pair's CPU time by a factor of two now
# and then (16 pairs of this program against itself: a spread of 35 % with
# the threads, 6 % without), which leaves even a 10 % step open after 80
# pairs in some runs.
shared_env() {
    case $1 in
        work) echo "export GALLIUM_DRIVER=softpipe ZARELLOOP_BENCH_COUNT_FRAMES=2,6" ;;
        *) echo "export LP_NUM_THREADS=0" ;;
    esac
}

# A toy history in $1: four commits, GOOD the first and BAD the last, the
# third the slow one; prints the slow commit's id. Its build (Ninja's, so
# that the driver's recipe runs "ninja -C build install" as for Mesa)
# writes build/zarelloop-bench, a script that starts the real benchmark
# with the commit's setting; the driver's, build/with-driver, a script that
# runs its arguments with the commit's setting, installed into install/.
make_history() {
    local repo=$1 kind=$2 target=zarelloop-bench run=$bench
    [ "$kind" = driver ] && target=with-driver run=
    mkdir -p "$repo" && cd "$repo" || return 1
    git init -q . && git config user.email toy@example.org && git config user.name toy
    cat > make-build <<MAKE
#!/bin/sh
{ echo '#!/bin/sh'; echo '$(shared_env "$kind")'; cat "\$(dirname "\$0")/setting"; echo 'exec $run "\$@"'; } > "\$1.new"
chmod +x "\$1.new" && mv "\$1.new" "\$1"
MAKE
    cat > CMakeLists.txt <<CMAKE
cmake_minimum_required(VERSION 3.13)
project(toy NONE)
add_custom_target($target ALL COMMAND sh \${CMAKE_SOURCE_DIR}/make-build \${CMAKE_BINARY_DIR}/$target)
install(PROGRAMS \${CMAKE_BINARY_DIR}/$target DESTINATION .)
CMAKE
    echo 'unset ZARELLOOP_BENCH_FAULT' > setting
    printf 'build/\ninstall/\n' > .gitignore
    git add -A && git commit -qm "the good build" && git tag GOOD
    echo "a change that costs nothing" > notes && git add notes && git commit -qm "no change"
    echo "export ZARELLOOP_BENCH_FAULT=$(planted "$kind")" > setting && git commit -qam "the slow build"
    local slow
    slow=$(git rev-parse HEAD)
    echo "another change that costs nothing" >> notes && git commit -qam "no change again" && git tag BAD
    cmake -G Ninja -S . -B build -DCMAKE_INSTALL_PREFIX="$repo/install" >/dev/null || return 1
    echo "$slow"
}

# The driver's good build, installed in $2 from the history in $1.
install_good_driver() {
    git -C "$1" worktree add -q "$1/../good" GOOD &&
        cmake -G Ninja -S "$1/../good" -B "$1/../good/build" -DCMAKE_INSTALL_PREFIX="$2" >/dev/null &&
        ninja -C "$1/../good/build" install >/dev/null
}

failed=0
for kind in "$@"; do
    recipe=$(block "$kind")
    good=$(block "good")
    [ -n "$recipe" ] || { echo "$kind: no block marked 'run by bench_bisect: $kind' in $manual"; failed=1; continue; }
    start=$(date +%s)
    slow=$(make_history "$scratch/$kind/repo" "$kind") || { echo "$kind: cannot make the toy history"; failed=1; continue; }
    (
        cd "$scratch/$kind/repo" || exit 1
        # The driver's recipe starts zarelloop-bench from PATH.
        PATH=$(dirname "$bench"):$PATH
        export PATH
        if [ "$kind" = driver ]; then
            install_good_driver "$PWD" "$scratch/$kind/good-driver" || exit 1
            export GOOD_DRIVER=$scratch/$kind/good-driver
        else
            bash -ec "$good" || exit 1
        fi
        bash -c "$recipe"
    ) > "$scratch/$kind.log" 2>&1
    named=$(sed -n 's/^\([0-9a-f]\{40\}\) is the first bad commit$/\1/p' "$scratch/$kind.log" | tail -1)
    seconds=$(($(date +%s) - start))
    if [ "$named" = "$slow" ]; then
        echo "$kind: named the slow commit ${slow:0:12} in $seconds s"
    else
        echo "$kind: named '${named:0:12}', not the slow commit ${slow:0:12}, in $seconds s; its log:"
        sed 's/^/    /' "$scratch/$kind.log" | tail -60
        failed=1
    fi
done
exit $failed
