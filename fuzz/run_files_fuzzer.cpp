// A whole run on an arbitrary period list and arbitrary matrix files, with
// one of a few fixed sets of console answers.
//
// Input:
//   1 byte    bits 0-2: the answers (see kAnswers), bit 3: standard input
//             and output are terminals
//   1 byte    n, the length of the period list; 255: there is no PERIODS
//   n bytes   the file PERIODS
//   then      matrix files, each a length byte and that many bytes; the
//             k-th is written under the name that entry k of the list gives
//             its matrix file (so a short file, a missing file or a file of
//             any doubles is met where the run looks for it)
// Every answer set ends with enough acknowledgements for the pauses after
// asymmetry lines.
//
// The files are held in memory. Properties: those of every run (exit status
// 0 after one stop text and no message of a failure, or 1 after such a
// message and the stop text or after one documented run-time error report,
// no file left open), no hang, and no NaN or infinity printed into the result
// report or the capacity table.

#include <cctype>
#include <cstdint>
#include <string>

#include "formats/period_list.h"
#include "fuzz_support.h"
#include "run_fixture.h"
#include "text/file_name_field.h"
#include "text/line_source.h"
#include "text/run_end.h"

namespace heatcap::fuzz {
namespace {

std::string with_acknowledgements(std::string answers) {
  for (int i = 0; i < PeriodList::kCapacity + 1; ++i) answers += "ok\r\n";
  return answers;
}

// Description, result name, dimension, [length,] width, thickness, density,
// surface resistance, period in hours.
const std::string kAnswers[] = {
    with_acknowledgements("Testwand\r\nwand\r\n2\r\n1\r\n0.3\r\n800\r\n0.13\r\n24\r\n"),
    with_acknowledgements("Testwand\r\nwand\r\n2\r\n1\r\n0.3\r\n800\r\n0.13\r\n0\r\n"),
    with_acknowledgements("Testwand\r\nwand\r\n3\r\n0.5\r\n2\r\n0.3\r\n800\r\n0.13\r\n1\r\n"),
    with_acknowledgements("Testwand\r\nwand\r\n2\r\n1\r\n0.3\r\n800\r\n0.13\r\n168\r\n"),
    // A wall much thicker than its periodic penetration depth.
    with_acknowledgements("Dicke Wand\r\nwand\r\n2\r\n1\r\n2.5\r\n2000\r\n0.13\r\n1\r\n"),
    // No mass: the equivalent layer has no solution.
    with_acknowledgements("Leichtbau\r\nwand\r\n2\r\n1\r\n0.3\r\n0\r\n0.13\r\n24\r\n"),
    // A negative thickness and no surface resistance.
    with_acknowledgements("Testwand\r\nwand\r\n2\r\n1\r\n-0.3\r\n800\r\n0\r\n24\r\n"),
    with_acknowledgements("Testwand\r\nwand\r\n2\r\n1\r\n0.3\r\n800\r\n0\r\n0\r\n"),
};

/// The names of the matrix files that the list names, in list order, as
/// far as the list can be read.
std::vector<std::string> matrix_file_names(std::string_view periods) {
  StringLineSource file{std::string(periods)};
  PeriodList list;
  try {
    list = load_period_list(file, "PERIODS").list;
  } catch (const RunError&) {
    return {};
  }
  std::vector<std::string> names;
  for (int k = 0; k < list.count; ++k) {
    names.push_back(FileNameField(list.names[static_cast<std::size_t>(k)], ".ILW").file_name());
  }
  return names;
}

/// True when `bytes` holds `word` (lower case) in any case.
bool holds_word(std::string_view bytes, std::string_view word) {
  for (std::size_t i = 0; i + word.size() <= bytes.size(); ++i) {
    std::size_t j = 0;
    while (j < word.size() && std::tolower(static_cast<unsigned char>(bytes[i + j])) == word[j]) ++j;
    if (j == word.size()) return true;
  }
  return false;
}

/// No result file (.ERG, .XLS) shows a NaN or an infinity.
void check_no_unprintable_numbers(const heatcap::fakes::MemoryFileSystem& files) {
  for (const std::string& name : files.names()) {
    if (!name.ends_with(".ERG") && !name.ends_with(".XLS")) continue;
    const std::string& bytes = files.contents(name);
    if (holds_word(bytes, "nan") || holds_word(bytes, "inf")) {
      fail("a result file shows a NaN or an infinity", name + ": " + visible(bytes));
    }
  }
}

}  // namespace
}  // namespace heatcap::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace heatcap::fuzz;
  ByteReader input(data, size);
  const std::uint8_t control = input.byte();
  const std::uint8_t periods_size = input.byte();
  const std::string_view periods = input.text(periods_size == 255 ? 0 : periods_size);

  heatcap::fakes::MemoryFileSystem files;
  if (periods_size != 255) files.add_file("PERIODS", std::string(periods));
  for (const std::string& name : matrix_file_names(periods)) {
    if (input.empty()) break;
    files.add_file(name, std::string(input.text(input.byte())));
  }

  check_run_result(run_with_console_input(kAnswers[control & 7U], (control & 8U) != 0, files), files);
  check_no_unprintable_numbers(files);
  return 0;
}
