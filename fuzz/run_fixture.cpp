#include "run_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <vector>

#include "e2e/fixture_setup.h"
#include "fuzz_support.h"
#include "run/program.h"
#include "text/file_name_field.h"
#include "text/fixed_text.h"
#include "text/free_read.h"
#include "text/line_source.h"

namespace heatcap::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr LineSplitter::Limits kConsoleLimits{130, true};

fs::path& run_directory() {
  static fs::path directory;
  return directory;
}

void remove_run_directory() {
  std::error_code ignored;
  if (!run_directory().empty()) fs::remove_all(run_directory(), ignored);
}

std::string matrix_bytes(const heatcap::testing::LayerMatrix& matrix) {
  std::string bytes;
  for (const double value : matrix.values) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>((bits >> (8 * i)) & 0xFFU);
  }
  return bytes;
}

/// The standard files by name, made once.
const std::map<std::string, std::string>& standard_files() {
  static const std::map<std::string, std::string> files = [] {
    std::map<std::string, std::string> made;
    made["PERIODS"] = "Perioden\r\n0\r\n3600\r\n86400\r\n604800\r\n";
    for (const int period : {0, 3600, 86400, 604800}) {
      const double asymmetry = period == 3600 ? 0.002 : 0;
      made[std::to_string(period) + ".ILW"] =
          matrix_bytes(heatcap::testing::homogeneous_layer_matrix(0.3, 0.2, 800, 900, 0.13, 1, period, asymmetry));
    }
    return made;
  }();
  return files;
}

/// The report's fields: "\r\nrun-time error " letter number ": " source
/// "\r\n- " message "\r\n", nothing before or after.
void check_error_report(const std::string& err) {
  const std::string head = "\r\nrun-time error ";
  const auto bad = [&](const char* what) { fail(what, visible(err)); };
  if (err.compare(0, head.size(), head) != 0) bad("the error stream does not begin with a run-time error report");
  std::size_t i = head.size();
  if (i + 5 > err.size()) bad("the run-time error report is cut short");
  const char letter = err[i];
  const std::string digits = err.substr(i + 1, 4);
  if (digits.find_first_not_of("0123456789") != std::string::npos) bad("the report's number is not four digits");
  const int number = std::stoi(digits);
  i += 5;
  if (err.compare(i, 2, ": ") != 0) bad("the report's number is not followed by \": \"");
  i += 2;
  const std::size_t line_end = err.find("\r\n", i);
  if (line_end == std::string::npos) bad("the report's first line has no line end");
  const std::string source = err.substr(i, line_end - i);
  i = line_end + 2;
  if (err.compare(i, 2, "- ") != 0) bad("the report's message line does not begin with \"- \"");
  const std::size_t message_end = err.find("\r\n", i);
  if (message_end == std::string::npos || message_end + 2 != err.size() || message_end == i + 2) {
    bad("the report's message is not one line at the end of the error stream");
  }
  if (letter == 'M') {
    if (source != "MATH" || !one_of(number, kMathErrorNumbers)) bad("a math report with another source or number");
  } else if (letter == 'F') {
    const bool read = source == "READ(CON)" || source == "READ(PERIODS)";
    const bool write = source.starts_with("WRITE(") && source.ends_with(")");
    if (!(read && one_of(number, kReadErrorNumbers)) && !(write && one_of(number, kWriteErrorNumbers))) {
      bad("an input or output report with another channel or number");
    }
  } else {
    bad("a report with another letter than F or M");
  }
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace

void enter_run_directory() {
  if (!run_directory().empty()) return;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/heatcap-fuzz-run-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a working directory", pattern);
  run_directory() = pattern;
  std::atexit(remove_run_directory);
  std::error_code error;
  fs::current_path(run_directory(), error);
  if (error) fail("cannot enter the working directory", pattern);
}

void clear_run_directory() {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(run_directory())) entries.push_back(entry.path());
  for (const fs::path& entry : entries) fs::remove_all(entry);
}

void lay_standard_files() {
  const auto& files = standard_files();
  std::vector<fs::path> others;
  for (const auto& entry : fs::directory_iterator(run_directory())) {
    if (!files.contains(entry.path().filename().string())) others.push_back(entry.path());
  }
  for (const fs::path& other : others) fs::remove_all(other);
  for (const auto& [name, bytes] : files) {
    std::error_code error;
    if (fs::file_size(run_directory() / name, error) != bytes.size() || error) write_run_file(name, bytes);
  }
}

void write_run_file(const std::string& name, std::string_view bytes) {
  std::ofstream out(run_directory() / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("cannot write a file of the working directory", name);
}

std::string files_with_extension(std::string_view extension) {
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(run_directory())) {
    if (entry.is_regular_file() && entry.path().extension() == extension) names.push_back(entry.path());
  }
  std::sort(names.begin(), names.end());
  std::string contents;
  for (const fs::path& name : names) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    contents += bytes.str();
  }
  return contents;
}

RunResult run_with_console_input(std::string console_input, bool terminals) {
  MemorySink out, err;
  StringLineSource in(std::move(console_input), kConsoleLimits);
  RunResult result;
  result.status = run_program({out, err, in, terminals});
  result.out = std::move(out.bytes);
  result.err = std::move(err.bytes);
  return result;
}

std::string result_file_for(const std::string& console_input) {
  StringLineSource in(console_input, kConsoleLimits);
  std::string description;
  if (in.next_line(description) != LineStatus::line) return {};
  const FreeRead name = read_free(in, ValueKind::text);
  switch (name.outcome) {
    case FreeRead::Outcome::value:
      return FileNameField(Text8(name.text), ".ERG").file_name();
    case FreeRead::Outcome::keeps_value:
      return FileNameField(Text8(), ".ERG").file_name();
    default:
      return {};
  }
}

void check_run_result(const RunResult& result) {
  if (std::getenv("HEATCAP_FUZZ_SHOW") != nullptr) {
    std::fprintf(stderr, "status %d\nconsole [%s]\nerror stream [%s]\n", result.status, visible(result.out).c_str(),
                 visible(result.err).c_str());
  }
  const std::string stop = "Stop - Program terminated.\r\n";
  const std::string context = "console [" + visible(result.out) + "]\n  error stream [" + visible(result.err) + "]";
  if (result.status == 0) {
    if (!result.err.empty()) fail("a run that stopped wrote to the error stream", context);
    if (occurrences(result.out, stop) != 1) fail("a run that stopped does not show the stop text once", context);
    if (!result.out.ends_with(stop) && !result.out.ends_with(stop + "\r\n")) {
      fail("a run that stopped wrote more after the stop text", context);
    }
  } else if (result.status == 1) {
    if (occurrences(result.out, stop) != 0) fail("a run that ended with a report shows the stop text", context);
    check_error_report(result.err);
  } else {
    fail("a run ended with an exit status other than 0 or 1", std::to_string(result.status) + "\n  " + context);
  }
}

}  // namespace heatcap::fuzz
