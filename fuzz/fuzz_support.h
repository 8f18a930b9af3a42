#pragma once

// Helpers shared by the fuzz targets: taking typed values from the input
// bytes, collecting console bytes in memory, and failing loudly.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "text/channel.h"
#include "text/run_end.h"

namespace heatcap::fuzz {

/// Ends the process with a message: libFuzzer records the input as a crash,
/// a replay run fails.
[[noreturn]] inline void fail(std::string_view what, std::string_view detail = {}) {
  std::fprintf(stderr, "\nfuzz property violated: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size()), detail.data());
  std::abort();
}

/// Control bytes as \r, \n and \xNN, for messages.
inline std::string visible(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (byte < 32 || byte >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      text += hex;
    } else {
      text += c;
    }
  }
  return text;
}

/// Takes typed values from the front of the input; past its end every value
/// is zero.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t byte() { return position_ < size_ ? data_[position_++] : 0; }

  std::uint32_t u32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(byte()) << (8 * i);
    return value;
  }

  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }

  /// A single of any finite bit pattern; NaN and infinity patterns lose their
  /// top exponent bit, which keeps them finite and keeps the sign.
  float finite_single() {
    std::uint32_t bits = u32();
    if ((bits & 0x7F800000U) == 0x7F800000U) bits &= ~0x40000000U;
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  /// Up to `count` bytes as text.
  std::string_view text(std::size_t count) {
    const std::size_t taken = std::min(count, size_ - position_);
    const std::string_view result(reinterpret_cast<const char*>(data_) + position_, taken);
    position_ += taken;
    return result;
  }

  /// Everything not yet taken.
  std::string_view rest() { return text(size_ - position_); }

  bool empty() const { return position_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

/// Console or error-stream bytes collected in memory; writes never fail.
class MemorySink : public ByteSink {
 public:
  int write_all(std::string_view bytes) override {
    this->bytes += bytes;
    return 0;
  }
  std::string bytes;
};

/// True when `number` is one of `numbers`.
inline bool one_of(int number, std::span<const int> numbers) {
  for (const int candidate : numbers) {
    if (number == candidate) return true;
  }
  return false;
}
inline bool one_of(int number, std::initializer_list<int> numbers) {
  return one_of(number, std::span<const int>(numbers.begin(), numbers.size()));
}

/// The numbers of the read errors that the free-form read and the line
/// read can report.
inline constexpr int kReadErrorNumbers[] = {6100, 6101, 6102, 6103, 6104, 6302, 6303,
                                            6407, 6500, 6501, 6502, 6503, 6504};
/// The numbers of a record that cannot be written.
inline constexpr int kWriteErrorNumbers[] = {6421, 6422};
/// The floating-point faults and the failing elementary functions.
inline constexpr int kMathErrorNumbers[] = {6101, 6103, 6104, 6108, 6201, 6202, 6203, 6204, 6205, 6206};

inline std::string describe(const RunError& error) {
  return std::string(1, error.letter) + std::to_string(error.number) + " " + error.source + ": " + error.message;
}

}  // namespace heatcap::fuzz
