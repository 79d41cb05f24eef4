#!/bin/bash
# The rule of fenced_blocks_test.py on a document with a block of each kind
# (rule_fixture.md): a run block that passes and one that fails, blocks with
# no marker or a marker not just before them, a reason left out, a test
# that does not exist, and the marks that pass.
#   fenced_blocks_rule_test.sh SOURCE_DIR BUILD_DIR
set -u
here=$(dirname "${BASH_SOURCE[0]}")
out=$(python3 "$here/fenced_blocks_test.py" "$1" "$2" "$here/rule_fixture.md" 2>&1)
status=$?
fail() { echo "FAIL: $*"; echo "$out"; exit 1; }
[ "$status" = 1 ] || fail "status $status, not 1"
expect() { grep -qF -- "$1" <<<"$out" || fail "no line '$1'"; }
expect "ok   tests/docs/rule_fixture.md:4: ran"
expect "FAIL tests/docs/rule_fixture.md:9: ran with status 1"
expect "FAIL tests/docs/rule_fixture.md:13: a fenced block with no marker"
expect "FAIL tests/docs/rule_fixture.md:20: a fenced block with no marker (the line before it: 'the line after the marker')"
expect "FAIL tests/docs/rule_fixture.md:25: a fenced block with no marker"
expect "FAIL tests/docs/rule_fixture.md:30: marked as run by no_such_test, but no CMakeLists.txt adds a test of that name"
expect "ok   tests/docs/rule_fixture.md:36: run by doc_blocks"
expect "ok   tests/docs/rule_fixture.md:41: output"
expect "ok   tests/docs/rule_fixture.md:46: file"
expect "5 block(s) failed. The rule:"
expect "<!-- not run: REASON -->"
echo "the rule holds: $(grep -c '^ok ' <<<"$out") blocks passed, $(grep -c '^FAIL ' <<<"$out") failed as they should"
