#!/bin/bash
# --traces end to end, checked by the replayer a driver team's CI runs
# (Debian's piglit): two configurations and the one left out, a few frames
# each, recorded into a folder whose traces.yml holds another device's
# expectations already.
# - The replayer reports every trace as passing on llvmpipe, and the run
#   held each replayed last frame to its reference picture.
# - A checksum changed in the file, and a replay on softpipe (which draws
#   other pixels), fail the replayer's check.
# - The other device's expectations and the file's other keys are kept; a
#   second run under --trace-device adds that device beside them.
# - Without apitrace on PATH, --traces gives one line and status 2 before
#   anything runs.
#
# - The manual's replay recipe (the block marked "run by bench_traces:
#   replay") passes as written on the traces recorded here.
#
# traces_test.sh BENCH REPLAYER OUTPUT MANUAL
set -u
bench=$1 replayer=$2 output=$3 manual=$4
rm -rf "$output"
mkdir -p "$output"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The replayer as a CI runs it: the system's python3, piglit's framework,
# and waffle on surfaceless EGL (its default, gbm, needs a DRM device).
# replay FILE DEVICE LOG [VARIABLE=VALUE...]
replay() {
    local file=$1 device=$2 log=$3
    shift 3
    (cd "$output" && env "$@" WAFFLE_PLATFORM=surfaceless_egl PIGLIT_SOURCE_DIR="$(dirname "$(dirname "$replayer")")" \
        /usr/bin/python3 "$replayer" compare yaml --yaml-file "$file" --db-path "$output/traces" \
        --device-name "$device" --output "$output/results" >"$log" 2>&1)
}

# Without apitrace: one line, status 2, and not even the folder made.
PATH=/nonexistent "$bench" --platform egl --only default --repeat 1 --traces "$output/none" >"$output/none.txt" 2>&1
status=$?
[ "$status" = 2 ] || fail "without apitrace on PATH: status $status, not 2"
[ "$(wc -l <"$output/none.txt")" = 1 ] || fail "without apitrace on PATH, not one line: $(cat "$output/none.txt")"
grep -q "install the Debian package apitrace" "$output/none.txt" || fail "the line names no package: $(cat "$output/none.txt")"
[ ! -e "$output/none" ] || fail "without apitrace the folder $output/none was made"

# A traces file that is there already, with another device and another trace.
mkdir -p "$output/traces"
cat >"$output/traces/traces.yml" <<'EOF'
# Made by hand.
traces-db:
  download-url: "https://example.org/traces/"
traces:
  - path: other.trace
    expectations:
      - device: gl-other-gpu
        checksum: 00000000000000000000000000000001
  - path: default.trace
    expectations:
      - device: gl-other-gpu
        checksum: 00000000000000000000000000000002
EOF

env -u DISPLAY "$bench" --platform egl --only default,wireframe,antialias --repeat 1 --traces "$output/traces" \
    >"$output/record.txt" 2>&1
status=$?
[ "$status" = 0 ] || fail "the recording run ended with $status: $(tail -5 "$output/record.txt")"
yml="$output/traces/traces.yml"
for name in default wireframe; do
    [ -s "$output/traces/$name.trace" ] || fail "no trace $name.trace"
    grep -q "^$name.trace: .*picture pass" "$output/record.txt" ||
        fail "the replayed last frame of $name is not reported to match its reference: $(grep "^$name.trace" "$output/record.txt")"
done
[ ! -e "$output/traces/antialias.trace" ] || fail "antialias was traced, though it cannot be faithfully"
grep -q "^# Left out: antialias: " "$yml" || fail "traces.yml does not say why antialias is left out"
grep -q "^# The load figures" "$yml" || fail "traces.yml does not say the load figures are not traced"
device=$(grep -o 'device: gl-[a-z0-9]*-llvmpipe' "$yml" | head -1 | cut -d' ' -f2)
[ -n "$device" ] || fail "no llvmpipe device in traces.yml: $(cat "$yml")"
echo "device: $device"

# What was there stays.
grep -q 'download-url: "https://example.org/traces/"' "$yml" || fail "the traces-db key was not kept"
grep -q "path: other.trace" "$yml" || fail "the other trace was not kept"
[ "$(grep -c "device: gl-other-gpu" "$yml")" = 2 ] || fail "the other device's two expectations were not kept"
grep -q "checksum: 00000000000000000000000000000002" "$yml" || fail "the other device's checksum was not kept"

# The replayer: both traces pass on llvmpipe.
replay "$yml" "$device" "$output/replay.txt"
status=$?
[ "$status" = 0 ] || fail "the replayer ended with $status on llvmpipe: $(tail -20 "$output/replay.txt")"
[ "$(grep -c "Images match for" "$output/replay.txt")" = 2 ] ||
    fail "the replayer did not match both traces: $(grep -A1 "check_image" "$output/replay.txt")"

# The manual's replay recipe, as written, from the folder that holds traces/.
recipe=$(awk '$0 == "<!-- run by bench_traces: replay -->" { armed = 1; next }
    armed && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$manual")
if [ -z "$recipe" ]; then
    fail "no block marked 'run by bench_traces: replay' in $manual"
elif ! grep -q -- "--device-name $device " <<<"$recipe"; then
    fail "the manual's recipe names another device than this machine's $device: $recipe"
else
    (cd "$output" && rm -rf results && bash -ec "$recipe") >"$output/recipe.txt" 2>&1
    status=$?
    [ "$status" = 0 ] || fail "the manual's replay recipe ended with $status: $(tail -20 "$output/recipe.txt")"
    [ "$(grep -c "Images match for" "$output/recipe.txt")" = 2 ] ||
        fail "the manual's replay recipe did not match both traces: $(tail -20 "$output/recipe.txt")"
fi

# A changed checksum fails the replayer's check.
sed "0,/device: $device/{n;s/checksum: [0-9a-f]*/checksum: 0123456789abcdef0123456789abcdef/}" "$yml" >"$output/changed.yml"
cmp -s "$yml" "$output/changed.yml" && fail "the test could not change a checksum"
replay "$output/changed.yml" "$device" "$output/changed.txt"
status=$?
[ "$status" != 0 ] || fail "the replayer passed a changed checksum"
grep -q "Images differ for" "$output/changed.txt" || fail "the replayer did not report the changed checksum"

# Softpipe draws the frames otherwise: llvmpipe's expectations fail there.
replay "$yml" "$device" "$output/softpipe.txt" GALLIUM_DRIVER=softpipe
status=$?
[ "$status" != 0 ] || fail "the replayer passed llvmpipe's checksums on softpipe"
grep -q "Images differ for" "$output/softpipe.txt" || fail "the replayer did not report softpipe's pictures"

# --trace-device names the expectations; the earlier ones stay beside them.
env -u DISPLAY "$bench" --platform egl --only default --repeat 1 --frames 30 --traces "$output/traces" \
    --trace-device gl-test-device >"$output/named.txt" 2>&1
status=$?
[ "$status" = 0 ] || fail "the run under --trace-device ended with $status: $(tail -5 "$output/named.txt")"
grep -q "device: gl-test-device" "$yml" || fail "no expectation for gl-test-device"
grep -q "device: $device" "$yml" || fail "the run under --trace-device dropped $device"
[ "$(grep -c "device: gl-other-gpu" "$yml")" = 2 ] || fail "the run under --trace-device dropped gl-other-gpu"
replay "$yml" gl-test-device "$output/named-replay.txt"
status=$?
[ "$status" = 0 ] || fail "the replayer ended with $status for gl-test-device: $(tail -20 "$output/named-replay.txt")"
[ "$(grep -c "Images match for" "$output/named-replay.txt")" = 1 ] || fail "gl-test-device's trace did not match"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "the traces test passed"
