#!/bin/bash
# The run history on a private PostgreSQL server, end to end, a paired run's
# verdicts and the upgrade of every earlier schema among the rest. The test makes
# its own server (Debian's binaries, initdb into a scratch folder, a Unix
# socket in that folder and no TCP port), and stops it at the end. Root may
# not run the server, so under root it runs as the postgres user.
#
# history_server_test.sh BENCH WRITER PAGE_CHECK BROWSER OUTPUT
# Exit status 77 (skipped) where no server binaries are installed.
set -u
# zarelloop_wait_until, and the EXIT trap the server's end is registered with.
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/common.sh"
bench=$1 writer=$2 check=$3 browser=$4 output=$5

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$pg_bin" ] || [ ! -x "$pg_bin/initdb" ]; then
    echo "no PostgreSQL server binaries under /usr/lib/postgresql: skipped"
    exit 77
fi
as_server=()
if [ "$(id -u)" = 0 ]; then
    id postgres >/dev/null 2>&1 || { echo "no postgres user to run the server as: skipped"; exit 77; }
    as_server=(runuser -u postgres --)
fi

rm -rf "$output"
mkdir -p "$output"
# The server's folder: short (a socket path has a length limit) and its own.
scratch=$(mktemp -d /tmp/zarelloop-history.XXXXXX)
chmod 755 "$scratch"
[ ${#as_server[@]} -gt 0 ] && chown postgres: "$scratch"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
stop_server() {
    "${as_server[@]}" "$pg_bin/pg_ctl" stop -D "$scratch/data" -m immediate >/dev/null 2>&1
    rm -rf "$scratch"
}
zarelloop_on_exit stop_server

"${as_server[@]}" "$pg_bin/initdb" -D "$scratch/data" -U zarelloop --auth=trust --no-sync -E UTF8 \
    >"$output/initdb.log" 2>&1 || { cat "$output/initdb.log"; exit 1; }
# A role that must give a password, for the authentication case.
{
    echo "local all secret scram-sha-256"
    echo "local all all trust"
} >"$scratch/data/pg_hba.conf"
"${as_server[@]}" "$pg_bin/pg_ctl" start -D "$scratch/data" -w -t 30 -l "$scratch/server.log" \
    -o "-c listen_addresses='' -k $scratch -c fsync=off -c max_connections=30" >/dev/null ||
    { cat "$scratch/server.log"; exit 1; }

psql() { "$pg_bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$scratch" -U zarelloop "$@"; }
uri() { echo "postgresql://${2:-zarelloop}@/$1?host=$scratch"; }
for db in fleet page steps other newer; do psql -d postgres -c "CREATE DATABASE $db" || exit 1; done
psql -d postgres -c "CREATE ROLE secret LOGIN PASSWORD 'right'" || exit 1
psql -d other -c "CREATE TABLE invoices (id integer)" || exit 1
psql -d newer -c "CREATE TABLE zarelloop_schema (version integer); INSERT INTO zarelloop_schema VALUES (99)" || exit 1

# Each connection error: one line on stderr and status 2, before any frame
# (no display is needed to get there).
errors=(
    "cannot connect|postgresql://zarelloop@/fleet?host=$scratch/none"
    "no such database|$(uri missing)"
    "authentication|postgresql://secret:wrong@/fleet?host=$scratch"
    "newer schema|$(uri newer)"
    "foreign database|$(uri other)"
)
for case in "${errors[@]}"; do
    what=${case%%|*} location=${case#*|}
    DISPLAY= "$bench" --only default --history "$location" >"$output/out.txt" 2>"$output/err.txt"
    status=$?
    lines=$(wc -l <"$output/err.txt")
    [ "$status" = 2 ] || fail "$what: status $status, not 2: $(cat "$output/err.txt")"
    [ "$lines" = 1 ] || fail "$what: $lines lines on stderr, not 1: $(cat "$output/err.txt")"
    grep -q wrong "$output/err.txt" && fail "$what: the message shows the password"
    echo "$what: $(cat "$output/err.txt")"
done

# A refusal that trying again cannot change (no such database, a wrong
# password, no such role) is not tried again; a server that cannot be
# reached is.
refusals=(
    "no such database|$(uri missing)"
    "authentication|postgresql://secret:wrong@/fleet?host=$scratch"
    "no such role|$(uri fleet nobody)"
)
for case in "${refusals[@]}"; do
    what=${case%%|*} location=${case#*|}
    "$writer" --history "$location" --machine refused --runs 1 --retry-waits 100,100 >/dev/null 2>"$output/err.txt" &&
        fail "$what: the writer got in"
    grep -q "trying again\|tried" "$output/err.txt" && fail "$what: tried again: $(cat "$output/err.txt")"
done
"$writer" --history "postgresql://zarelloop@/fleet?host=$scratch/none" --machine refused --runs 1 --retry-waits 100,100 \
    >/dev/null 2>"$output/err.txt"
grep -q "tried 3 times" "$output/err.txt" || fail "a server that cannot be reached was not tried again: $(cat "$output/err.txt")"

# Twenty writers at once into a database none of them has seen, and into an
# SQLite file none of them has seen: every run there once, none torn. Each
# writer that finds no history waits a second before it makes one, so that
# all of them find it missing.
writers_at_once() {
    local location=$1 w pids=()
    for w in $(seq 0 19); do
        ZARELLOOP_HISTORY_FAULT=slow-create "$writer" --history "$location" --machine "rig-$w" \
            --runs $((w % 3 + 1)) --rows 4 >"$output/writer-$w.txt" 2>&1 &
        pids+=($!)
    done
    for w in $(seq 0 19); do
        wait "${pids[$w]}" || fail "writer $w into $location: $(cat "$output/writer-$w.txt")"
    done
}
fleet=$(uri fleet)
fleet_counts="runs 39 rows 156 machines 20 torn 0"
writers_at_once "$fleet"
counts=$("$writer" --history "$fleet" --read --rows 4)
echo "twenty writers at once on the server: $counts"
[ "$counts" = "$fleet_counts" ] || fail "twenty writers on the server: $counts"
writers_at_once "$output/writers.db"
counts=$("$writer" --history "$output/writers.db" --read --rows 4)
echo "twenty writers at once into SQLite: $counts"
[ "$counts" = "$fleet_counts" ] || fail "twenty writers into SQLite: $counts"

# A run broken off after its first row by a failing statement: no row of it
# remains. Broken off by the server ending the connection: tried again, and
# there once.
ZARELLOOP_HISTORY_FAULT=error "$writer" --history "$fleet" --machine broken --runs 1 --rows 4 \
    >"$output/fault.txt" 2>&1 && fail "a run broken off by a failing statement was reported written"
counts=$("$writer" --history "$fleet" --read --rows 4)
[ "$counts" = "$fleet_counts" ] || fail "after a failing statement: $counts"
echo "broken off by a failing statement: $(cat "$output/fault.txt")"
ZARELLOOP_HISTORY_FAULT=disconnect "$writer" --history "$fleet" --machine cut --runs 1 --rows 4 \
    >"$output/fault.txt" 2>&1 || fail "a run whose connection was ended was not tried again: $(cat "$output/fault.txt")"
grep -q "trying again in 0.5 s" "$output/fault.txt" || fail "the try again is not told: $(cat "$output/fault.txt")"
fleet_counts="runs 40 rows 160 machines 21 torn 0"
counts=$("$writer" --history "$fleet" --read --rows 4)
[ "$counts" = "$fleet_counts" ] || fail "after an ended connection: $counts"
echo "broken off by the server: $(head -n 1 "$output/fault.txt")"

# A server that stays away, and a statement that waits on another
# session's lock past its timeout (set in the URI): tried again, then given
# up with the reason.
"$writer" --history "postgresql://zarelloop@/fleet?host=$scratch/none" --machine away --runs 1 --retry-waits 50,50 \
    >"$output/away.txt" 2>&1 && fail "a run for a server that is away was reported written"
grep -q "cannot connect.*(tried 3 times)" "$output/away.txt" || fail "a server away: $(cat "$output/away.txt")"
echo "a server away: $(tail -n 1 "$output/away.txt")"
# The lock is held until the writer has given up, however slowly a busy
# machine runs it, and then let go by cancelling its holder.
psql -d fleet -c "BEGIN; LOCK TABLE runs IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(600); COMMIT" >/dev/null 2>&1 &
holder=$!
lock_held() {
    [ "$(psql -d fleet -tA -c "SELECT count(*) FROM pg_locks WHERE relation = 'runs'::regclass
        AND mode = 'AccessExclusiveLock' AND granted")" = 1 ]
}
zarelloop_wait_until 60 lock_held || fail "a lock held: the lock was never taken"
"$writer" --history "$(uri fleet)&options=-c%20statement_timeout%3D1s" --machine waits --runs 1 --retry-waits 50 \
    >"$output/waits.txt" 2>&1 && fail "a run that waited on a lock past its timeout was reported written"
grep -q "statement timeout.*(tried 2 times)" "$output/waits.txt" || fail "a lock held: $(cat "$output/waits.txt")"
echo "a lock held: $(tail -n 1 "$output/waits.txt")"
psql -d fleet -tA -c "SELECT pg_cancel_backend(pid) FROM pg_stat_activity
    WHERE query LIKE '%pg_sleep(600)%' AND pid <> pg_backend_pid()" >/dev/null
wait "$holder"
counts=$("$writer" --history "$fleet" --read --rows 4)
[ "$counts" = "$fleet_counts" ] || fail "after the server was away and a lock held: $counts"

# How long one write takes, on the server and in SQLite.
"$writer" --history "$fleet" --machine timing --runs 20 --rows 4
"$writer" --history "$output/timing.db" --machine timing --runs 20 --rows 4

# The page of two machines: made-up runs of rig-a, then a measured run of
# rig-b with the page and the JUnit report.
page=$(uri page)
"$writer" --history "$page" --machine rig-a --runs 3 --rows 2 >/dev/null || fail "the runs of rig-a"
"$bench" --validate --only default,wireframe --repeat 1 --machine rig-b --history "$page" \
    --report "$output/page" --junit "$output/junit.xml" >"$output/run.txt" 2>&1
status=$?
[ "$status" = 0 ] || fail "the run of rig-b: status $status: $(cat "$output/run.txt")"
grep -q 'sortable machines' "$output/page/index.html" || fail "the page has no table of the machines' latest runs"
"$check" --browser "$browser" --page "$output/page/index.html" --profile "$output/browser" \
    --screenshot "$output/page.png" --pictures 6 --plots 6 || fail "the page of two machines in the browser"

# A history on the server with changes: rig-a's two configurations 12 %
# slower from its 16th night on, then a run of this program as rig-a: the
# page marks each change on the plot of the medians at the run it names
# (build-15).
steps=$(uri steps)
"$writer" --history "$steps" --machine rig-a --runs 30 --rows 2 --level 3 --step-at 15 --step 0.12 --daily \
    >/dev/null || fail "the nights of rig-a"
"$bench" --only default --repeat 1 --frames 20 --label this-build --history "$steps" --machine rig-a \
    --report "$output/steps" \
    >"$output/steps.txt" 2>&1 || fail "the run into a history with changes: $(cat "$output/steps.txt")"
"$check" --browser "$browser" --page "$output/steps/index.html" --profile "$output/browser" \
    --screenshot "$output/steps.png" --plots 4 --changes 2 || fail "the page of a history with changes in the browser"

# The JUnit report as CI systems read it: testsuites, a testsuite with
# tests and failures counts, a testcase per configuration with its figures.
python3 - "$output/junit.xml" <<'PY' || fail "the JUnit report"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "testsuites", root.tag
suites = root.findall("testsuite")
assert len(suites) == 1, len(suites)
cases = suites[0].findall("testcase")
assert [c.get("name") for c in cases] == ["default", "wireframe"], [c.get("name") for c in cases]
assert suites[0].get("tests") == "2" and suites[0].get("failures") == "0", suites[0].attrib
for c in cases:
    assert c.get("classname"), c.attrib
    assert c.find("failure") is None, c.get("name")
    assert "median" in c.find("system-out").text, c.get("name")
print("JUnit report: %d cases" % len(cases))
PY

# The connection ended while the run was written after measuring: tried
# again and there once; the figures in the terminal, the JSON and the page.
before=$(psql -d page -tA -c "SELECT count(*) FROM runs")
ZARELLOOP_HISTORY_FAULT=disconnect "$bench" --only default,wireframe --repeat 1 --frames 20 --machine rig-b \
    --history "$page" --report "$output/lost" --json "$output/lost.json" >"$output/lost.txt" 2>&1
status=$?
[ "$status" = 0 ] || fail "an ended connection: status $status, not 0: $(cat "$output/lost.txt")"
grep -q "trying again" "$output/lost.txt" || fail "an ended connection is not told"
grep -q "^default" "$output/lost.txt" || fail "an ended connection: the terminal lost the figures"
[ "$(wc -l <"$output/lost.json")" = 2 ] || fail "an ended connection: the JSON lost the figures"
[ -f "$output/lost/index.html" ] || fail "an ended connection: no page"
after=$(psql -d page -tA -c "SELECT count(*) FROM runs")
[ "$after" = $((before + 1)) ] || fail "an ended connection: $before runs, then $after"
grep "history" "$output/lost.txt"

# --import: the run above is on the server already, so its JSON adds
# nothing; into another history it lands once.
"$bench" --history "$page" --import "$output/lost.json" >"$output/import.txt" 2>&1 ||
    fail "importing a run there already: status $?: $(cat "$output/import.txt")"
grep -q "is already in the history .*; nothing added$" "$output/import.txt" ||
    fail "importing a run there already: $(cat "$output/import.txt")"
[ "$(psql -d page -tA -c "SELECT count(*) FROM runs")" = "$after" ] || fail "importing a run there already added it"
psql -d postgres -c "CREATE DATABASE imported" >/dev/null || exit 1
for try in first second; do
    "$bench" --history "$(uri imported)" --import "$output/lost.json" >"$output/import_$try.txt" 2>&1 ||
        fail "the $try import: status $?: $(cat "$output/import_$try.txt")"
done
grep -q "^run 1 added to the history" "$output/import_first.txt" || fail "the first import: $(cat "$output/import_first.txt")"
grep -q "(run 1); nothing added$" "$output/import_second.txt" || fail "the second import: $(cat "$output/import_second.txt")"
imported=$(psql -d imported -tA -c "SELECT count(*), count(DISTINCT r.id), min(r.machine) FROM runs r JOIN results s ON s.run_id = r.id")
[ "$imported" = "2|1|rig-b" ] || fail "the imported run's rows: $imported"

# The connection cut right after the run's COMMIT is sent, by a proxy on a
# loopback port that forwards to the server's socket and drops the first
# connection that sends COMMIT after an insert into runs (the server commits
# it; the answer never arrives): the run looks itself up by its id and is
# on the server once, and the user is told so.
cat >"$output/cut_proxy.py" <<'PY'
import os, select, socket, sys
server_socket, port_file = sys.argv[1], sys.argv[2]
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(8)
with open(port_file + ".new", "w") as f:
    f.write(str(listener.getsockname()[1]))
os.rename(port_file + ".new", port_file)
cut = False
pairs = {}
while True:
    ready, _, _ = select.select([listener] + list(pairs), [], [])
    for s in ready:
        if s is listener:
            client, _ = listener.accept()
            upstream = socket.socket(socket.AF_UNIX)
            upstream.connect(server_socket)
            pairs[client] = [upstream, True, False]
            pairs[upstream] = [client, False, False]
            continue
        if s not in pairs:
            continue
        other, from_client, inserted = pairs[s]
        data = s.recv(65536)
        if not data:
            for end in (s, other):
                pairs.pop(end, None)
                end.close()
            continue
        other.sendall(data)
        if from_client:
            inserted = inserted or b"INSERT INTO runs" in data
            pairs[s][2] = inserted
            if not cut and inserted and b"Q\x00\x00\x00\x0bCOMMIT\x00" in data:
                cut = True
                select.select([], [], [], 0.5)  # the server commits meanwhile
                for end in (s, other):
                    pairs.pop(end, None)
                    end.close()
PY
python3 "$output/cut_proxy.py" "$scratch/.s.PGSQL.5432" "$output/cut_port" &
proxy=$!
zarelloop_wait_until 60 test -s "$output/cut_port" || fail "the cutting proxy did not start"
cut_uri="postgresql://zarelloop@127.0.0.1:$(cat "$output/cut_port")/page?sslmode=disable&gssencmode=disable"
before=$(psql -d page -tA -c "SELECT count(*) FROM runs")
"$bench" --only default --repeat 1 --frames 20 --machine rig-b --history "$cut_uri" >"$output/cut.txt" 2>&1
status=$?
zarelloop_stop_proxy() { kill "$proxy" 2>/dev/null; wait "$proxy" 2>/dev/null; }
zarelloop_stop_proxy
after=$(psql -d page -tA -c "SELECT count(*) FROM runs")
copies=$(psql -d page -tA -c "SELECT count(*) - count(DISTINCT run_id) FROM runs WHERE run_id IS NOT NULL")
[ "$status" = 0 ] || fail "a commit whose answer was lost: status $status: $(cat "$output/cut.txt")"
[ "$after" = $((before + 1)) ] || fail "a commit whose answer was lost: $before runs, then $after"
[ "$copies" = 0 ] || fail "a commit whose answer was lost: $copies runs twice"
grep -q "as the run was committed" "$output/cut.txt" || fail "a commit whose answer was lost is not told"
grep -q "the run had landed: it is on the server once" "$output/cut.txt" ||
    fail "where the run is after a lost commit is not told: $(cat "$output/cut.txt")"
grep "history\|landed" "$output/cut.txt"

# The server stopped while the run measures and started again: the run waits
# for it and lands once.
server_ctl() { "${as_server[@]}" "$pg_bin/pg_ctl" "$@" -D "$scratch/data" >/dev/null 2>&1; }
restart_options="-c listen_addresses='' -k $scratch -c fsync=off -c max_connections=30"
before=$(psql -d page -tA -c "SELECT count(*) FROM runs")
"$bench" --only default,wireframe --repeat 1 --frames 600 --machine rig-b --history "$page" \
    --json "$output/restart.json" >"$output/restart.txt" 2>&1 &
run_pid=$!
zarelloop_wait_until 120 grep -q "^default" "$output/restart.txt" ||
    fail "a server restarted: the run measured nothing: $(cat "$output/restart.txt")"
server_ctl stop -m immediate
# The server stays away a while, the case itself: the run has to find it
# gone and wait for it. Nothing is checked at the end of this time.
sleep 2
server_ctl start -w -t 30 -l "$scratch/server.log" -o "$restart_options"
wait "$run_pid"
status=$?
after=$(psql -d page -tA -c "SELECT count(*) FROM runs")
[ "$status" = 0 ] || fail "a server restarted: status $status: $(cat "$output/restart.txt")"
[ "$after" = $((before + 1)) ] || fail "a server restarted: $before runs, then $after"
grep "history" "$output/restart.txt"

# A paired run recorded on the server: its verdict in the table of paired
# verdicts, its run with the machine, and its page with the history's plots
# and the latest paired run of each machine.
"$bench" --only default --pairs 2 --max-pairs 2 --against-env ZARELLOOP_PAIR_TEST=1 --machine rig-b \
    --history "$page" --report "$output/paired" >"$output/paired.txt" 2>&1
status=$?
[ "$status" = 0 ] || fail "the paired run: status $status: $(cat "$output/paired.txt")"
recorded=$(psql -d page -tA -c "SELECT runs.machine, configuration, measure, pairs, dropped, picture_differs,
    baseline LIKE '%zarelloop-bench ZARELLOOP_PAIR_TEST=1', verdict IN ('same', 'faster', 'slower', 'inconclusive')
    FROM paired JOIN runs ON runs.id = paired.run_id")
echo "the paired run recorded: $recorded"
[ "$recorded" = "rig-b|default|cpu|2|0|f|t|t" ] || fail "the paired run's verdict on the server: $recorded"
grep -q 'The latest paired run of every machine' "$output/paired/index.html" ||
    fail "the paired run's page lacks the latest paired verdicts"
"$check" --browser "$browser" --page "$output/paired/index.html" --profile "$output/browser" \
    --screenshot "$output/paired.png" --pictures 0 --plots 2 --pair-dots 2 || fail "the paired run's page in the browser"

# --changes reads the server's history: it measures nothing, so no display.
env -u DISPLAY "$bench" --changes --history "$page" >"$output/changes.txt" 2>&1 ||
    fail "--changes on the server: $(cat "$output/changes.txt")"
grep -q '^changes in the history' "$output/changes.txt" || fail "--changes on the server: $(cat "$output/changes.txt")"

# Every earlier history a server can hold is upgraded in place, keeps its run
# and ends with the columns of a history this program makes new (page).
# The server came with version 2, so no server history of version 1 exists;
# version 2 was written first without the platform columns, then with them.
# A history the previous program made at version 3 has those columns too;
# one of version 4 gains the indexes of the newest runs.
older_runs="INSERT INTO runs (time, command_line, machine) VALUES ('2025-12-01T10:00:00Z', 'zarelloop-bench', 'rig-a');"
older_results="INSERT INTO results (run_id, time, renderer, gl_version, driver, configuration, width, height,
    frames, median_ms, worst_ms, fps, score) VALUES (1, '2025-12-01T10:00:00Z', 'llvmpipe', '4.5', 'llvmpipe',
    'default', 320, 200, 300, 3.0, 9.0, 333.3, 3333);"
older_tables="CREATE TABLE zarelloop_schema (version INTEGER NOT NULL);
    CREATE TABLE runs (id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, time TEXT NOT NULL,
        command_line TEXT NOT NULL, machine TEXT NOT NULL DEFAULT '');
    CREATE TABLE results (run_id BIGINT NOT NULL REFERENCES runs(id), time TEXT NOT NULL, renderer TEXT NOT NULL,
        gl_version TEXT NOT NULL, driver TEXT NOT NULL, configuration TEXT NOT NULL, width INTEGER NOT NULL,
        height INTEGER NOT NULL, frames INTEGER NOT NULL, median_ms DOUBLE PRECISION NOT NULL,
        p95_ms DOUBLE PRECISION, p99_ms DOUBLE PRECISION, worst_ms DOUBLE PRECISION NOT NULL,
        median_low_ms DOUBLE PRECISION, median_high_ms DOUBLE PRECISION, cpu_ms DOUBLE PRECISION,
        gpu_ms DOUBLE PRECISION, fps DOUBLE PRECISION NOT NULL, score INTEGER NOT NULL, validation TEXT"
older_key="PRIMARY KEY (run_id, driver, configuration));"
older_paired="CREATE TABLE IF NOT EXISTS paired (run_id BIGINT NOT NULL REFERENCES runs(id),
    configuration TEXT NOT NULL, renderer TEXT NOT NULL, baseline TEXT NOT NULL, measure TEXT NOT NULL,
    change DOUBLE PRECISION, change_low DOUBLE PRECISION, change_high DOUBLE PRECISION, pairs INTEGER NOT NULL,
    dropped INTEGER NOT NULL, verdict TEXT NOT NULL, picture_differs BOOLEAN NOT NULL,
    PRIMARY KEY (run_id, configuration));"
# Version 4: the runs' setting and id, without the indexes of the newest runs.
older4_tables="CREATE TABLE zarelloop_schema (version INTEGER NOT NULL);
    CREATE TABLE runs (id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, time TEXT NOT NULL,
        command_line TEXT NOT NULL, machine TEXT NOT NULL DEFAULT '', run_id TEXT, label TEXT, cpu_model TEXT,
        cpu_cores INTEGER, kernel TEXT, program_version TEXT);
    CREATE UNIQUE INDEX runs_run_id ON runs (run_id) WHERE run_id IS NOT NULL;
    CREATE TABLE results${older_tables#*CREATE TABLE results}"
olders=(
    "older2bare|2|$older_tables, $older_key"
    "older2|2|$older_tables, platform TEXT, device TEXT, frame_end TEXT, accumulation TEXT, $older_key"
    "older3|3|$older_tables, platform TEXT, device TEXT, frame_end TEXT, accumulation TEXT,
        instructions_per_frame DOUBLE PRECISION, $older_key $older_paired"
    "older4|4|$older4_tables, platform TEXT, device TEXT, frame_end TEXT, accumulation TEXT,
        instructions_per_frame DOUBLE PRECISION, $older_key $older_paired"
)
columns() {
    psql -d "$1" -tA -c "SELECT table_name, column_name, data_type, is_nullable, column_default, is_identity
        FROM information_schema.columns WHERE table_schema = current_schema() ORDER BY table_name, ordinal_position"
}
# The indexes beside the primary keys: one run to a run id.
indexes() {
    psql -d "$1" -tA -c "SELECT tablename, indexname, indexdef FROM pg_indexes
        WHERE schemaname = current_schema() AND indexname NOT LIKE '%_pkey' ORDER BY tablename, indexname"
}
expected=$(columns page)
expected_indexes=$(indexes page)
[ -n "$expected_indexes" ] || fail "a new history has no index of run ids"
for older in "${olders[@]}"; do
    db=${older%%|*} rest=${older#*|}
    version=${rest%%|*} tables=${rest#*|}
    psql -d postgres -c "CREATE DATABASE $db" || exit 1
    psql -d "$db" -c "$tables INSERT INTO zarelloop_schema VALUES ($version); $older_runs $older_results" ||
        fail "making the history $db"
    "$writer" --history "$(uri "$db")" --machine rig-b --runs 1 --rows 1 >/dev/null || fail "writing to the history $db"
    upgraded=$(psql -d "$db" -tA -c "SELECT (SELECT max(version) FROM zarelloop_schema),
        (SELECT count(*) FROM results), (SELECT string_agg(machine, ',' ORDER BY id) FROM runs),
        (SELECT median_ms FROM results WHERE run_id = 1)")
    echo "the history $db (version $version) upgraded: $upgraded"
    [ "$upgraded" = "5|2|rig-a,rig-b|3" ] || fail "the upgrade of $db: $upgraded"
    [ "$(columns "$db")" = "$expected" ] || fail "the columns of $db after the upgrade: $(diff <(echo "$expected") <(columns "$db"))"
    [ "$(indexes "$db")" = "$expected_indexes" ] || fail "the indexes of $db after the upgrade: $(indexes "$db")"
done

# Two programs of different versions upgrading one history at once: this
# one finds version 3 and waits for the schema lock, which a newer program
# (played by psql) holds while it upgrades to a version this one does not
# know. Given the lock, this one refuses the newer history; it never sets
# the version back.
psql -d postgres -c "CREATE DATABASE racing" || exit 1
older=${olders[2]} && rest=${older#*|}
psql -d racing -c "${rest#*|} INSERT INTO zarelloop_schema VALUES (3); $older_runs $older_results" ||
    fail "making the history racing"
psql -d racing >/dev/null <<'SQL' &
SELECT pg_advisory_lock(7436102501);
DO $$ BEGIN
    FOR i IN 1..1200 LOOP
        EXIT WHEN EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND NOT granted);
        PERFORM pg_sleep(0.05);
    END LOOP;
END $$;
ALTER TABLE runs ADD COLUMN newer_figure TEXT;
UPDATE zarelloop_schema SET version = 99;
SELECT pg_advisory_unlock(7436102501);
SQL
newer_holder=$!
# The writer starts only once the newer program holds the lock, however
# slowly a busy machine starts psql.
schema_lock_held() {
    [ "$(psql -d racing -tA -c "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted
        AND objid::bigint = (7436102501 & 4294967295) AND classid::bigint = (7436102501 >> 32)")" = 1 ]
}
zarelloop_wait_until 60 schema_lock_held || fail "the newer program never took the schema lock"
"$writer" --history "$(uri racing)" --machine rig-b --runs 1 --rows 1 >"$output/racing.txt" 2>&1 &&
    fail "a history a newer program upgraded meanwhile took the run"
wait "$newer_holder"
grep -q "has schema version 99, newer than this program's" "$output/racing.txt" ||
    fail "a history upgraded meanwhile by a newer program: $(cat "$output/racing.txt")"
racing=$(psql -d racing -tA -c "SELECT (SELECT max(version) FROM zarelloop_schema), (SELECT count(*) FROM runs)")
echo "a history upgraded meanwhile by a newer program: $racing; $(tail -n 1 "$output/racing.txt")"
[ "$racing" = "99|1" ] || fail "a history upgraded meanwhile by a newer program: version and runs $racing"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "the history server test passed"
