#pragma once

// Whole runs of the program on files in memory: the console on strings, the
// files in a MemoryFileSystem, and a record of the files that were open at
// the moment the run ended.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/memory_file_system.h"
#include "programs/heatcap/program.h"
#include "support/fixture_setup.h"
#include "text/line_source.h"

namespace heatcap::fakes {

/// The 64 bytes of a matrix file: the doubles little-endian, in file order.
inline std::string matrix_file_bytes(const testing::LayerMatrix& matrix) {
  std::string bytes;
  for (const double value : matrix.values) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>((bits >> (8 * i)) & 0xFFU);
  }
  return bytes;
}

/// Collects bytes and notes which files are open when `mark` is first
/// written (or, with an empty mark, at the first write).
class WatchingSink : public ByteSink {
 public:
  WatchingSink(const MemoryFileSystem& files, std::string_view mark, std::vector<std::string>& open_then)
      : files_(files), mark_(mark), open_then_(open_then) {}
  int write_all(std::string_view written) override {
    if (!seen_ && written.find(mark_) != std::string_view::npos) {
      seen_ = true;
      open_then_ = files_.open_files();
    }
    bytes += written;
    return 0;
  }
  std::string bytes;

 private:
  const MemoryFileSystem& files_;
  std::string_view mark_;
  std::vector<std::string>& open_then_;
  bool seen_ = false;
};

/// One run of the program on files in memory.
struct MemoryRun {
  MemoryFileSystem files;
  int status = -1;
  std::string out;
  std::string err;
  /// The files open when the stop text or a report on the error stream was
  /// written: the files that the end of the run has to close.
  std::vector<std::string> open_at_end;

  /// PERIODS with 0, 3600, 86400 and 604800 s and, for each entry, the
  /// matrix file of a 30 cm layer (lambda 0.2 W/(m K), rho 800 kg/m3,
  /// c 900 J/(kg K)) between surface resistances of 0.13 m2 K/W.
  void lay_standard_files() {
    files.add_file("PERIODS", "Perioden\n0\n3600\n86400\n604800\n");
    for (const int period : {0, 3600, 86400, 604800}) {
      files.add_file(std::to_string(period) + ".ILW",
                     matrix_file_bytes(testing::homogeneous_layer_matrix(0.3, 0.2, 800, 900, 0.13, 1, period, 0)));
    }
  }

  /// Runs the program with `console_input` typed; `terminals` tells whether
  /// standard input and output are terminals.
  void run(std::string console_input, bool terminals = false) {
    WatchingSink console(files, "Stop - Program terminated.", open_at_end);
    WatchingSink errors(files, "", open_at_end);
    StringLineSource in(std::move(console_input), {.max_length = 130, .ctrl_z_ends = true});
    status = run_program({console, errors, in, terminals}, files);
    out = std::move(console.bytes);
    err = std::move(errors.bytes);
  }
};

}  // namespace heatcap::fakes
