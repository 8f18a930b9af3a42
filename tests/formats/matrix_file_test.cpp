/*
 * Checks how 64 bytes become a matrix, how they are gathered from reads that may come up short or
 * fail, and how the file of a period is named. Byte tables written by hand are the reference, and
 * parts_of() flattens a decoded matrix into the same order, so that one comparison covers all
 * eight numbers. FileBytes plays the open file for read_matrix(), with the size of its reads and
 * the place of its failure set by each case.
 */
#include "formats/matrix_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace heatcap {
namespace {

// The doubles 1 to 8, little-endian, written out byte by byte: the matrix
// column by column, L11 = 1 + 2i, L21 = 3 + 4i, L12 = 5 + 6i, L22 = 7 + 8i.
const unsigned char kOneToEight[64] = {
    0, 0, 0, 0, 0, 0, 0xF0, 0x3F,  // 1
    0, 0, 0, 0, 0, 0, 0x00, 0x40,  // 2
    0, 0, 0, 0, 0, 0, 0x08, 0x40,  // 3
    0, 0, 0, 0, 0, 0, 0x10, 0x40,  // 4
    0, 0, 0, 0, 0, 0, 0x14, 0x40,  // 5
    0, 0, 0, 0, 0, 0, 0x18, 0x40,  // 6
    0, 0, 0, 0, 0, 0, 0x1C, 0x40,  // 7
    0, 0, 0, 0, 0, 0, 0x20, 0x40,  // 8
};

// Every byte of a part counts: 0.1, -2.5, 1/3 and pi, whose bytes all differ.
const unsigned char kMixed[64] = {
    0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F,  // 0.1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0,  // -2.5
    0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0xD5, 0x3F,  // 1/3
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80,  // -0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0xBF,  // -1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x59, 0x40,  // 100
    0x18, 0x2D, 0x44, 0x54, 0xFB, 0x21, 0x09, 0x40,  // pi
};

using Parts = std::array<double, 8>;  // L11, L21, L12, L22, each real then imaginary

// The order is the file's, column by column, so L21 comes before L12; listing the parts row by row
// would swap the two in every comparison.
Parts parts_of(const CondMatrix& m) {
  return {m.l11.re.value(), m.l11.im.value(), m.l21.re.value(), m.l21.im.value(),
          m.l12.re.value(), m.l12.im.value(), m.l22.re.value(), m.l22.im.value()};
}

const Parts kOneToEightParts = {1, 2, 3, 4, 5, 6, 7, 8};

TEST(DecodeMatrix, ColumnByColumnLittleEndian) {
  EXPECT_EQ(kOneToEightParts, parts_of(decode_matrix(kOneToEight)));
  const Parts mixed = parts_of(decode_matrix(kMixed));
  EXPECT_EQ((Parts{0.1, -2.5, 1.0 / 3, 0, 0, -1, 100, 0x1.921fb54442d18p+1}), mixed);
  // Needed apart from the comparison above, because -0 == 0 holds: only the sign bit shows that
  // the imaginary part of L21 kept its sign.
  EXPECT_TRUE(std::signbit(mixed[3]));
}

/// A file's bytes handed out at most `chunk` at a time; `fail_at` makes the
/// read that would pass that offset fail.
struct FileBytes {
  std::string bytes;
  std::size_t chunk = 4096;
  std::size_t fail_at = std::string::npos;
  std::size_t position = 0;

  long operator()(char* out, std::size_t size) {
    // The check comes before anything is copied, so a failing read delivers no bytes and leaves
    // the position alone. With chunk and fail_at both 16, the first read ends at 16 and succeeds;
    // the second would reach 32 and returns -1. The default npos is never passed.
    if (position + std::min(size, chunk) > fail_at) return -1;
    // At the end no bytes are left, so the count is 0, which tells the reader that the file is
    // over.
    const std::size_t count = std::min({size, chunk, bytes.size() - position});
    bytes.copy(out, count, position);
    position += count;
    return static_cast<long>(count);
  }
};

std::string one_to_eight(std::size_t length) {
  // The size is passed because the bytes begin with zeros, at which a C string would end.
  std::string bytes(reinterpret_cast<const char*>(kOneToEight), sizeof kOneToEight);
  bytes.resize(length, '\x7F');  // longer files get bytes that are not a matrix
  return bytes;
}

struct ReadCase {
  const char* what;
  std::size_t length;
  std::size_t chunk;
  std::size_t fail_at;
  MatrixRead::Outcome outcome;
};

// Reads of 5 bytes end inside numbers, so the pieces must be joined before decoding. A length of
// 37 is the first column's 32 bytes and 5 of L12.
const ReadCase kReads[] = {
    {"64 bytes", 64, 4096, std::string::npos, MatrixRead::Outcome::read},
    {"64 bytes in reads of 5", 64, 5, std::string::npos, MatrixRead::Outcome::read},
    {"100 bytes, the rest ignored", 100, 4096, std::string::npos, MatrixRead::Outcome::read},
    {"empty", 0, 4096, std::string::npos, MatrixRead::Outcome::too_short},
    {"one column", 32, 4096, std::string::npos, MatrixRead::Outcome::too_short},
    {"one column in reads of 16", 32, 16, std::string::npos, MatrixRead::Outcome::too_short},
    {"cut inside L12", 37, 4096, std::string::npos, MatrixRead::Outcome::too_short},
    {"one byte missing", 63, 4096, std::string::npos, MatrixRead::Outcome::too_short},
    {"error at the start", 64, 4096, 0, MatrixRead::Outcome::read_error},
    {"error after L11", 64, 16, 16, MatrixRead::Outcome::read_error},
};

TEST(ReadMatrix, FirstSixtyFourBytesOrWhyNot) {
  for (const ReadCase& c : kReads) {
    // Made anew for each case, since reading moves its position.
    FileBytes file{one_to_eight(c.length), c.chunk, c.fail_at};
    const MatrixRead read = read_matrix(file);
    EXPECT_EQ(c.outcome, read.outcome) << c.what;
    if (c.outcome == MatrixRead::Outcome::read) {
      EXPECT_EQ(kOneToEightParts, parts_of(read.matrix)) << c.what;
    }
  }
}

TEST(MatrixFile, NamedAfterTheListEntryAsHeatcapOpensIt) {
  EXPECT_EQ("86400.ILW", matrix_file_name(86400));
  EXPECT_EQ("0.ILW", matrix_file_name(0));
  EXPECT_EQ("99999999.ILW", matrix_file_name(99999999));
  // The entry keeps its leading zero and is set to the right of eight places, so the field has 8 +
  // 4 = 12 characters.
  EXPECT_EQ("   03600.ILW", matrix_file_field(Text8("03600")).field());
  // The file name drops the blanks in front but keeps the one inside.
  EXPECT_EQ("a b.ILW", matrix_file_field(Text8(" a b")).file_name());
}

}  // namespace
}  // namespace heatcap
