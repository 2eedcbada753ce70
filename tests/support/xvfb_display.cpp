/*
 * Forks one Xvfb child per process, reads the display number it picks from a pipe, and keeps the
 * result for later calls, so a failed start is not tried again.
 */
#include "tests/support/xvfb_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace testsupport {
namespace {

std::string StartXvfb() {
  int ready[2];
  if (pipe(ready) != 0) return {};
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    // The server must not outlive the test program, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(ready[0]);
    if (ready[1] != 3) {
      dup2(ready[1], 3);
      close(ready[1]);
    }
    const int devnull = open("/dev/null", 0);
    if (devnull >= 0) dup2(devnull, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr);
    _exit(127);
  }
  // While the parent holds its own write end open, read cannot see the end of the pipe if the
  // child dies before it writes a number.
  close(ready[1]);
  std::string number;
  pollfd p{ready[0], POLLIN, 0};
  char c = 0;
  while (poll(&p, 1, 30000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty()) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return {};
  }
  const std::string display = ":" + number;
  setenv("DISPLAY", display.c_str(), 1);
  return display;
}

}  // namespace

const std::string& SharedXvfbDisplay() {
  static const std::string display = StartXvfb();
  return display;
}

}  // namespace testsupport
