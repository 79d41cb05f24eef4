#!/bin/bash
# The change finder's figures on this machine, printed: its false alarms and
# power on series made with the noise of real runs (bench-change-study), the
# nights a nightly --changes --fail-on-slower 3 takes to go red on a step
# and how often it does on steady series, with the finder alone and with
# the suspicion on the newest runs (log-normal noise of 2 % and 5 %, and
# this machine's), and
# a real history of this build's runs followed by a deliberately slower
# build's, in which --changes must find the step at the right run.
#
# bench/studies/changes_figures.sh BUILD [SLOW_BENCH] [WORK]
#   BUILD the build folder (zarelloop-bench, bench/bench-change-study);
#   SLOW_BENCH a zarelloop-bench built slower on purpose (a scratch copy with
#   a busy loop in its frame, never committed); without it, the real history
#   is left out. Runs take a few minutes; nothing here is a test.
set -eu
build=$(cd "$1" && pwd) slow=${2:-} work=${3:-$(mktemp -d)}
bench=$build/zarelloop-bench study=$build/bench/bench-change-study
runs=${RUNS:-20} frames=${FRAMES:-60} rounds=${ROUNDS:-2}
# COUNT_WORK=1: the real history's runs count their work too (valgrind), so
# the finder leads with the instructions per frame, which a loaded machine
# does not move; SIZE sets their window.
extra=(${COUNT_WORK:+--count-work} ${SIZE:+--size "$SIZE"})
cd "$build"

# The noise: the median frame time of separate runs of one configuration.
: >"$work/medians.txt"
for i in $(seq "$runs"); do
    "$bench" --only default --frames "$frames" --repeat "$rounds" --json "$work/run.json" >/dev/null
    sed -n 's/.*"median_ms":\([0-9.]*\).*/\1/p' "$work/run.json" >>"$work/medians.txt"
done
echo "== the finder on made-up series with the noise of $runs real runs ($frames frames, $rounds rounds)"
"$study" --medians "$work/medians.txt"

[ -n "$slow" ] || exit 0
echo "== a real history: 15 runs of this build, then 15 of the slower one"
rm -f "$work/real.db"
for i in $(seq 15); do
    "$bench" --only default --frames "$frames" --repeat "$rounds" "${extra[@]}" --history "$work/real.db" \
        --label "this-$i" >/dev/null
done
for i in $(seq 15); do
    "$slow" --only default --frames "$frames" --repeat "$rounds" "${extra[@]}" --history "$work/real.db" \
        --label "slow-$i" >/dev/null
done
"$bench" --changes --history "$work/real.db" --fail-on-slower 3 && status=0 || status=$?
echo "exit status $status"
