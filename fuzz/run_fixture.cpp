/*
 * Plays one complete run of the program against console text and files held in memory, then judges
 * the outcome. A caller fills a MemoryFileSystem, with the standard files or its own, passes it to
 * the run, and hands the result and the same file system to the check, which also looks for files
 * left open. The check accepts two kinds of ending, a stop text on the console or a run-time error
 * report on the error stream, and takes the report apart field by field.
 */
#include "run_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

#include "dynamic/two_port.h"
#include "formats/matrix_file.h"
#include "formats/section_conductances.h"
#include "fuzz_support.h"
#include "programs/heatcap/program.h"
#include "text/line_source.h"

namespace heatcap::fuzz {
namespace {

constexpr LineSplitter::Limits kConsoleLimits{130, true};

/// The matrix file of a 30 cm layer (λ 0.2 W/(m·K), ρ 800 kg/m³, c 900
/// J/(kg·K)) between surface resistances of 0.13 m²·K/W, flows counted out
/// of it, per m²; L21 scaled by 1 − asymmetry.
std::string layer_matrix_file(double period_s, double asymmetry) {
  // The admittance is taken between the bare surfaces first; the two surface resistances are then
  // added around it.
  const dynamic::AdmittanceMatrix surface_to_surface =
      dynamic::admittance(dynamic::homogeneous_layer_transfer(0.3, 0.2, 800, 900, period_s));
  CondMatrix matrix = section_conductances(dynamic::with_surface_resistances(surface_to_surface, 0.13, 0.13), 1);
  // Both parts get the same factor, so L21 shrinks without a change of phase: an asymmetry of
  // 0.002 multiplies them by 0.998, and 0 leaves them as they are.
  matrix.l21 = {matrix.l21.re.value() * (1 - asymmetry), matrix.l21.im.value() * (1 - asymmetry)};
  const auto bytes = encode_matrix(matrix);
  // The length is passed along because the matrix is binary: a zero byte inside it must not end
  // the string.
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// The standard files by name, made once.
const std::map<std::string, std::string>& standard_files() {
  // Built on the first call and kept until the process ends, so later inputs don't compute the
  // matrices again.
  static const std::map<std::string, std::string> files = [] {
    std::map<std::string, std::string> made;
    made["PERIODS"] = "Perioden\r\n0\r\n3600\r\n86400\r\n604800\r\n";
    // These periods must match the lines of PERIODS above, since each entry's name gives its
    // matrix file's name: 3600 leads to 3600.ILW.
    for (const int period : {0, 3600, 86400, 604800}) {
      const double asymmetry = period == 3600 ? 0.002 : 0;
      made[std::to_string(period) + ".ILW"] = layer_matrix_file(period, asymmetry);
    }
    return made;
  }();
  return files;
}

/// The report's fields: "\r\nrun-time error " letter number ": " source
/// "\r\n- " message "\r\n", nothing before or after.
void check_error_report(const std::string& err) {
  const std::string head = "\r\nrun-time error ";
  // The steps below index into the text on the strength of the checks before them, so they rely on
  // fail not returning.
  const auto bad = [&](const char* what) { fail(what, visible(err)); };
  if (err.compare(0, head.size(), head) != 0) bad("the error stream does not begin with a run-time error report");
  std::size_t i = head.size();
  // One letter and four digits, as in F6501, must be there before they are read.
  if (i + 5 > err.size()) bad("the run-time error report is cut short");
  const char letter = err[i];
  const std::string digits = err.substr(i + 1, 4);
  // Checked before std::stoi, which would throw on text without a leading number and would accept
  // a sign or a blank.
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
  // The first line end after the dash must be the last two bytes, which rules out a second message
  // line or a second report. A line end directly after "- " would mean an empty message.
  if (message_end == std::string::npos || message_end + 2 != err.size() || message_end == i + 2) {
    bad("the report's message is not one line at the end of the error stream");
  }
  if (letter == 'M') {
    if (source != "MATH" || !one_of(number, kMathErrorNumbers)) bad("a math report with another source or number");
  } else if (letter == 'F') {
    // Reads are accepted from two channels only, writes from a channel of any name; each direction
    // has its own list of numbers, so a number found only in the read list fails under WRITE.
    const bool read = source == "READ(CON)" || source == "READ(PERIODS)";
    const bool write = source.starts_with("WRITE(") && source.ends_with(")");
    if (!(read && one_of(number, kReadErrorNumbers)) && !(write && one_of(number, kWriteErrorNumbers))) {
      bad("an input or output report with another channel or number");
    }
  } else {
    bad("a report with another letter than F or M");
  }
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

/// Whether the console shows one of the messages after which a run stops
/// as a failure.
bool shows_failure_message(const std::string& console) {
  for (const char* message :
       {"Programmabbruch!", "laesst sich nicht oeffnen!", "Dateiende erreicht!", "Einlesefehler!"}) {
    if (console.find(message) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

void lay_standard_files(fakes::MemoryFileSystem& files) {
  for (const auto& [name, bytes] : standard_files()) files.add_file(name, bytes);
}

RunResult run_with_console_input(std::string console_input, bool terminals, fakes::MemoryFileSystem& files) {
  MemorySink out, err;
  StringLineSource in(std::move(console_input), kConsoleLimits);
  RunResult result;
  // Nothing is caught here: an exception that leaves run_program goes on to the caller.
  result.status = run_program({out, err, in, terminals}, files);
  result.out = std::move(out.bytes);
  result.err = std::move(err.bytes);
  return result;
}

void check_run_result(const RunResult& result, const fakes::MemoryFileSystem& files) {
  // Printed before the checks, so that the output of a run that fails them is seen as well.
  if (std::getenv("HEATCAP_FUZZ_SHOW") != nullptr) {
    std::fprintf(stderr, "status %d\nconsole [%s]\nerror stream [%s]\n", result.status, visible(result.out).c_str(),
                 visible(result.err).c_str());
  }
  const std::string stop = "Stop - Program terminated.\r\n";
  // Formed only for a failure: most runs pass, and this would be much of their cost.
  const auto context = [&result] {
    return "console [" + visible(result.out) + "]\n  error stream [" + visible(result.err) + "]";
  };
  // The hints after numbers typed with a decimal comma come first; what
  // follows them is the error stream of the run's end.
  std::string_view err = result.err;
  const std::string_view hint = "Hinweis: \"";
  // Only the hint's own line end is removed with it. The line end that opens an error report
  // stays, as check_error_report requires it.
  while (err.starts_with(hint)) {
    const std::size_t line_end = err.find("\r\n");
    if (line_end == std::string_view::npos) fail("a hint on the error stream has no line end", context());
    err.remove_prefix(line_end + 2);
  }
  const bool stopped = occurrences(result.out, stop) != 0;
  if (stopped) {
    if (!err.empty()) fail("a run that stopped wrote to the error stream", context());
    if (occurrences(result.out, stop) != 1) fail("a run that stopped does not show the stop text once", context());
    // One further line end after the stop text is allowed.
    if (!result.out.ends_with(stop) && !result.out.ends_with(stop + "\r\n")) {
      fail("a run that stopped wrote more after the stop text", context());
    }
  }
  if (result.status == 0) {
    if (!stopped) fail("a run that ended with exit status 0 does not show the stop text", context());
    if (shows_failure_message(result.out)) fail("a run that failed ended with exit status 0", context());
  } else if (result.status == 1) {
    if (stopped) {
      if (!shows_failure_message(result.out)) fail("a run that stopped normally ended with exit status 1", context());
    } else {
      // With no stop text, the rest of the error stream must be a full report; an empty one fails
      // at its first check.
      check_error_report(std::string(err));
    }
  } else {
    fail("a run ended with an exit status other than 0 or 1", std::to_string(result.status) + "\n  " + context());
  }
  if (!files.open_files().empty()) fail("a file is still open after the end of the run", files.open_files().front());
}

}  // namespace heatcap::fuzz
