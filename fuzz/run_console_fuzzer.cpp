// A whole run on arbitrary console input, over the standard files in memory:
// PERIODS with 0, 3600, 86400 and 604800 s and the matrix of a 30 cm layer
// for each entry (3600.ILW slightly asymmetric, so that the run pauses there).
//
// Input: 1 byte, bit 0: standard input and output are terminals; then the
// bytes typed on the console.
//
// Properties: no crash, no hang; exit status 0 after one stop text and
// nothing on the error stream, or 1 after a message of a failure and one
// stop text, or after one run-time error report of a documented number; no
// file left open.

#include <cstdint>
#include <string>

#include "run_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace heatcap::fuzz;
  if (size == 0) return 0;
  const bool terminals = (data[0] & 1U) != 0;
  std::string console_input(reinterpret_cast<const char*>(data) + 1, size - 1);
  heatcap::fakes::MemoryFileSystem files;
  lay_standard_files(files);
  check_run_result(run_with_console_input(std::move(console_input), terminals, files), files);
  return 0;
}
