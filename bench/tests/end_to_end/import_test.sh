#!/bin/bash
# --import: a real run's JSON lines added to an SQLite history give the rows
# the run wrote to its own history; a second import adds nothing; a file
# that is not a finished run is refused with status 2.
set -u
bench=$1
out=$2
rm -rf "$out" && mkdir -p "$out" && cd "$out" || exit 1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

"$bench" --platform egl --frames 3 --repeat 1 --only default,flat --json run.json --history direct.db >run.txt 2>&1 ||
    fail "the run ended with $?: $(tail -3 run.txt)"

"$bench" --history imported.db --import run.json >first.txt 2>&1 || fail "the import ended with $?: $(cat first.txt)"
grep -q '^run 1 added to the history imported.db$' first.txt || fail "the import said: $(cat first.txt)"
# Texts and counts equal; figures within the lines' precision (0.0001 ms).
near() { echo "abs(coalesce(d.$1, -1) - coalesce(i.$1, -1)) < 0.0002"; }
same="SELECT count(*) FROM main.runs dr JOIN main.results d ON d.run_id = dr.id
      JOIN imported.runs ir JOIN imported.results i ON i.run_id = ir.id
      WHERE dr.time = ir.time AND dr.machine = ir.machine AND dr.run_id = ir.run_id
        AND dr.command_line = ir.command_line AND dr.label IS ir.label AND dr.cpu_model IS ir.cpu_model
        AND dr.kernel IS ir.kernel AND dr.program_version IS ir.program_version
        AND d.configuration = i.configuration AND d.driver = i.driver AND d.renderer = i.renderer
        AND d.gl_version = i.gl_version AND d.width = i.width AND d.height = i.height AND d.frames = i.frames
        AND d.score = i.score AND d.platform IS i.platform AND d.device IS i.device AND d.frame_end IS i.frame_end
        AND d.validation IS i.validation AND $(near median_ms) AND $(near worst_ms) AND $(near p95_ms)
        AND $(near p99_ms) AND $(near cpu_ms) AND $(near gpu_ms) AND abs(d.fps - i.fps) < 0.01"
direct=$(sqlite3 direct.db 'SELECT count(*) FROM results')
matched=$(sqlite3 direct.db "ATTACH 'imported.db' AS imported; $same")
imported=$(sqlite3 imported.db 'SELECT count(*) FROM results')
[ "$direct" -gt 0 ] 2>/dev/null || fail "the run wrote no rows"
[ "$matched" = "$direct" ] && [ "$imported" = "$direct" ] ||
    fail "of $direct rows $matched were imported alike ($imported imported)"

id=$(head -1 run.json | sed 's/.*"run_id":"\([^"]*\)".*/\1/')
for history in imported.db direct.db; do
    "$bench" --history "$history" --import run.json >again.txt 2>&1 || fail "a second import ended with $?"
    grep -q "^the run $id is already in the history $history (run 1); nothing added\$" again.txt ||
        fail "a second import said: $(cat again.txt)"
    [ "$(sqlite3 "$history" 'SELECT count(*) FROM runs')" = 1 ] || fail "$history holds the run twice"
done

# Refused: an interrupted run, runs mixed, not this program's lines; and
# --import without --history.
sed 's/"interrupted":false/"interrupted":true/' run.json >interrupted.json
{ head -1 run.json; tail -1 run.json | sed "s/$id/00000000-1111-4222-8333-444444444444/"; } >mixed.json
echo '{"hello": 1}' >other.json
for file in interrupted.json mixed.json other.json; do
    "$bench" --history refused.db --import "$file" >refused.txt 2>&1
    status=$?
    [ $status = 2 ] || fail "$file: status $status"
    [ "$(wc -l <refused.txt)" = 1 ] || fail "$file: $(cat refused.txt)"
done
[ ! -e refused.db ] || fail "a refused import made a history"
"$bench" --import run.json >nohistory.txt 2>&1
[ $? = 2 ] && grep -q -- "--import needs --history" nohistory.txt || fail "--import without --history: $(cat nohistory.txt)"

# Imports of one run at once into a history none of them has seen (each
# waits a second before it makes the file, so that all find it missing):
# the run lands once, and every import ends well, one saying it added it.
pids=()
for i in 1 2 3; do
    ZARELLOOP_HISTORY_FAULT=slow-create "$bench" --history together.db --import run.json >together-$i.txt 2>&1 &
    pids+=($!)
done
for i in 1 2 3; do
    wait "${pids[$((i - 1))]}" || fail "import $i of three at once ended with $?: $(cat together-$i.txt)"
done
[ "$(sqlite3 together.db 'SELECT count(*) FROM runs')" = 1 ] || fail "three imports at once: the run is not there once"
[ "$(cat together-*.txt | grep -c '^run 1 added to the history together.db$')" = 1 ] &&
    [ "$(cat together-*.txt | grep -c "^the run $id is already in the history together.db (run 1); nothing added\$")" = 2 ] ||
    fail "three imports at once said: $(cat together-*.txt)"

# The saved lines of an interrupted run are no baseline for --compare.
"$bench" --platform egl --frames 3 --repeat 1 --only default,flat --compare interrupted.json >compare.txt 2>&1
status=$?
[ $status = 2 ] && [ "$(wc -l <compare.txt)" = 1 ] && grep -q "is of a run that was interrupted" compare.txt ||
    fail "--compare with an interrupted run's lines: status $status: $(cat compare.txt)"

[ $failed = 0 ] && echo "1 passed, 0 failed"
exit $failed
