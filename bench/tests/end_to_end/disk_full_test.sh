#!/bin/bash
# Outputs that fail part-way, as on a full disk: each run is held to a file
# size limit (ulimit -f) that its output outgrows. The run says so in one
# line, ends with status 1, and leaves the file, the page with its pictures
# or the SQLite history exactly as it was before.
#
# disk_full_test.sh BENCH OUTPUT
set -u
bench=$1 output=$2
rm -rf "$output"
mkdir -p "$output"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# A short run of two configurations on the offscreen surface.
run() { "$bench" --platform egl --only default,wireframe --repeat 1 --frames 40 "$@"; }
# The run under a limit of KIB kibibytes a file; standard output and error go
# through a pipe, which no limit holds.
limited() {
    local kib=$1
    shift
    (ulimit -f "$kib" && exec "$bench" --platform egl --only default,wireframe --repeat 1 --frames 40 "$@") 2>&1 |
        cat >"$output/limited.txt"
    return "${PIPESTATUS[0]}"
}
fingerprint() { (cd "$1" && find . -type f | sort | xargs sha256sum); }

# Each output as an earlier run left it, then a run whose write of it fails.
run --json "$output/run.json" --junit "$output/junit.xml" --report "$output/page" --history "$output/history.db" \
    >"$output/first.txt" 2>&1 || fail "the first run: $(cat "$output/first.txt")"
cases=(
    "JSON lines|1|$output/run.json|--json $output/run.json"
    "JUnit report|0|$output/junit.xml|--junit $output/junit.xml"
    "SQLite history|4|$output/history.db|--history $output/history.db"
    "results page|40|$output/page|--report $output/page"
    "page's pictures|2|$output/page|--report $output/page"
)
for case in "${cases[@]}"; do
    IFS='|' read -r what kib kept arguments <<<"$case"
    before=$(if [ -d "$kept" ]; then fingerprint "$kept"; else sha256sum <"$kept"; fi)
    # shellcheck disable=SC2086
    limited "$kib" $arguments
    status=$?
    after=$(if [ -d "$kept" ]; then fingerprint "$kept"; else sha256sum <"$kept"; fi)
    said=$(grep -c "^zarelloop-bench: cannot write" "$output/limited.txt")
    echo "$what: status $status: $(grep "^zarelloop-bench: cannot write" "$output/limited.txt")"
    [ "$status" = 1 ] || fail "$what: status $status, not 1: $(cat "$output/limited.txt")"
    [ "$said" = 1 ] || fail "$what: $said lines say it cannot write, not 1: $(cat "$output/limited.txt")"
    [ "$before" = "$after" ] || fail "$what: changed by the failed write"
    leftovers=$(find "$output" -name '*.partial' -o -name '*.XXXXXX' -o -name '.zarelloop-*' -o -name 'run.json.*' \
        -o -name 'junit.xml.*')
    [ -z "$leftovers" ] || fail "$what: left behind: $leftovers"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "the disk-full test passed"
