// The matrix file reader and the scaling to unit area on arbitrary bytes.
//
// Input: 1 byte, how the file hands out its bytes (bits 0-5: at most 1 to
// 64 bytes per read; bit 6: a read error after the first read); 4 + 4
// bytes, the section width and length as singles of any bit pattern; then
// the file's bytes.
//
// Properties: no crash; a file shorter than 64 bytes is too short, an
// error is a read error, any other file gives the eight doubles of its
// first 64 bytes; scaling either gives (x / width) / length for every part
// or ends with the floating-point fault that the first failing division of
// the order L11, L12, L21, L22 (imaginary part first) makes; a scaled matrix
// holds no infinity and no NaN.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "formats/matrix_file.h"
#include "fuzz_support.h"
#include "text/run_end.h"
#include "thermal/checked.h"
#include "thermal/unit_area.h"

namespace heatcap::fuzz {
namespace {

double double_at(std::string_view bytes, std::size_t index) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[index * 8 + i])) << (8 * i);
  }
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

float single_from(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

/// The fault number of one division, or 0 when its result is finite.
int division_fault(double dividend, double divisor, double& quotient) {
  if (std::isnan(dividend) && divisor != 0) return 6101;
  if (divisor == 0) return dividend == 0 || std::isnan(dividend) ? 6101 : 6103;
  quotient = dividend / divisor;
  if (std::isnan(quotient)) return 6101;
  if (std::isinf(quotient)) return 6104;
  return 0;
}

/// What scaling must give: the parts in the scaling order, and the first fault.
struct ScalingModel {
  double parts[8];  // L11 im, re; L12 im, re; L21 im, re; L22 im, re
  int fault = 0;
};

ScalingModel scaling_model(const CondMatrix& m, float width, float length) {
  const double order[8] = {m.l11.im.value(), m.l11.re.value(), m.l12.im.value(), m.l12.re.value(),
                           m.l21.im.value(), m.l21.re.value(), m.l22.im.value(), m.l22.re.value()};
  ScalingModel model{};
  for (int i = 0; i < 8; ++i) {
    double per_width = 0;
    if ((model.fault = division_fault(order[i], width, per_width)) != 0) return model;
    if ((model.fault = division_fault(per_width, length, model.parts[i])) != 0) return model;
  }
  return model;
}

void check_scaling(CondMatrix matrix, float width, float length) {
  const ScalingModel model = scaling_model(matrix, width, length);
  try {
    scale_to_unit_area(matrix, width, length);
  } catch (const RunError& error) {
    if (error.letter != 'M' || error.source != "MATH" || error.number != model.fault) {
      fail("scaling ended with another report", describe(error) + ", expected M" + std::to_string(model.fault));
    }
    return;
  }
  if (model.fault != 0) fail("scaling went through a floating-point fault", "M" + std::to_string(model.fault));
  const double scaled[8] = {matrix.l11.im.value(), matrix.l11.re.value(), matrix.l12.im.value(), matrix.l12.re.value(),
                            matrix.l21.im.value(), matrix.l21.re.value(), matrix.l22.im.value(), matrix.l22.re.value()};
  for (int i = 0; i < 8; ++i) {
    if (!std::isfinite(scaled[i])) fail("a scaled part is not finite");
    if (!same(scaled[i], model.parts[i])) fail("a scaled part is not (x / width) / length", std::to_string(i));
  }
}

}  // namespace
}  // namespace heatcap::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace heatcap;
  using namespace heatcap::fuzz;
  ByteReader input(data, size);
  const std::uint8_t control = input.byte();
  const std::size_t chunk = (control & 63U) + 1;
  const bool read_fails = (control & 64U) != 0;
  const float width = single_from(input.u32());
  const float length = single_from(input.u32());
  const std::string_view file = input.rest();

  std::size_t position = 0;
  int reads = 0;
  const MatrixRead read = read_matrix([&](char* out, std::size_t room) -> long {
    if (read_fails && reads++ == 1) return -1;
    const std::size_t count = std::min({room, chunk, file.size() - position});
    std::memcpy(out, file.data() + position, count);
    position += count;
    return static_cast<long>(count);
  });

  // The second read fails, if the first one left the matrix incomplete.
  const std::size_t first = std::min({chunk, file.size(), kMatrixFileBytes});
  const bool error_reached = read_fails && first > 0 && first < kMatrixFileBytes;
  const MatrixRead::Outcome expected = error_reached                    ? MatrixRead::Outcome::read_error
                                       : file.size() < kMatrixFileBytes ? MatrixRead::Outcome::too_short
                                                                        : MatrixRead::Outcome::read;
  if (read.outcome != expected) fail("the matrix file read ended otherwise than its bytes say");
  if (read.outcome != MatrixRead::Outcome::read) return 0;

  const CondMatrix& m = read.matrix;
  const double in_file_order[8] = {m.l11.re.value(), m.l11.im.value(), m.l21.re.value(), m.l21.im.value(),
                                   m.l12.re.value(), m.l12.im.value(), m.l22.re.value(), m.l22.im.value()};
  for (std::size_t i = 0; i < 8; ++i) {
    if (!same(in_file_order[i], double_at(file, i)))
      fail("a matrix part is not the double of its 8 bytes", std::to_string(i));
  }
  check_scaling(read.matrix, width, length);
  return 0;
}
