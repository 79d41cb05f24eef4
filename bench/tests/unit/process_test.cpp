#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/program/run/process.h"

namespace {

// Everything written to fd until every writer has closed it.
std::string readAll(int fd) {
    std::string text;
    char chunk[256];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(chunk, static_cast<size_t>(n));
    }
    return text;
}

// A file's text; empty when it cannot be read.
std::string readFileText(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return "";
    const std::string text = readAll(fd);
    close(fd);
    return text;
}

BenchProcessStart shell(const std::string& script) {
    BenchProcessStart start;
    start.argv = {"/bin/sh", "-c", script};
    return start;
}

// Starts the script with its standard output handed over to a pipe; what it
// wrote, and how it ended.
std::string runForOutput(BenchProcessStart start, BenchProcessEnd* end) {
    int out[2];
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    start.handOver.push_back({out[1], STDOUT_FILENO});
    BenchProcess process;
    std::string why;
    EXPECT_TRUE(rcBenchStartProcess(&start, &process, &why)) << why;
    close(out[1]);
    const std::string text = readAll(out[0]);
    close(out[0]);
    rcBenchWaitProcess(&process, 10000, end);
    EXPECT_EQ(process.pid, -1);
    return text;
}

int exitSeven(void*) { return 7; }

BenchProcessStart program(const std::string& path) {
    BenchProcessStart start;
    start.argv = {path};
    return start;
}

BenchProcessStart function(int (*run)(void*)) {
    BenchProcessStart start;
    start.run = run;
    return start;
}

}  // namespace

// How a child ended: its exit status, the signal that ended it, a program
// that cannot be executed (127), and a function run in a forked copy.
TEST(BenchProcess, TellsHowTheChildEnded) {
    const struct {
        BenchProcessStart start;
        int exitStatus;
        int signal;
    } cases[] = {
        {shell("exit 3"), 3, 0},
        {shell("exit 0"), 0, 0},
        {shell("kill -TERM $$"), -1, SIGTERM},
        {shell("kill -SEGV $$"), -1, SIGSEGV},
        {program("/nonexistent/program"), 127, 0},
        {function(exitSeven), 7, 0},
    };
    for (const auto& c : cases) {
        BenchProcess process;
        std::string why;
        ASSERT_TRUE(rcBenchStartProcess(&c.start, &process, &why)) << why;
        BenchProcessEnd end;
        rcBenchWaitProcess(&process, 10000, &end);
        const std::string name = c.start.argv.empty() ? "function" : c.start.argv.back();
        EXPECT_EQ(end.exitStatus, c.exitStatus) << name;
        EXPECT_EQ(end.signal, c.signal) << name;
        EXPECT_FALSE(end.timedOut) << name;
        EXPECT_FALSE(end.lost) << name;
        EXPECT_EQ(process.pid, -1) << name;
    }
}

// A child that outlives its deadline is killed and reaped, soon after the
// deadline rather than when it would have ended.
TEST(BenchProcess, AChildPastItsDeadlineIsKilledAndReaped) {
    BenchProcessStart start = shell("exec sleep 30");
    BenchProcess process;
    std::string why;
    ASSERT_TRUE(rcBenchStartProcess(&start, &process, &why)) << why;
    const pid_t pid = process.pid;
    BenchProcessEnd end;
    EXPECT_FALSE(rcBenchProcessEnded(&process, &end));
    const auto before = std::chrono::steady_clock::now();
    rcBenchWaitProcess(&process, 200, &end);
    const double waitedS = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_TRUE(end.timedOut);
    EXPECT_EQ(end.signal, SIGKILL);
    EXPECT_GE(waitedS, 0.2);
    EXPECT_LT(waitedS, 5.0);
    EXPECT_EQ(process.pid, -1);
    // Reaped: no zombie left to wait for.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    // With no child left, killing does nothing.
    BenchProcessEnd again;
    rcBenchKillProcess(&process, &again);
    EXPECT_FALSE(again.timedOut);
}

// A child leads a process group of its own, and killing it kills what it
// started too: a grandchild that would outlive it (as a baseline's wrapper
// script would leave the baseline running) goes with it.
TEST(BenchProcess, AKillReachesTheGrandchildren) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    BenchProcessStart start = shell("sleep 30 & echo $!; exec sleep 30");
    start.handOver = {{out[1], STDOUT_FILENO}};
    BenchProcess process;
    std::string why;
    ASSERT_TRUE(rcBenchStartProcess(&start, &process, &why)) << why;
    close(out[1]);
    char line[32] = {};
    ASSERT_GT(read(out[0], line, sizeof line - 1), 0);
    close(out[0]);
    const pid_t grandchild = static_cast<pid_t>(std::atoi(line));
    ASSERT_GT(grandchild, 0);
    EXPECT_EQ(getpgid(process.pid), process.pid);
    EXPECT_EQ(getpgid(grandchild), process.pid);
    BenchProcessEnd end;
    rcBenchKillProcess(&process, &end);
    EXPECT_EQ(end.signal, SIGKILL);
    // Dead within a few seconds: gone, or a zombie whoever adopted it has
    // yet to reap.
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        const std::string stat = readFileText("/proc/" + std::to_string(grandchild) + "/stat");
        const size_t close = stat.rfind(')');
        gone = close == std::string::npos || stat.compare(close, 4, ") Z ") == 0;
        if (!gone) usleep(10000);
    }
    EXPECT_TRUE(gone) << "the grandchild " << grandchild << " outlived the kill";
}

// A child polled without waiting: running, then ended with its status.
TEST(BenchProcess, PollingSeesTheEnd) {
    BenchProcessStart start = shell("read line; exit 5");
    int in[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    start.handOver = {{in[0], STDIN_FILENO}};
    BenchProcess process;
    std::string why;
    ASSERT_TRUE(rcBenchStartProcess(&start, &process, &why)) << why;
    close(in[0]);
    BenchProcessEnd end;
    EXPECT_FALSE(rcBenchProcessEnded(&process, &end));
    ASSERT_EQ(write(in[1], "go\n", 3), 3);
    close(in[1]);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < giveUp) ended = rcBenchProcessEnded(&process, &end);
    EXPECT_TRUE(ended);
    EXPECT_EQ(end.exitStatus, 5);
}

// Descriptors reach the child under the numbers asked for, even when one's
// number is another's source (handed over crosswise); no other descriptor
// of this process stays open in it.
TEST(BenchProcess, DescriptorsAreHandedOverAndNoOthers) {
    int first[2], second[2], stray[2];
    ASSERT_EQ(pipe(first), 0);
    ASSERT_EQ(pipe(second), 0);
    ASSERT_EQ(pipe(stray), 0);  // without close-on-exec: only the helper keeps it from the child
    // The shell names descriptors up to 9 alone.
    for (int fd : {first[1], second[1], stray[1]}) ASSERT_LE(fd, 9);
    BenchProcessStart start =
        shell("printf first >&" + std::to_string(second[1]) + "; printf second >&" + std::to_string(first[1]) +
              "; for fd in 3 4 5 6 7 8 9; do"
              " if { true >&$fd; } 2>/dev/null; then printf '%s ' $fd; fi; done");
    start.handOver = {{first[1], second[1]}, {second[1], first[1]}};
    for (int fd : {first[0], second[0], stray[0]}) fcntl(fd, F_SETFD, FD_CLOEXEC);
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    start.handOver.push_back({out[1], STDOUT_FILENO});
    BenchProcess process;
    std::string why;
    ASSERT_TRUE(rcBenchStartProcess(&start, &process, &why)) << why;
    for (int fd : {first[1], second[1], out[1]}) close(fd);
    const std::string open = readAll(out[0]);
    BenchProcessEnd end;
    rcBenchWaitProcess(&process, 10000, &end);
    EXPECT_EQ(end.exitStatus, 0);
    EXPECT_EQ(readAll(first[0]), "first");
    EXPECT_EQ(readAll(second[0]), "second");
    const int low = std::min(first[1], second[1]), high = std::max(first[1], second[1]);
    EXPECT_EQ(open, std::to_string(low) + " " + std::to_string(high) + " ");
    for (int fd : {first[0], second[0], stray[0], stray[1], out[0]}) close(fd);
}

// The environment given is added to the inherited one, replacing a
// variable of the same name; the rest is inherited unchanged.
TEST(BenchProcess, TheEnvironmentGivenReachesTheChild) {
    setenv("ZARELLOOP_PROCESS_TEST_KEPT", "kept", 1);
    setenv("ZARELLOOP_PROCESS_TEST_REPLACED", "old", 1);
    BenchProcessStart start = shell(
        "printf '%s,%s,%s' \"$ZARELLOOP_PROCESS_TEST_KEPT\" \"$ZARELLOOP_PROCESS_TEST_REPLACED\" "
        "\"$ZARELLOOP_PROCESS_TEST_ADDED\"");
    start.environment = {"ZARELLOOP_PROCESS_TEST_REPLACED=new", "ZARELLOOP_PROCESS_TEST_ADDED=a=b"};
    BenchProcessEnd end;
    EXPECT_EQ(runForOutput(start, &end), "kept,new,a=b");
    EXPECT_EQ(end.exitStatus, 0);
    // This process's own environment is left alone.
    EXPECT_STREQ(std::getenv("ZARELLOOP_PROCESS_TEST_REPLACED"), "old");
    EXPECT_EQ(std::getenv("ZARELLOOP_PROCESS_TEST_ADDED"), nullptr);
    unsetenv("ZARELLOOP_PROCESS_TEST_KEPT");
    unsetenv("ZARELLOOP_PROCESS_TEST_REPLACED");
}

// A program looked for on PATH only when asked; a failed exec says so on
// the child's standard error only when asked.
TEST(BenchProcess, PathSearchAndExecFailure) {
    BenchProcessStart start;
    start.argv = {"sh", "-c", "printf found"};
    BenchProcessEnd end;
    start.searchPath = true;
    EXPECT_EQ(runForOutput(start, &end), "found");
    start.searchPath = false;
    start.tellExecFailure = true;
    // Run from / so that no ./sh can be found by accident.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir("/"), 0);
    int err[2];
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    start.handOver = {{err[1], STDERR_FILENO}};
    BenchProcess process;
    std::string why;
    ASSERT_TRUE(rcBenchStartProcess(&start, &process, &why)) << why;
    ASSERT_EQ(chdir(here), 0);
    close(err[1]);
    const std::string said = readAll(err[0]);
    close(err[0]);
    rcBenchWaitProcess(&process, 10000, &end);
    EXPECT_EQ(end.exitStatus, 127);
    EXPECT_EQ(said.rfind("cannot start sh: ", 0), 0u) << said;
}
