#!/bin/bash
# How reliably the manual's git bisect recipes name the slow commit: runs
# bench/tests/end_to_end/bisect_test.sh RUNS times (default 10) for each
# kind (default time, work and driver, in turn within each run), and prints
# every run's result and time, then per kind the runs, the names found and
# the seconds a run took (minimum, median, maximum).
#
#   bench/studies/bisect_study.sh [RUNS] [KIND...]
#
# Uses the benchmark of build/ (build it first: cmake --build build --target
# zarelloop-bench); draws on EGL's offscreen surfaces.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
runs=${1:-10}
shift || true
kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && kinds=(time work driver)
bench=$root/build/zarelloop-bench
[ -x "$bench" ] || { echo "no $bench: build it first (cmake --build build --target zarelloop-bench)" >&2; exit 2; }
scratch=$(mktemp -d /tmp/zarelloop-bisect-study-XXXXXX)
# Each run's toy histories and the recipe's log stay in $scratch, named at the end.
declare -A found seconds
for kind in "${kinds[@]}"; do found[$kind]=0; seconds[$kind]=""; done
for run in $(seq 1 "$runs"); do
    for kind in "${kinds[@]}"; do
        start=$(date +%s)
        env -u DISPLAY -u WAYLAND_DISPLAY bash "$root/bench/tests/end_to_end/bisect_test.sh" "$bench" \
            "$root/docs/benchmark.md" "$scratch/$run-$kind" "$kind" >"$scratch/$run-$kind.out"
        status=$?
        line=$(head -1 "$scratch/$run-$kind.out")
        took=$(($(date +%s) - start))
        seconds[$kind]="${seconds[$kind]} $took"
        [ "$status" = 0 ] && found[$kind]=$((found[$kind] + 1))
        echo "run $run, $kind: ${line#*: } (load $(cut -d' ' -f1 /proc/loadavg))"
        # Each answer the recipe's runs gave, in order.
        grep -h '^bisect: ' "$scratch/$run-$kind/$kind.log" | cut -c1-150 | sed 's/^/    /'
    done
done
echo
for kind in "${kinds[@]}"; do
    read -r -a times <<<"$(echo ${seconds[$kind]} | tr ' ' '\n' | sort -n | tr '\n' ' ')"
    echo "$kind: $runs runs, the slow commit named in ${found[$kind]}; seconds a run: min ${times[0]}, median ${times[$((${#times[@]} / 2))]}, max ${times[$((${#times[@]} - 1))]}"
done
echo "the runs' logs: $scratch/RUN-KIND/KIND.log"
