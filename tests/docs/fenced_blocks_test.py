#!/usr/bin/env python3
"""Every fenced block of the documents given is a command that a test runs
as written, or is marked as not run, with the reason.

    fenced_blocks_test.py SOURCE_DIR BUILD_DIR DOCUMENT...

The line before a block's opening fence (blank lines between allowed) is an
HTML comment that says what the block is; a reader of the rendered page
does not see it:

    <!-- run -->              this test runs the block with bash -e, as
                              written, from a scratch copy of the source
                              tree whose build/ is BUILD_DIR (with
                              BUILD_DIR first on PATH)
    <!-- run by TEST -->      the test TEST (a CTest name in a CMakeLists.txt)
                              runs it as written; TEST: WHAT names the block
    <!-- not run: REASON -->  a command no test runs, and why
    <!-- output -->           what a command prints, not a command
    <!-- file -->             a file's content, not a command

A block with none fails the test. Prints each block's verdict; exit
status 1 when one fails.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

RULE = """every fenced block of README.md and docs/benchmark.md needs one of these
on the line before its opening fence (blank lines between allowed):
  <!-- run -->              run as written by tests/docs/fenced_blocks_test.py
                            (bash -e, from a scratch copy of the source tree, build/ the build folder)
  <!-- run by TEST -->      run as written by the CTest test TEST (TEST: WHAT to name the block)
  <!-- not run: REASON -->  not run by any test, with the reason
  <!-- output -->           an example of output, not commands
  <!-- file -->             a file's content, not commands"""

MARK = re.compile(r"^<!--\s*(run|run by ([A-Za-z0-9_.-]+)(:.*)?|not run:\s*(\S.*?)|output|file)\s*-->$")


def blocks(path):
    """(line number, marker line or None, text) for each fenced block."""
    lines = open(path, encoding="utf-8").read().split("\n")
    found, i = [], 0
    while i < len(lines):
        fence = re.match(r"^ {0,3}(```+|~~~+)", lines[i])
        if not fence:
            i += 1
            continue
        start = i
        j = start - 1
        while j >= 0 and not lines[j].strip():
            j -= 1
        marker = lines[j].strip() if j >= 0 else None
        i += 1
        body = []
        while i < len(lines) and not lines[i].lstrip(" ").startswith(fence.group(1)):
            body.append(lines[i])
            i += 1
        found.append((start + 1, marker, "\n".join(body)))
        i += 1
    return found


def test_names(source):
    names = set()
    for root, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if not d.startswith("build") and d != ".git"]
        if "CMakeLists.txt" in files:
            text = open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8").read()
            names.update(re.findall(r"add_test\(\s*NAME\s+([A-Za-z0-9_.-]+)", text))
    return names


def scratch_copy(source, build):
    """The source tree's files (those git tracks, or all but build folders)
    in a new folder, with build/ the build folder."""
    target = tempfile.mkdtemp(prefix="zarelloop-doc-blocks-")
    try:
        listed = subprocess.run(["git", "-C", source, "ls-files", "-z"], capture_output=True, check=True).stdout
        files = [f for f in listed.decode().split("\0") if f]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for root, dirs, names in os.walk(source):
            dirs[:] = [d for d in dirs if not d.startswith("build") and d != ".git"]
            files += [os.path.relpath(os.path.join(root, n), source) for n in names]
    for f in files:
        if os.path.isfile(os.path.join(source, f)):
            os.makedirs(os.path.dirname(os.path.join(target, f)), exist_ok=True)
            shutil.copy2(os.path.join(source, f), os.path.join(target, f))
    os.symlink(os.path.abspath(build), os.path.join(target, "build"))
    return target


def main():
    source, build, documents = sys.argv[1], sys.argv[2], sys.argv[3:]
    tests = test_names(source)
    failures = 0
    for document in documents:
        name = os.path.relpath(document, source)
        for line, marker, text in blocks(document):
            where = "%s:%d" % (name, line)
            match = MARK.match(marker or "")
            if not match:
                print("FAIL %s: a fenced block with no marker (the line before it: %r)" % (where, marker))
                failures += 1
                continue
            kind = match.group(1)
            if kind.startswith("run by"):
                test = match.group(2)
                if test in tests:
                    print("ok   %s: run by %s" % (where, test))
                else:
                    print("FAIL %s: marked as run by %s, but no CMakeLists.txt adds a test of that name" % (where, test))
                    failures += 1
            elif kind == "run":
                folder = scratch_copy(source, build)
                environment = dict(os.environ, PATH=os.path.abspath(build) + os.pathsep + os.environ["PATH"])
                try:
                    done = subprocess.run(["bash", "-ec", text], cwd=folder, env=environment, capture_output=True,
                                          text=True, timeout=600)
                    status = done.returncode
                    said = (done.stdout + done.stderr)[-2000:]
                except subprocess.TimeoutExpired:
                    status, said = "a time-out", ""
                shutil.rmtree(folder, ignore_errors=True)
                if status == 0:
                    print("ok   %s: ran" % where)
                else:
                    print("FAIL %s: ran with status %s:\n%s\n%s" % (where, status, text, said))
                    failures += 1
            else:
                print("ok   %s: %s" % (where, marker[4:-3].strip()))
    if failures:
        print("\n%d block(s) failed. The rule:\n%s" % (failures, RULE))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
