#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "text/file_name_field.h"

#include "thermal/cond_matrix.h"

namespace heatcap {

/// The bytes of a matrix file: eight little-endian doubles, the matrix
/// column by column (L11, L21, L12, L22), each element real part first.
inline constexpr std::size_t kMatrixFileBytes = 64;

/// The file-name field of a list entry's matrix file: the entry's text
/// right-adjusted and ".ILW"; the file opened is the field without blanks.
inline FileNameField matrix_file_field(const Text8& entry) { return FileNameField(entry, ".ILW"); }

/// The name of the matrix file of a period written in whole seconds
/// ("86400.ILW"), as heatcap opens it for that list entry.
std::string matrix_file_name(long period_s);

struct MatrixRead {
  enum class Outcome { read, too_short, read_error } outcome = Outcome::read;
  CondMatrix matrix;
};

/// Reads the first 64 bytes through `read` (returns the count, 0 at the
/// end, -1 on an error); anything after them is ignored.
template <typename Read>
MatrixRead read_matrix(Read&& read);

/// The matrix from exactly 64 bytes, independent of the host's byte order.
CondMatrix decode_matrix(std::span<const unsigned char, kMatrixFileBytes> bytes);

/// The 64 bytes of a matrix file that holds `matrix`, in the same layout.
std::array<unsigned char, kMatrixFileBytes> encode_matrix(const CondMatrix& matrix);

template <typename Read>
MatrixRead read_matrix(Read&& read) {
  unsigned char bytes[kMatrixFileBytes];
  std::size_t filled = 0;
  while (filled < kMatrixFileBytes) {
    const long count = read(reinterpret_cast<char*>(bytes) + filled, kMatrixFileBytes - filled);
    if (count < 0) return {MatrixRead::Outcome::read_error, {}};
    if (count == 0) return {MatrixRead::Outcome::too_short, {}};
    filled += static_cast<std::size_t>(count);
  }
  return {MatrixRead::Outcome::read, decode_matrix(bytes)};
}

}  // namespace heatcap
