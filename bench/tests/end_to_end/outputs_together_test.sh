#!/bin/bash
# Runs that share their outputs and start together, as a fleet's machines do
# on their first night: four short runs at once write one results page
# folder and one new SQLite history. Every run ends well, every run is in
# the history once, and the folder holds one whole page, every picture it
# shows, and no run's stage.
#
# outputs_together_test.sh BENCH OUTPUT
set -u
bench=$1 output=$2
rm -rf "$output"
mkdir -p "$output"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Each run that finds no history waits a second before it makes one, so
# that all of them find it missing.
pids=()
for r in 1 2 3 4; do
    ZARELLOOP_HISTORY_FAULT=slow-create "$bench" --platform egl --only default,wireframe --repeat 1 --frames 20 \
        --machine "rig-$r" --report "$output/page" --history "$output/history.db" >"$output/run-$r.txt" 2>&1 &
    pids+=($!)
done
for r in 1 2 3 4; do
    wait "${pids[$((r - 1))]}" || fail "run $r: status $?: $(cat "$output/run-$r.txt")"
done

runs=$(sqlite3 "$output/history.db" "SELECT group_concat(machine, ',') FROM (SELECT machine FROM runs ORDER BY machine)")
echo "runs in the history: $runs"
[ "$runs" = "rig-1,rig-2,rig-3,rig-4" ] || fail "the history holds the runs $runs"

[ -f "$output/page/index.html" ] || fail "no page"
shown=$(grep -o 'pictures/[A-Za-z0-9_.-]*\.png' "$output/page/index.html" | sort -u)
[ -n "$shown" ] || fail "the page shows no picture"
for picture in $shown; do
    [ -s "$output/page/$picture" ] || fail "the page shows $picture, which is not there"
done
left=$(find "$output/page" -maxdepth 1 -name '.zarelloop-*')
[ -z "$left" ] || fail "left in the page's folder: $left"
echo "the page's folder: $(cd "$output/page" && find . -type f | sort | tr '\n' ' ')"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "the outputs written together test passed"
