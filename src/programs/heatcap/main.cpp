/*
 * Connects the standard descriptors to one console run: arguments that command_line_text answers
 * are written out and end the process, otherwise run_program runs and its result is the exit
 * status.
 */
#include <unistd.h>

#include <csignal>
#include <span>

#include "programs/heatcap/command_line.h"
#include "programs/heatcap/program.h"
#include "text/files.h"

int main(int argc, char** argv) {
  // A closed console pipe is reported as a write error, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  heatcap::DescriptorSink out(STDOUT_FILENO);
  // With argc 0 the length is 0, where argc - 1 would wrap to a huge size.
  const std::span<const char* const> arguments(argv + 1, argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
  if (const auto text = heatcap::command_line_text(arguments)) {
    return out.write_all(*text) == 0 ? 0 : 1;
  }
  heatcap::DescriptorSink err(STDERR_FILENO);
  heatcap::DescriptorLineSource in(STDIN_FILENO, {.max_length = 130, .ctrl_z_ends = true});
  return heatcap::run_program({out, err, in, isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)});
}
