/*
 * Computes the input files of a whole run and writes them into one folder. A single pass over the
 * hour list puts each period, in seconds, into PERIODS and into the name of its matrix file, so
 * the list and the files agree. A matrix that fails ends the pass early with an error text.
 */
#include "run_inputs.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "support/fixture_setup.h"

namespace heatcap::bench {
namespace {

constexpr double kThickness = 0.3;
constexpr double kLambda = 0.2;
constexpr double kDensity = 800;
constexpr double kHeatCapacity = 900;
constexpr double kSurfaceResistance = 0.13;

// Periods in hours; 0 is the steady state.
constexpr int kHours[kPeriodicEntries + 1] = {0,  1,  2,  3,  4,   6,   8,   12,  18,  24,
                                              36, 48, 72, 96, 120, 168, 240, 336, 504, 672};

bool write_matrix(const std::filesystem::path& file, long seconds) {
  const testing::LayerMatrix m = testing::homogeneous_layer_matrix(
      kThickness, kLambda, kDensity, kHeatCapacity, kSurfaceResistance, 1, static_cast<double>(seconds), 0);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (double value : m.values) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Shifting takes the lowest byte first, so the file is little-endian on any host.
    for (int i = 0; i < 8; ++i) out.put(static_cast<char>((bits >> (8 * i)) & 0xFF));
  }
  return static_cast<bool>(out);
}

}  // namespace

// 0.3, 800 and 0.13 repeat kThickness, kDensity and kSurfaceResistance; change them together.
const char* const kRunAnswers = "Homogene Wand 30 cm\nwand\n2\n1\n0.3\n800\n0.13\n0\n";

std::string write_run_inputs(const std::filesystem::path& folder) {
  std::ofstream periods(folder / "PERIODS", std::ios::binary | std::ios::trunc);
  periods << "Perioden\n";
  for (int hours : kHours) {
    // 2 h gives 7200 and so 7200.ILW; the steady state gives 0.ILW.
    const long seconds = 3600L * hours;
    periods << seconds << "\n";
    const std::filesystem::path matrix = folder / (std::to_string(seconds) + ".ILW");
    if (!write_matrix(matrix, seconds)) return "cannot write " + matrix.string();
  }
  std::ofstream answers(folder / "answers", std::ios::binary | std::ios::trunc);
  answers << kRunAnswers;
  // Closing flushes the buffers, so a write that fails only then still shows in the test below.
  periods.close();
  answers.close();
  if (!periods || !answers) return "cannot write into " + folder.string();
  return {};
}

}  // namespace heatcap::bench
