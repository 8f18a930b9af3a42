// Runs PROGRAM once in FOLDER with its standard input from INPUT and its
// standard output and error discarded, then prints one line:
//   <wall time in ns> <peak resident memory in KiB> <exit status>
// The wall time runs from before the fork to the end of the wait; the peak
// is the child's ru_maxrss. Only C and POSIX calls, so that the launcher
// stays small.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

long long now_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FOLDER INPUT PROGRAM\n", argv[0]);
    return 2;
  }
  const int input = open(argv[2], O_RDONLY | O_CLOEXEC);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (input < 0 || null < 0) {
    std::perror("open");
    return 2;
  }
  const long long start = now_ns();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 2;
  }
  if (child == 0) {
    if (chdir(argv[1]) != 0 || dup2(input, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0 ||
        dup2(null, STDERR_FILENO) < 0) {
      _exit(126);
    }
    char* const child_argv[] = {argv[3], nullptr};
    execv(argv[3], child_argv);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) {
    std::perror("wait4");
    return 2;
  }
  const long long wall = now_ns() - start;
  const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%lld %ld %d\n", wall, usage.ru_maxrss, exit_status);
  return 0;
}
