// The seeded key storm: 100,000 random key codes, every bound key among them
// (full screen, antialiasing and feedback mode too), with frames of the real
// frame loop between them, on a real GL context in a window on a private X
// server with a small screen; Esc ends the session. The session checks
// itself after every frame (rc-test-session), and writes nothing on standard
// error: it sends the feedback reports to a sink that drops them, so a line
// there is one of the program's diagnostics (a GL error it reported, a
// capture it could not write). On a fault the test finds the
// shortest prefix of the key sequence that still fails and prints it with
// the seed, so the run can be replayed.
//
// ZARELLOOP_STORM_SEED chooses another sequence.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/support/private_display.h"

namespace {

const long kStormKeys = 100000;
// On average one frame after this many keys.
const int kFrameEvery = 64;
const unsigned long long kDefaultSeed = 20261213;
// A small screen keeps the full-screen frames cheap.
const int kScreenWidth = 480, kScreenHeight = 360;

struct SessionRun {
    int status = -1;  // exit code, or 128 + signal
    std::string output;
    std::string errors;
    bool finished() const { return output.find("keys ") != std::string::npos && output.find("FAULT") == std::string::npos; }
};

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

SessionRun runSession(const std::string& display, unsigned long long seed, long keys, bool quit) {
    char directory[] = "/tmp/zarelloop-storm-XXXXXX";
    SessionRun run;
    if (mkdtemp(directory) == nullptr) return run;
    const std::string outPath = std::string(directory) + "/out.txt", errPath = std::string(directory) + "/err.txt";
    const std::string seedText = std::to_string(seed), keysText = std::to_string(keys);
    const std::string frameEvery = std::to_string(kFrameEvery);
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || chdir(ZARELLOOP_RUN_DIR) != 0) _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("RC_DEBUG");
        setenv("RC_IMG_FILE", (std::string(directory) + "/capture.raw").c_str(), 1);
        // Sanitizer reports end the session with a status of their own, apart
        // from Esc's 1. Leaks are the leak check's business: the GL driver
        // keeps allocations of its own to the end.
        setenv("ASAN_OPTIONS", "detect_leaks=0:exitcode=86", 1);
        setenv("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1:exitcode=86", 1);
        if (quit)
            execl(SESSION_PROGRAM, SESSION_PROGRAM, "--seed", seedText.c_str(), "--keys", keysText.c_str(),
                  "--frame-every", frameEvery.c_str(), "--quit", static_cast<char*>(nullptr));
        else
            execl(SESSION_PROGRAM, SESSION_PROGRAM, "--seed", seedText.c_str(), "--keys", keysText.c_str(),
                  "--frame-every", frameEvery.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid)
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.output = readFile(outPath);
    run.errors = readFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    std::remove((std::string(directory) + "/capture.raw").c_str());
    rmdir(directory);
    return run;
}

bool passes(const SessionRun& run) { return run.status == 0 && run.finished() && run.errors.empty(); }

// The shortest prefix of the sequence that fails, given that `failing` keys
// fail: each candidate is a fresh session of that many keys.
long shortestFailingPrefix(const std::string& display, unsigned long long seed, long failing) {
    long passing = -1;
    while (failing - passing > 1) {
        long middle = passing + (failing - passing) / 2;
        if (passes(runSession(display, seed, middle, false)))
            passing = middle;
        else
            failing = middle;
    }
    return failing;
}

unsigned long long stormSeed() {
    const char* chosen = std::getenv("ZARELLOOP_STORM_SEED");
    return chosen != nullptr && *chosen != '\0' ? std::strtoull(chosen, nullptr, 10) : kDefaultSeed;
}

std::string lastLines(const std::string& text, int count) {
    size_t at = text.size();
    for (int i = 0; i <= count && at != std::string::npos && at > 0; ++i) at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

}  // namespace

TEST(KeyStorm, RandomKeysBetweenFramesLeaveTheSessionConsistentAndEscEndsIt) {
    PrivateDisplay display;
    std::string problem;
    ASSERT_TRUE(privateDisplayStart(&display, kScreenWidth, kScreenHeight, &problem)) << problem;
    const unsigned long long seed = stormSeed();

    SessionRun run = runSession(display.name, seed, kStormKeys, true);
    // The figures of the run: "keys K frames F seconds T".
    std::cout << "key storm, seed " << seed << ": " << lastLines(run.output, 1);
    if (!(run.finished() && run.status == 1 && run.errors.empty())) {
        std::ostringstream report;
        report << "The key storm failed with seed " << seed << " (status " << run.status << ").\n"
               << lastLines(run.output, 3) << lastLines(run.errors, 20);
        SessionRun withoutEsc = runSession(display.name, seed, kStormKeys, false);
        if (passes(withoutEsc)) {
            report << "All " << kStormKeys << " keys pass; the fault is in the Esc that ends the session.\n";
        } else {
            long prefix = shortestFailingPrefix(display.name, seed, kStormKeys);
            SessionRun shortest = runSession(display.name, seed, prefix, false);
            report << "Shortest failing prefix: the first " << prefix << " keys of seed " << seed << ".\n"
                   << "Replay: rc-test-session --seed " << seed << " --keys " << prefix << " --frame-every " << kFrameEvery
                   << " --print-keys\n"
                   << lastLines(shortest.output, 3) << lastLines(shortest.errors, 20);
        }
        ADD_FAILURE() << report.str();
    }
    privateDisplayStop(&display);
}
