#!/bin/bash
# The history at a fleet's scale, measured and printed: MACHINES machines x
# 10 configurations x 2 runs a day for a year (50 machines: 365,000 rows;
# 500: 3.65 M) made with SQL in an SQLite file and on a private PostgreSQL
# server (Debian's binaries, a Unix socket in a scratch folder, stopped at
# the end), then on each: --changes over every series, a short run that
# writes the results page from the history (beside the same run without
# it), the page's size, and its load in headless Chromium
# (bench-page-check). Each figure is a wall time, the process's own CPU time
# and its peak memory (the resident set's high-water mark). Nothing here is
# a test.
#
# bench/studies/history_scale.sh BUILD [WORK] [MACHINES]   (needs an X display for the runs)
#
# BUILD may be a build of an older tree: the history is made by its own
# bench-history-writer, with that tree's schema. CONFIGS and DAYS in the
# environment change the other two sizes; CHECK names another
# bench-page-check (an older build may lack one).
set -eu
build=$(cd "$1" && pwd) work=${2:-$(mktemp -d)} machines=${3:-${MACHINES:-50}}
bench=$build/zarelloop-bench writer=$build/bench/bench-history-writer check=${CHECK:-$build/bench/bench-page-check}
configs=${CONFIGS:-10} days=${DAYS:-365}
runs_each=$((days * 2))
mkdir -p "$work"
cd "$build"
# "real 2.1 s, CPU 1.9 s user + 0.1 s system, peak 35 MB": the wall time, the
# process's own CPU time (on a machine shared with other work, it says
# more) and its peak resident memory, from GNU time.
seconds() {
    /usr/bin/time -f 'real %e s, CPU %U s user + %S s system, peak %M KB' -o "$work/time.txt" "$@" \
        >/dev/null 2>&1 || true
    awk '/^real/ { kb = $(NF - 1); $(NF - 1) = sprintf("%.0f", kb / 1024); sub(/KB$/, "MB"); print; next }
         { printf "(%s) ", $0 }' "$work/time.txt"
}

# Machine m's run r; configuration c's median is a level of its own times
# noise of +-2 %, five machines' first configuration 10 % slower from their
# 50th newest run on (within the newest runs the finder looks at).
echo "== SQLite: $machines machines x $configs configurations x $runs_each runs"
db=$work/fleet.db
rm -f "$db" "$db-journal"
"$writer" --history "$db" --runs 1 --rows 1 >/dev/null
sqlite3 "$db" <<SQL
DELETE FROM results; DELETE FROM runs;
CREATE TEMP TABLE ms (m INTEGER); CREATE TEMP TABLE rs (r INTEGER); CREATE TEMP TABLE cs (c INTEGER);
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $machines - 1) INSERT INTO ms SELECT i FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $runs_each - 1) INSERT INTO rs SELECT i FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $configs - 1) INSERT INTO cs SELECT i FROM n;
BEGIN;
INSERT INTO runs (time, command_line, machine, label, program_version)
  SELECT printf('%04d-%02d-%02dT%02d:%02d:00Z', 2025 + (r / 2) / 336, 1 + (r / 2) / 28 % 12, 1 + (r / 2) % 28,
                6 + 12 * (r % 2), m),
         'zarelloop-bench', 'rig-' || m, 'build-' || r, '1.1'
  FROM rs, ms ORDER BY r, m;
-- Each run's machine and run number back from its names: one pass over the runs.
INSERT INTO results (run_id, time, renderer, gl_version, driver, configuration, width, height, frames, median_ms,
                     worst_ms, fps, score, platform)
  SELECT id, time, 'llvmpipe (LLVM 15.0.6, 256 bits)', '4.5 Mesa 22.3.6', 'llvmpipe', 'c' || c, 320, 200,
         1200, (2.0 + c) * (1.0 + (abs(random()) % 4001 - 2000) / 100000.0) *
                 (CASE WHEN c = 0 AND m < 5 AND r >= $runs_each - 50 THEN 1.1 ELSE 1.0 END),
         10.0, 300.0, 3000, 'glx'
  FROM (SELECT id, time, CAST(substr(machine, 5) AS INTEGER) AS m, CAST(substr(label, 7) AS INTEGER) AS r FROM runs), cs
  ORDER BY id, c;
COMMIT;
SQL
echo "rows: $(sqlite3 "$db" 'SELECT count(*) FROM results'), file $(du -h "$db" | cut -f1)"
measure() {  # $1: the history's location, $2: a name
    echo "--changes over every series: $(seconds "$bench" --changes --history "$1")"
    "$bench" --changes --history "$1" | head -n 4
    rm -rf "$work/page-$2"
    echo "a short run of rig-0 with its page from the history: $(seconds "$bench" --only default --frames 5 --repeat 1 --machine rig-0 \
        --report "$work/page-$2" --history "$1")"
    echo "the same run without history or page: $(seconds "$bench" --only default --frames 5 --repeat 1)"
    echo "the page: $(du -k "$work/page-$2/index.html" | cut -f1) KiB; opened and drawn in headless Chromium" \
        "(the browser's start included): $(seconds "$check" --browser "$(command -v chromium)" \
        --page "$work/page-$2/index.html" --profile "$work/browser" --screenshot "$work/page-$2.png")"
}
# What SQLite's whole-file check (PRAGMA quick_check) costs on this file:
# how much of the figures below it is, where the program runs it.
echo "PRAGMA quick_check of the file: $(seconds sqlite3 "$db" 'PRAGMA quick_check')"
measure "$db" sqlite

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pg_bin/initdb" ] || { echo "no PostgreSQL server binaries: the server's figures left out"; exit 0; }
echo "== PostgreSQL: the same rows"
scratch=$(mktemp -d /tmp/zarelloop-scale.XXXXXX)
chmod 755 "$scratch"
as_server=()
if [ "$(id -u)" = 0 ]; then chown postgres: "$scratch"; as_server=(runuser -u postgres --); fi
"${as_server[@]}" "$pg_bin/initdb" -D "$scratch/data" -U zarelloop --auth=trust --no-sync >/dev/null
"${as_server[@]}" "$pg_bin/pg_ctl" start -D "$scratch/data" -w -l "$scratch/log" \
    -o "-c listen_addresses='' -k $scratch -c fsync=off" >/dev/null
trap '"${as_server[@]}" "$pg_bin/pg_ctl" stop -D "$scratch/data" -m immediate >/dev/null; rm -rf "$scratch"' EXIT
psql() { "$pg_bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$scratch" -U zarelloop "$@"; }
psql -d postgres -c "CREATE DATABASE fleet"
uri="postgresql://zarelloop@/fleet?host=$scratch"
"$writer" --history "$uri" --runs 1 --rows 1 >/dev/null
psql -d fleet <<SQL
DELETE FROM results; DELETE FROM runs;
INSERT INTO runs (time, command_line, machine, label, program_version)
  SELECT to_char(timestamp '2025-01-01' + (r / 2) * interval '1 day' + (6 + 12 * (r % 2)) * interval '1 hour'
                 + m * interval '1 minute', 'YYYY-MM-DD"T"HH24:MI:SS"Z"'),
         'zarelloop-bench', 'rig-' || m, 'build-' || r, '1.1'
  FROM generate_series(0, $runs_each - 1) AS r, generate_series(0, $machines - 1) AS m ORDER BY r, m;
INSERT INTO results (run_id, time, renderer, gl_version, driver, configuration, width, height, frames, median_ms,
                     worst_ms, fps, score, platform)
  SELECT runs.id, runs.time, 'llvmpipe (LLVM 15.0.6, 256 bits)', '4.5 Mesa 22.3.6', 'llvmpipe', 'c' || c, 320, 200,
         1200, (2.0 + c) * (1.0 + (random() * 0.04 - 0.02)) *
                 (CASE WHEN c = 0 AND substr(machine, 5)::int < 5 AND substr(label, 7)::int >= $runs_each - 50 THEN 1.1 ELSE 1.0 END),
         10.0, 300.0, 3000, 'glx'
  FROM runs, generate_series(0, $configs - 1) AS c;
ANALYZE;
SQL
echo "rows: $(psql -d fleet -tA -c 'SELECT count(*) FROM results')"
measure "$uri" postgres
