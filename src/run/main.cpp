#include <unistd.h>

#include <csignal>

#include "run/program.h"
#include "text/files.h"

int main() {
  // A closed console pipe is reported as a write error, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  heatcap::DescriptorSink out(STDOUT_FILENO);
  heatcap::DescriptorSink err(STDERR_FILENO);
  heatcap::DescriptorLineSource in(STDIN_FILENO, {.max_length = 130, .ctrl_z_ends = true});
  return heatcap::run_program({out, err, in, isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)});
}
