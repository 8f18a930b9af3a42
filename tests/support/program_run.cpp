/*
 * Runs a built program as a child process and hands back what it wrote and how it ended, beside
 * small file helpers for setting up and inspecting such runs. run_heatcap only fills in the
 * binary; run_program forks, points the child's three standard streams at files, polls until the
 * child ends or the deadline passes, and then reads the two output files back. Their names are
 * fixed, so a second run with the same scratch folder overwrites the first one's output.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace heatcap::testing {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> folder_listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string visible(const std::string& bytes) {
  std::string out;
  // Unsigned, so that a byte such as 0xFC is formatted as fc; a negative char would be
  // sign-extended to eight hex digits.
  for (unsigned char c : bytes) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      // The escape is followed by a real line break, so a multi-line text still compares line by
      // line.
      out += "\\n\n";
    } else if (c < 32 || c > 126) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

ProgramRun run_heatcap(const std::filesystem::path& run_dir, const std::filesystem::path& input,
                       const std::filesystem::path& scratch, const std::vector<std::string>& arguments) {
  return run_program(HEATCAP_BINARY, arguments, run_dir, input, scratch);
}

ProgramRun run_program(const std::filesystem::path& binary, const std::vector<std::string>& arguments,
                       const std::filesystem::path& run_dir, const std::filesystem::path& input,
                       const std::filesystem::path& scratch) {
  std::vector<char*> argv;
  const std::string name = binary.filename().string();
  // The pointers lead into name and arguments, which both outlive the execv call; the array has to
  // end with a null pointer.
  argv.push_back(const_cast<char*>(name.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const std::filesystem::path out_path = scratch / "stdout", err_path = scratch / "stderr";
  const pid_t child = fork();
  if (child == 0) {
    // The folder changes before the files are opened, so a relative input, scratch or binary path
    // would be resolved against run_dir in the child.
    if (chdir(run_dir.c_str()) != 0) _exit(127);
    const int in = std::filesystem::exists(input) ? open(input.c_str(), O_RDONLY) : open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(binary.c_str(), argv.data());
    // Reached only when execv fails; _exit leaves the handlers and stream buffers copied from the
    // parent alone.
    _exit(127);
  }
  ProgramRun result;
  // Long enough for a refined section under the sanitizers on a loaded
  // machine; the limit is there to end a run that hangs, not to time one.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
  int wait_status = 0;
  while (waitpid(child, &wait_status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // The blocking wait reaps the killed child and sets wait_status, so a timed-out run normally
      // reports 128 + 9 = 137.
      waitpid(child, &wait_status, 0);
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  return result;
}

}  // namespace heatcap::testing
