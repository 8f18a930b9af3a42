#include "run/program.h"

#include <gtest/gtest.h>

#include "support/memory_run.h"

#include <string>
#include <vector>

namespace heatcap {
namespace {

using fakes::MemoryRun;
using Names = std::vector<std::string>;

// A 2-D section 1 m wide, 0.3 m thick, 800 kg/m3, Rs 0.13, one day selected.
const std::string kSelectedDay = "Testwand\nwand\n2\n1\n0.3\n800\n0.13\n24\n";

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A memory failure anywhere ends the run like a run-time error: the report,
// exit status 1, every file closed with what it holds.
TEST(RunEnd, MemoryFailureEndsTheRunWithItsReport) {
  MemoryRun run;
  run.lay_standard_files();
  run.files.exhaust_memory_at("86400.ILW");
  run.run(kSelectedDay);
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("\r\nrun-time error R6700: MEMORY\r\n- not enough memory for the run\r\n", run.err);
  EXPECT_EQ((Names{"PERIODS", "wand.ERG"}), run.open_at_end);
  EXPECT_EQ(Names{}, run.files.open_files());
  EXPECT_TRUE(
      ends_with(run.files.contents("wand.ERG"), "     aequivalente Waermeleitfaehigkeit:    .200 W/m*K\r\n\r\n"))
      << "the report keeps the steady-state block";
}

}  // namespace
}  // namespace heatcap
