#!/usr/bin/env bash
# Fault isolation of zarelloop-bench: a crash, a hang or a GL error put into
# one phase of one configuration (ZARELLOOP_BENCH_FAULT), and an X server
# killed under a running benchmark, each lose only the figures they hit, and
# a server that resets between clients loses none. The
# row says what was lost and why, every other figure stays, and the exit
# status is 3.
#   fault_test.sh BENCH WORKDIR   (run from the build directory, with DISPLAY set)
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/common.sh"
bench=$1
work=$2
mkdir -p "$work"
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# check NAME OUTPUT STATUS: the status is 3 and OUTPUT's lines match the
# patterns that follow (grep -E), each line of the table once.
check() {
    local name=$1 output=$2 status=$3
    shift 3
    [ "$status" -eq 3 ] || fail "$name: exit status $status, expected 3"
    local pattern
    for pattern in "$@"; do
        grep -Eq -- "$pattern" <<<"$output" || fail "$name: no line matching '$pattern'"$'\n'"$output"
    done
}

# Cases: name, fault, the patterns the output must hold. Every case runs
# default and nofog for three frames; nofog's row must stay whole.
run_case() {
    local name=$1 fault=$2 extra=$3
    shift 3
    local output status
    output=$(ZARELLOOP_BENCH_FAULT=$fault "$bench" --only default,nofog --frames 3 --repeat 1 --time-limit 20 \
        --json "$work/$name.json" $extra 2>/dev/null)
    status=$?
    check "$name" "$output" "$status" "$@" '^nofog +320x200 +2 +[0-9.]+ .* [0-9]+$'
    # The JSON still holds both rows, nofog with every figure.
    grep -q '"name":"nofog".*"triangles":[0-9]' "$work/$name.json" || fail "$name: nofog lost its load in the JSON"
}

run_case crash-in-load "default:load:crash" "" \
    '^default .*lost: load figures: driver crashed, SIGSEGV$' \
    '^default +[0-9.]+ +[0-9.]+ +- +- +- '
run_case hang-in-timing "default:timing:hang" "--time-limit 8" \
    '^default +320x200 +0 .*lost: timings: hung, stopped after 8 s; own work: the frames before it did not finish .*; load figures: .*'
run_case gl-error-in-picture "default:picture:glerror" "--save-pictures $work/pictures" \
    '^default .*lost: picture: GL_INVALID_ENUM \(0x0500\)$' \
    '^default +[0-9.]+ +[0-9.]+ +[0-9]+ '

# An X server that resets whenever its last client leaves (as xvfb-run
# starts one): the end of a crashed child must not cost the next one its
# window, nor be taken for a lost display. Mesa's softpipe crashes in
# feedback mode, which ends a child in the middle of a round.
zarelloop_start_xvfb --reset
output=$(DISPLAY="$ZARELLOOP_STARTED_DISPLAY" GALLIUM_DRIVER=softpipe "$bench" --only default,flat,nofog,noshadows,wireframe,onboard \
    --frames 10 --repeat 1 --time-limit 60 2>/dev/null)
timed=$(grep -cE '^[a-z0-9-]+ +320x200 +9 ' <<<"$output")
if [ "$timed" -ne 6 ] || grep -Eq 'skipped|display was lost' <<<"$output"; then
    fail "resetting-server: $timed of 6 configurations timed"$'\n'"$output"
fi

# The X server goes away under a running benchmark: the figures measured
# so far stay, the rest are reported lost with the display.
zarelloop_start_xvfb
xvfb=$ZARELLOOP_STARTED_PID
# A child that hangs in its exit once the server is gone counts as hung
# after the time limit, and then as lost with the display.
DISPLAY="$ZARELLOOP_STARTED_DISPLAY" "$bench" --only default,nofog --frames 2000 --repeat 3 --time-limit 30 >"$work/lost-display.out" \
    2>"$work/lost-display.err" &
benchmark=$!
# Wait for the first configuration's figures to start, then take the server
# away while it draws: default's first round is being timed, so the figures
# kept and those lost are the ones the checks below name.
zarelloop_wait_until 120 grep -q "^default (round 1)" "$work/lost-display.err" ||
    fail "lost-display: the run never reached its first round"$'\n'"$(cat "$work/lost-display.out" "$work/lost-display.err")"
kill -9 "$xvfb"
wait "$xvfb" 2>/dev/null
wait "$benchmark"
status=$?
check lost-display "$(cat "$work/lost-display.out")" "$status" \
    '^the X display was lost' \
    '^default .*lost: .*X display lost' \
    '^nofog .*lost: .*timings.*: X display lost'

[ $failures -eq 0 ] && echo "fault isolation: every case lost only its own figures"
exit $((failures > 0))
