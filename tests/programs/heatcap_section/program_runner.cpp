/*
 * Starts a built program as a child process and collects its console, and gives tests a temporary
 * folder and whole-file reads and writes. run_program lets the child write into two temporary
 * files, polls until it ends, then reads them back with read_bytes and deletes them; with files,
 * unlike pipes, a long output cannot block a child that nobody reads from. A ScratchFolder owns
 * its folder from construction to destruction.
 */
#include "programs/heatcap_section/program_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace heatcap::testing {

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> folder_listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "heatcap-section-test.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch folder";
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Owner rights come back first, since a folder without write permission could not be emptied.
  // Errors are dropped, as a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

RunResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& directory, const std::filesystem::path& input) {
  char out_name[] = "/tmp/heatcap-section-out.XXXXXX";
  char err_name[] = "/tmp/heatcap-section-err.XXXXXX";
  const int out = ::mkstemp(out_name), err = ::mkstemp(err_name);
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    // Opened before chdir, so a relative `input` counts from the test's own directory, while a
    // relative `program` counts from `directory`, execv coming after the change.
    const int in = ::open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
    if (::chdir(directory.c_str()) != 0 || in < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  RunResult run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << program << " did not finish within a minute";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A run ended by a signal gets 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = read_bytes(out_name);
  run.err = read_bytes(err_name);
  ::close(out);
  ::close(err);
  ::unlink(out_name);
  ::unlink(err_name);
  return run;
}

}  // namespace heatcap::testing
