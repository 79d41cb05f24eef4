#include "bench/program/run/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/program/run/interruption.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// How often a wait with a deadline looks whether the child has ended.
const auto kWaitStep = std::chrono::milliseconds(10);

// Closes the descriptors from first to last, both included.
void closeFrom(int first, int last) {
    if (first > last) return;
    if (close_range(static_cast<unsigned>(first), static_cast<unsigned>(last), 0) == 0) return;
    // A kernel without close_range: one by one, up to the process's limit.
    rlimit limit{};
    int top = 65536;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        top = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536));
    for (int fd = first; fd <= last && fd < top; ++fd) close(fd);
}

// In the child: the descriptors handed over under their numbers, and every
// other one above standard error closed. Each is first copied above every
// number asked for, so that handing one over cannot overwrite another still
// to come.
void handOver(const std::vector<BenchHandOver>& fds) {
    int highest = 2;
    for (const BenchHandOver& h : fds) highest = std::max(highest, h.as);
    std::vector<int> copies;
    for (const BenchHandOver& h : fds) copies.push_back(fcntl(h.fd, F_DUPFD, highest + 1));
    std::vector<int> kept;
    for (size_t i = 0; i < fds.size(); ++i) {
        if (copies[i] >= 0) dup2(copies[i], fds[i].as);
        kept.push_back(fds[i].as);
    }
    std::sort(kept.begin(), kept.end());
    int next = 3;
    for (int fd : kept) {
        if (fd < next) continue;
        closeFrom(next, fd - 1);
        next = fd + 1;
    }
    closeFrom(next, 0x7fffffff);
}

void setEnvironment(const std::vector<std::string>& settings) {
    for (const std::string& setting : settings) {
        const size_t equals = setting.find('=');
        if (equals == std::string::npos) continue;
        setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1);
    }
}

[[noreturn]] void runChild(const BenchProcessStart* start, pid_t parent) {
    // A group of its own, which a kill reaches whole and the terminal's
    // Ctrl-C does not: the benchmark stops its children itself. A forked
    // copy would otherwise keep the benchmark's handlers.
    setpgid(0, 0);
    for (int number : {SIGINT, SIGTERM, SIGHUP}) signal(number, SIG_DFL);
    // Outside the benchmark's group, a kill of that group (SIGKILL at a CI
    // job's limit) would miss the child: it goes when the benchmark goes,
    // whatever ended it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    setEnvironment(start->environment);
    handOver(start->handOver);
    if (start->run != nullptr) {
        const int status = start->run(start->data);
        std::fflush(stderr);
        _exit(status);
    }
    std::vector<char*> argv;
    for (const std::string& arg : start->argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (!start->argv.empty()) {
        if (start->searchPath)
            execvp(argv[0], argv.data());
        else
            execv(argv[0], argv.data());
    }
    if (start->tellExecFailure)
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0] != nullptr ? argv[0] : "nothing", std::strerror(errno));
    _exit(127);
}

// Reaps the child with the wait status and usage given.
void noteEnd(BenchProcess* process, int status, const rusage* usage, BenchProcessEnd* end) {
    rcBenchForgetChildGroup(process->pid);
    process->pid = -1;
    if (WIFEXITED(status)) end->exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end->signal = WTERMSIG(status);
    end->peakRssKib = usage->ru_maxrss;
}

// Waits for the child, killed or ending, and reaps it.
void reap(BenchProcess* process, BenchProcessEnd* end) {
    int status = 0;
    rusage usage{};
    pid_t ended;
    do {
        ended = wait4(process->pid, &status, 0, &usage);
    } while (ended < 0 && errno == EINTR);
    if (ended < 0) {
        rcBenchForgetChildGroup(process->pid);
        process->pid = -1;
        end->lost = true;
        return;
    }
    noteEnd(process, status, &usage, end);
}

// Kills the child's process group and the child (should it have left the
// group), then reaps it.
void killAndReap(BenchProcess* process, BenchProcessEnd* end) {
    // Never kill(-1, ...): that would reach every process of the user.
    if (process->pid <= 0) return;
    kill(-process->pid, SIGKILL);
    kill(process->pid, SIGKILL);
    reap(process, end);
}

}  // namespace

bool rcBenchStartProcess(const BenchProcessStart* start, BenchProcess* process, std::string* why) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        *why = std::string("no process: ") + std::strerror(errno);
        process->pid = -1;
        return false;
    }
    if (pid == 0) runChild(start, parent);
    // Here too, so that the group is there before any kill of it, whichever
    // of the two runs first.
    setpgid(pid, pid);
    rcBenchNoteChildGroup(pid);
    process->pid = pid;
    return true;
}

bool rcBenchProcessEnded(BenchProcess* process, BenchProcessEnd* end) {
    if (process->pid <= 0) return true;
    int status = 0;
    rusage usage{};
    pid_t ended;
    do {
        ended = wait4(process->pid, &status, WNOHANG, &usage);
    } while (ended < 0 && errno == EINTR);
    if (ended == 0) return false;
    if (ended < 0) {
        rcBenchForgetChildGroup(process->pid);
        process->pid = -1;
        end->lost = true;
        return true;
    }
    noteEnd(process, status, &usage, end);
    return true;
}

void rcBenchWaitProcess(BenchProcess* process, int timeoutMs, BenchProcessEnd* end) {
    if (process->pid <= 0) return;
    const SteadyClock::time_point deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    while (!rcBenchProcessEnded(process, end)) {
        if (rcBenchInterruption() != 0) {
            killAndReap(process, end);
            end->interrupted = true;
            return;
        }
        if (timeoutMs >= 0 && SteadyClock::now() >= deadline) {
            rcBenchKillProcess(process, end);
            return;
        }
        rcBenchWaitReadable(-1, static_cast<int>(kWaitStep.count()));
    }
}

void rcBenchKillProcess(BenchProcess* process, BenchProcessEnd* end) {
    if (process->pid <= 0) return;
    end->timedOut = true;
    killAndReap(process, end);
}

BenchWaitResult rcBenchWaitReadable(int fd, int timeoutMs) {
    const SteadyClock::time_point deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (rcBenchInterruption() != 0) return RC_BENCH_WAIT_INTERRUPTED;
        int left = -1;
        if (timeoutMs >= 0) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
            left = static_cast<int>(std::max<long long>(0, ms.count()));
        }
        pollfd waiting[2] = {{fd, POLLIN, 0}, {rcBenchInterruptionFd(), POLLIN, 0}};
        const int ready = poll(waiting, 2, left);
        if (ready < 0 && errno == EINTR) continue;
        if (rcBenchInterruption() != 0) return RC_BENCH_WAIT_INTERRUPTED;
        if (ready == 0) return RC_BENCH_WAIT_TIMED_OUT;
        // A wake-up with no interruption here (a forked child's copy of the
        // handler wrote it before it left this process's group) is drained.
        if (waiting[1].revents != 0) {
            char drained[16];
            while (read(waiting[1].fd, drained, sizeof drained) > 0) {
            }
        }
        // A poll that fails reads as ready: the read that follows says why.
        if (ready < 0 || waiting[0].revents != 0) return RC_BENCH_WAIT_READY;
    }
}

bool rcBenchOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::istringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string file = (folder.empty() ? "." : folder) + "/" + name;
        struct stat info{};
        if (stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(file.c_str(), X_OK) == 0) return true;
    }
    return false;
}

BenchScratchFolder::BenchScratchFolder(const char* stem) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/" + stem + "-XXXXXX";
    if (mkdtemp(&pattern[0]) != nullptr) path = pattern;
}

BenchScratchFolder::~BenchScratchFolder() {
    if (path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string rcBenchReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
