/*
 * Converts between a conductance matrix and the 64 bytes of its file, building and splitting each
 * double by shifts so that the host's byte order plays no part; both directions must keep the same
 * element order.
 */
#include "formats/matrix_file.h"

#include <bit>

namespace heatcap {
namespace {

double little_endian_double(std::span<const unsigned char, kMatrixFileBytes> bytes, std::size_t index) {
  std::uint64_t bits = 0;
  // The byte is widened to 64 bits before the shift, since a shift by up to 56 would overflow an
  // int. For 1.0, byte 6 (0xF0) and byte 7 (0x3F) give 0x3FF0000000000000.
  for (std::size_t i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(bytes[index * 8 + i]) << (8 * i);
  return std::bit_cast<double>(bits);
}

void put_little_endian_double(std::array<unsigned char, kMatrixFileBytes>& bytes, std::size_t index, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < 8; ++i) bytes[index * 8 + i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xFF);
}

}  // namespace

CondMatrix decode_matrix(std::span<const unsigned char, kMatrixFileBytes> bytes) {
  auto element = [&](std::size_t first) {
    return Complex{little_endian_double(bytes, first), little_endian_double(bytes, first + 1)};
  };
  return {element(0), element(2), element(4), element(6)};
}

std::string matrix_file_name(long period_s) { return matrix_file_field(Text8(std::to_string(period_s))).file_name(); }

std::array<unsigned char, kMatrixFileBytes> encode_matrix(const CondMatrix& matrix) {
  std::array<unsigned char, kMatrixFileBytes> bytes{};
  std::size_t index = 0;
  // L21 comes second and fills doubles 2 and 3, which decode_matrix takes up as element(2).
  for (const Complex* element : {&matrix.l11, &matrix.l21, &matrix.l12, &matrix.l22}) {
    put_little_endian_double(bytes, index++, element->re.value());
    put_little_endian_double(bytes, index++, element->im.value());
  }
  return bytes;
}

}  // namespace heatcap
