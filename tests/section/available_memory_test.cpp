/*
 * Checks how the memory left to a run is worked out, from text to number. The parsers get literal
 * file contents and give no value where a figure is absent or unreadable. memory_left then reduces
 * a set of readings to the smallest remainder, and the last test takes a real reading from the
 * live process.
 */
#include "section/available_memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace heatcap::section {
namespace {

TEST(AvailableMemory, ReadsMemAvailableInKilobytes) {
  struct Case {
    std::string_view text;
    std::optional<double> bytes;
  };
  const std::vector<Case> cases = {
      {"MemTotal:       24678064 kB\nMemFree:         1000000 kB\nMemAvailable:   13079592 kB\nBuffers: 1 kB\n",
       13079592.0 * 1024},
      {"MemAvailable: 5 kB", 5.0 * 1024},
      {"MemTotal:       24678064 kB\nMemFree:         1000000 kB\n", std::nullopt},  // an old kernel
      {"MemAvailable:   lots kB\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.bytes, meminfo_available_bytes(c.text)) << c.text;
}

TEST(AvailableMemory, ReadsTheGroupFilesOfBothVersions) {
  struct Case {
    std::string_view text;
    std::optional<double> bytes;
  };
  // A number must fill the line: 12ab gives no value rather than its leading 12.
  const std::vector<Case> cases = {
      {"2147483648\n", 2147483648.0},
      {"max\n", std::nullopt},                  // version 2 without a limit
      {"9223372036854771712\n", std::nullopt},  // version 1 without a limit
      {"", std::nullopt},
      {"12ab\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.bytes, group_memory_bytes(c.text)) << c.text;
}

TEST(AvailableMemory, FindsTheUnifiedGroupAndTheAddressSpace) {
  EXPECT_EQ(std::optional<std::string_view>("/user.slice/run-1.scope"),
            unified_group_path("4:memory:/a\n0::/user.slice/run-1.scope\n"));
  EXPECT_EQ(std::optional<std::string_view>("/"), unified_group_path("0::/\n"));
  EXPECT_EQ(std::nullopt, unified_group_path("4:memory:/process/5060\n1:cpu:/\n"));
  EXPECT_EQ(std::optional<double>(5619), statm_pages("5619 1468 1236 177 0 421 0\n"));
  EXPECT_EQ(std::nullopt, statm_pages(""));
}

TEST(AvailableMemory, TakesTheLeastOfTheSources) {
  const double g = 1024.0 * 1024 * 1024;
  struct Case {
    MemoryReadings readings;
    double left;
  };
  // A limit counts less what is already used: 2 g less 0.5 g leaves 1.5 g, below the 12 g of the
  // last field. Without readings the result is infinite, and use beyond a limit gives 0, not a
  // negative amount.
  const std::vector<Case> cases = {
      {{}, INFINITY},
      {{2 * g, 0.5 * g, std::nullopt, std::nullopt, 12 * g}, 1.5 * g},  // ulimit -v 2 GB
      {{std::nullopt, std::nullopt, 4 * g, 3 * g, 12 * g}, 1 * g},      // a container's limit nearly used
      {{std::nullopt, std::nullopt, 8 * g, 1 * g, 3 * g}, 3 * g},       // the machine itself is short
      {{1 * g, 2 * g, std::nullopt, std::nullopt, 12 * g}, 0},          // already beyond the limit
  };
  for (const Case& c : cases) EXPECT_EQ(c.left, memory_left(c.readings));
}

TEST(AvailableMemory, TheRunningProcessHasSomeLeft) {
  const double left = available_memory_bytes();
  EXPECT_GT(left, 0);
  // Infinity passes both checks, as it is the result when no source gives a reading.
  EXPECT_FALSE(std::isnan(left));
}

}  // namespace
}  // namespace heatcap::section
