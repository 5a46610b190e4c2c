// bazaar-run-measured COMMAND [ARGS...]: runs the command and prints "<wall ms> <peak RSS KiB> <exit
// status>" on one line. The benchmark starts this small program instead of the game itself: a child
// forked straight from the benchmark would report the benchmark's own peak memory as its own (Linux
// carries the peak across fork and exec), while a child of this program starts from its few pages.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: bazaar-run-measured COMMAND [ARGS...]\n", stderr);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (const int error = ::posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ); error != 0) {
    std::fprintf(stderr, "bazaar-run-measured: cannot start %s (error %d)\n", argv[1], error);
    return 2;
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid) {
    std::perror("bazaar-run-measured: wait4");
    return 2;
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%.3f %ld %d\n", ms, usage.ru_maxrss, exitStatus);
  return 0;
}
