#!/usr/bin/env bash
# Interruption of zarelloop-bench: SIGINT, SIGTERM or SIGHUP sent to a real
# run in each of its phases (the rounds, the pairs of a paired run, the
# counts under valgrind). Afterwards no process of the run is left (each run
# carries a marker in its environment, looked for in every process's), its
# private TMPDIR is empty, the exit status is 128 and the signal's number,
# the JSON lines and the JUnit report mark the configurations cut short,
# the history took nothing, and the last line says what was kept. A signal
# before the first figure keeps none and writes nothing; a second Ctrl-C
# ends the run at once; and a benchmark killed outright (SIGKILL) leaves no
# child behind either.
#   interruption_test.sh BENCH WORKDIR   (run from the build directory, with DISPLAY set)
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/common.sh"
bench=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The processes whose environment holds the marker and that have not ended,
# one pid a line. A zombie has ended: a killed child stays <defunct> until
# whoever inherited it reaps it, and on some machines the first process
# does that only a while later.
marked() {
    local pid state
    for pid in $(grep -lsa "ZARELLOOP_INTERRUPTION_TEST=$1" /proc/[0-9]*/environ | tr -dc '0-9\n'); do
        state=$(sed -n 's/.*) \(.\).*/\1/p' "/proc/$pid/stat" 2>/dev/null)
        case $state in
        "" | Z | X) ;;
        *) echo "$pid" ;;
        esac
    done
}

# Status 0 once no process of the case NAME runs: none_left NAME.
none_left() {
    [ -z "$(marked "$1")" ]
}

# Status 0 once the folder is empty: empty_folder DIR.
empty_folder() {
    [ -z "$(ls -A "$1")" ]
}

# Status 0 while the shell condition holds: condition_holds CONDITION.
condition_holds() {
    bash -c "$1"
}

# How long the run's processes may take to end after the run did: a killed
# child dies once the kernel gets round to it, on a busy machine a while.
ending_seconds=30

# ready_before_end PID CONDITION: waits until the shell condition holds;
# status 1 once the process PID has ended, or after a minute (the machine
# may be busy with other tests).
ready_before_end() {
    zarelloop_wait_until 60 zarelloop_answers_or_ended "$1" condition_holds "$2" && kill -0 "$1" 2>/dev/null
}

# run_case NAME SIGNAL READY OPTIONS...: starts the benchmark with the
# options and the case's own TMPDIR, outputs and marker; once the shell
# condition READY holds (it may read $out, $err and $tmp), sends SIGNAL
# (twice for "INT INT"); then checks what every interrupted run must give.
# Leaves the status in $status and the files in $dir for the case's own checks.
run_case() {
    local name=$1 signals=$2 ready=$3
    shift 3
    dir="$work/$name"
    out="$dir/out" err="$dir/err" tmp="$dir/tmp"
    export out err tmp
    mkdir -p "$tmp"
    ZARELLOOP_INTERRUPTION_TEST="$name" TMPDIR="$tmp" "$bench" "$@" --json "$dir/run.json" --junit "$dir/run.xml" \
        --history "$dir/history.db" --report "$dir/page" >"$out" 2>"$err" &
    local benchmark=$!
    if ! ready_before_end "$benchmark" "$ready"; then
        fail "$name: the run never reached the moment to interrupt it"$'\n'"$(cat "$out" "$err")"
    fi
    local signal
    for signal in $signals; do kill -s "$signal" "$benchmark"; done
    wait "$benchmark"
    status=$?
    local expected
    expected=$((128 + $(kill -l "${signals%% *}")))
    [ "$status" -eq "$expected" ] || fail "$name: exit status $status, expected $expected"$'\n'"$(cat "$out" "$err")"
    if ! zarelloop_wait_until "$ending_seconds" none_left "$name"; then
        local left
        left=$(marked "$name")
        fail "$name: processes of the run left: $(ps -o pid,ppid,pgid,stat,args -p "${left//$'\n'/,}")"
    fi
    zarelloop_wait_until "$ending_seconds" empty_folder "$tmp" || fail "$name: left in TMPDIR: $(ls -A "$tmp")"
}

# What an interrupted run that kept figures writes: each cut configuration
# marked in the JSON lines and as an error case in the JUnit report, the
# history untouched and said so, the page marked, one line at the end.
# check_kept NAME SIGNAL-NAME JUNIT-ERROR-PATTERN
check_kept() {
    local name=$1 signal=$2 pattern=$3
    grep -q '"interrupted":true' "$dir/run.json" 2>/dev/null || fail "$name: no JSON line marked interrupted"
    grep -Eq "<error message=\"$pattern\" type=\"interrupted\">" "$dir/run.xml" 2>/dev/null ||
        fail "$name: no JUnit error case '$pattern'"$'\n'"$(cat "$dir/run.xml" 2>/dev/null)"
    grep -q "^the run was interrupted: nothing was added to the history $dir/history.db$" "$out" ||
        fail "$name: the history's line is missing"$'\n'"$(cat "$out")"
    [ ! -e "$dir/history.db" ] || fail "$name: an empty history file was left"
    grep -q "interrupted by $signal: [0-9]* of [0-9]* configurations* measured in full" "$dir/page/index.html" \
        2>/dev/null || fail "$name: the page is not marked interrupted"
    tail -n 1 "$err" | grep -q "^zarelloop-bench: interrupted by $signal: " ||
        fail "$name: the last line does not say what was kept"$'\n'"$(cat "$err")"
}

# The rounds: interrupted once round 1 reaches nofog, default's first round kept.
rounds=(--only default,nofog --frames 100 --repeat 3 --size 64x40 --time-limit 30)
for signal in INT TERM; do
    run_case "rounds-$signal" "$signal" 'grep -q "^nofog (round 1)" "$err"' "${rounds[@]}"
    check_kept "rounds-$signal" "SIG$signal" "interrupted by SIG$signal after 1 of 3 rounds"
    grep -Eq "^default +64x40 +99 .* interrupted by SIG$signal after 1 of 3 rounds$" "$out" ||
        fail "rounds-$signal: the row does not keep round 1's figures"$'\n'"$(cat "$out")"
done

# The pairs: interrupted once the first pair is kept.
pairs=(--only default --pairs 6 --max-pairs 6 --against-env ZARELLOOP_PAIR_TEST=1)
for signal in INT TERM; do
    run_case "pairs-$signal" "$signal" 'grep -q "^default \." "$err"' "${pairs[@]}"
    check_kept "pairs-$signal" "SIG$signal" "interrupted by SIG$signal after [1-5] pairs? kept"
done

# The counts: interrupted while valgrind counts, its folder in TMPDIR.
counts=(--only wireframe --driver softpipe --frames 5 --repeat 1 --size 64x40 --count-work)
for signal in INT TERM; do
    ZARELLOOP_BENCH_COUNT_FRAMES=2,400 run_case "count-$signal" "$signal" \
        'ls "$tmp" | grep -q zarelloop-count && grep -q "^counting" "$err"' "${counts[@]}"
    check_kept "count-$signal" "SIG$signal" "interrupted by SIG$signal before its instruction count.*"
done

# A hang-up before the first window: nothing measured, nothing written.
run_case early-HUP HUP 'grep -q "^Zarelloop benchmark" "$out"' "${rounds[@]}"
grep -q "^zarelloop-bench: interrupted by SIGHUP before any figure was measured: none were kept$" "$err" ||
    fail "early-HUP: no line saying none were kept"$'\n'"$(cat "$out" "$err")"
for file in run.json run.xml page; do
    [ ! -e "$dir/$file" ] || fail "early-HUP: $file written for a run that kept nothing"
done

# A second Ctrl-C while the first is being handled ends the run at once.
run_case double-INT "INT INT" 'grep -q "(round 1)" "$err"' "${rounds[@]}"

# A benchmark killed outright takes its children, each in a group of its
# own, with it.
run_case killed-KILL KILL 'grep -q "(round 1)" "$err"' "${rounds[@]}"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "interruption: every case passed"
