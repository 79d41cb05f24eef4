#include "tests/support/private_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

bool privateDisplayStart(PrivateDisplay* display, int width, int height, std::string* problem) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        *problem = "no pipe";
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(pipeFds[1]);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        int nullFile = open("/dev/null", O_RDWR);
        if (nullFile >= 0) {
            dup2(nullFile, 0);
            dup2(nullFile, 1);
            dup2(nullFile, 2);
        }
        // -displayfd: the server takes the first free number and writes it
        // to the pipe once it accepts connections. -noreset: it must not
        // reset when a test's last client leaves.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-ac",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        *problem = "cannot fork";
        return false;
    }
    display->pid = pid;
    std::string number;
    // Xvfb writes its number once it takes connections: a moment on a quiet
    // machine, many seconds on a busy one. A server that died closes the
    // pipe, which ends the wait at once.
    pollfd waiting{pipeFds[0], POLLIN, 0};
    while (poll(&waiting, 1, 60000) > 0) {
        char c;
        if (read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(pipeFds[0]);
    if (number.empty()) {
        privateDisplayStop(display, SIGKILL);
        *problem = "Xvfb did not start (is it installed?)";
        return false;
    }
    display->name = ":" + number;
    return true;
}

void privateDisplayStop(PrivateDisplay* display, int signal) {
    if (display->pid <= 0) return;
    kill(display->pid, signal);
    int status = 0;
    waitpid(display->pid, &status, 0);
    display->pid = -1;
}
