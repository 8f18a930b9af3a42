#include "text/decimal_expansion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace heatcap {
namespace {

/// The digits and exponent by C's "%.16e", which the editing of singles was
/// first built on: glibc prints the exact decimal value rounded to 17
/// digits.
struct PrintedExpansion {
  std::string digits;
  int exponent = 0;
};

PrintedExpansion printed_expansion(double magnitude) {
  char text[40];
  std::snprintf(text, sizeof text, "%.16e", magnitude);
  PrintedExpansion result;
  result.digits += text[0];
  result.digits.append(text + 2, 16);
  result.exponent = std::atoi(text + 19) + 1;
  result.digits.resize(result.digits.find_last_not_of('0') + 1);
  return result;
}

/// Empty when the expansion of the single with these bits has the printed
/// digits and exponent, else what differs.
std::string difference(std::uint32_t bits) {
  const float value = std::bit_cast<float>(bits);
  const DecimalExpansion expansion(value);
  const PrintedExpansion printed = printed_expansion(value);
  if (expansion.digits() == printed.digits && expansion.exponent() == printed.exponent) return {};
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(bits));
  return std::string(hex) + ": " + std::string(expansion.digits()) + "e" + std::to_string(expansion.exponent()) +
         ", printed " + printed.digits + "e" + std::to_string(printed.exponent);
}

constexpr std::uint32_t kLargestFinite = 0x7F7FFFFFU;

/// The singles m x 2^-k (m odd) whose exact decimal value has exactly 18
/// significant digits: the 18th is then a 5, a tie at the 17th digit, which
/// printf rounds to even. Up to `per_power` of them for each k.
std::vector<std::uint32_t> ties_at_the_17th_digit(int per_power) {
  std::vector<std::uint32_t> ties;
  std::uint64_t five_power = 1;  // 5^k
  for (int k = 1; k <= 25; ++k) {
    five_power *= 5;
    const std::uint64_t low = std::max<std::uint64_t>(1, (100'000'000'000'000'000ULL + five_power - 1) / five_power);
    const std::uint64_t high = std::min<std::uint64_t>((1'000'000'000'000'000'000ULL - 1) / five_power, (1U << 24) - 1);
    if (low > high) continue;
    const std::uint64_t step =
        2 * std::max<std::uint64_t>(1, (high - low) / (2 * static_cast<std::uint64_t>(per_power)));
    for (std::uint64_t m = low | 1U; m <= high; m += step) {
      const float value = std::ldexp(static_cast<float>(m), -k);  // exact: m < 2^24
      ties.push_back(std::bit_cast<std::uint32_t>(value));
    }
  }
  return ties;
}

TEST(DecimalExpansion, DigitsAndExponent) {
  struct Case {
    float value;
    const char* digits;
    int exponent;
  };
  const Case cases[] = {
      {0.0F, "0", 0},
      {-0.0F, "0", 0},
      {1.0F, "1", 1},
      {-2.5F, "25", 1},
      {0.365F, "36500000953674316", 0},
      {86400.0F, "864", 5},
      {std::numeric_limits<float>::max(), "34028234663852886", 39},
      {std::numeric_limits<float>::min(), "11754943508222875", -37},
      {std::numeric_limits<float>::denorm_min(), "14012984643248171", -44},
      // 2^-25 = 2.98023223876953125e-8: the tie at the 17th digit goes to even.
      {0x1p-25F, "29802322387695312", -7},
  };
  for (const Case& c : cases) {
    const DecimalExpansion expansion(c.value);
    EXPECT_EQ(c.digits, expansion.digits()) << c.value;
    EXPECT_EQ(c.exponent, expansion.exponent()) << c.value;
  }
}

// Every exponent of the single, its smallest and largest significands and
// a fixed random sample of the others, and the ties at the 17th digit.
TEST(DecimalExpansion, SameDigitsAsPrintfOverAllExponents) {
  std::vector<std::uint32_t> samples = ties_at_the_17th_digit(2000);
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::uint32_t> significand(0, 0x7FFFFFU);
  for (std::uint32_t exponent = 0; exponent <= 254; ++exponent) {
    for (std::uint32_t low = 0; low < 32; ++low) {
      samples.push_back(exponent << 23 | low);
      samples.push_back(exponent << 23 | (0x7FFFFFU - low));
    }
    for (int i = 0; i < 8000; ++i) samples.push_back(exponent << 23 | significand(random));
  }
  int failures = 0;
  for (const std::uint32_t bits : samples) {
    if (bits == 0) continue;
    const std::string found = difference(bits);
    if (!found.empty() && ++failures <= 10) ADD_FAILURE() << found;
  }
  EXPECT_EQ(0, failures) << "of " << samples.size() << " singles";
}

// All 2^31 - 2^23 - 1 positive finite singles; takes minutes. Run by hand,
// from the build folder:
//   tests/heatcap_unit_tests --gtest_also_run_disabled_tests
//     --gtest_filter=DecimalExpansion.DISABLED_SameDigitsAsPrintfForEveryPositiveFiniteSingle
// HEATCAP_CHECK_THREADS sets the number of threads (default: all cores).
TEST(DecimalExpansion, DISABLED_SameDigitsAsPrintfForEveryPositiveFiniteSingle) {
  unsigned threads = std::max(1U, std::thread::hardware_concurrency());
  if (const char* set = std::getenv("HEATCAP_CHECK_THREADS")) threads = std::max(1, std::atoi(set));
  constexpr std::uint32_t kChunk = 1U << 20;
  std::atomic<std::uint32_t> next_chunk{0};
  std::atomic<std::uint64_t> checked{0};
  std::mutex found_lock;
  std::vector<std::string> found;
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (;;) {
        const std::uint64_t first = std::uint64_t{next_chunk.fetch_add(1)} * kChunk + 1;
        if (first > kLargestFinite) return;
        const std::uint64_t last = std::min<std::uint64_t>(first + kChunk - 1, kLargestFinite);
        for (std::uint64_t bits = first; bits <= last; ++bits) {
          std::string difference_found = difference(static_cast<std::uint32_t>(bits));
          if (!difference_found.empty()) {
            const std::lock_guard<std::mutex> hold(found_lock);
            found.push_back(std::move(difference_found));
          }
        }
        checked += last - first + 1;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(std::uint64_t{kLargestFinite}, checked.load());
  EXPECT_TRUE(found.empty()) << found.size() << " singles differ, the first: " << found.front();
}

}  // namespace
}  // namespace heatcap
