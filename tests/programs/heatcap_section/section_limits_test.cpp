// Runs of the built heatcap-section at the edges of what it can do: too
// little memory, too many rectangles, endless inputs, walls thick for
// their period, inputs beyond the solver's accuracy. Each ends with a
// clear message and nothing written, or with results that are right.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/matrix_file.h"
#include "solvers/solver_factory.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/section_fixtures.h"
#include "support/section_program_runs.h"

namespace heatcap::testing {
namespace {

namespace fs = std::filesystem;

const std::string& kSection = kSectionProgram;
const std::string kExamples = HEATCAP_EXAMPLES;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC tells of its sanitizers by the macros above, Clang by __has_feature. That query stands in an
// #if of its own, since a compiler without it could not parse the call even behind a false
// `defined`.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

struct SectionLimits : SectionProgramRuns {
  /// heatcap-section with its address space limited to `kilobytes` (ulimit -v).
  ProgramRun section_within(long kilobytes, const std::vector<std::string>& arguments) {
    // The words after the script become $0 and "$@", so paths and arguments reach the program
    // without being split by the shell again. exec puts the program in the shell's place, which
    // makes the status that comes back the program's own; && keeps a failed ulimit from turning
    // into a run without a limit.
    std::vector<std::string> shell = {"-c", "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\" \"$@\"",
                                      kSection};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    ProgramRun done = run_program("/bin/sh", shell, dir, {}, console.path());
    EXPECT_FALSE(done.timed_out);
    return done;
  }
  CondMatrix matrix(const fs::path& file) {
    const std::string bytes = read_file(dir / file);
    EXPECT_EQ(kMatrixFileBytes, bytes.size()) << file;
    // The span below has a fixed length, so a file of another size must not reach it; the test has
    // then already failed and goes on with a default matrix.
    if (bytes.size() != kMatrixFileBytes) return {};
    return decode_matrix(std::span<const unsigned char, kMatrixFileBytes>(
        reinterpret_cast<const unsigned char*>(bytes.data()), kMatrixFileBytes));
  }
};

// Memory must stop these runs, not the cell limit. The block has 500 x 730 = 365000 cells at
// 0.0005 m, so 0.00031 m gives about 365000 · (0.5/0.31)² = 950000, still under 1000000. The
// refusal comes with status 1, an empty standard output and no output folder.
TEST_F(SectionLimits, RunsThatCannotGetTheirMemorySayHowMuchTheyNeed) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer's shadow memory needs an unlimited address space";
  struct Case {
    long kilobytes;
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {2000000, {"--cell", "0.00031", "--threads", "1"}},  // the factors alone take several GB
      {2000000, {"--cell", "0.00031"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {kExamples + "/perforated-block.section", "--out", "out"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProgramRun run = section_within(c.kilobytes, arguments);
    SCOPED_TRACE(c.kilobytes);
    EXPECT_EQ(1, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("perforated-block.section: not enough memory: the grid of ")) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(" GB for the factors of one period, and ")) << run.err;
    EXPECT_EQ("", run.out);
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
}

TEST_F(SectionLimits, ARefinementTheMemoryCannotHoldStopsThereAndSaysSo) {
  // In 600 MB the default grid is solved, its first halving's factors do
  // not fit: the run ends well, with the matrices of the grid it solved and
  // the plain statement on the console and in folder.json.
  if (kSanitized) GTEST_SKIP() << "a sanitizer's shadow memory needs an unlimited address space";
  // Halving every cell in both directions gives four times as many, so the 163200 cells of the
  // message below belong to a first grid of 40800, the only one solved.
  const ProgramRun run = section_within(600000, {kExamples + "/perforated-block.section", "--out", "out"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ("", run.err);
  EXPECT_NE(std::string::npos,
            run.out.find("accuracy: not reached: the memory left stopped the refinement, the factors of the next grid "
                         "of 163200 cells would not fit; the error is not estimated\n"))
      << run.out;
  const std::string folder = read_file(dir / "out/folder.json");
  EXPECT_NE(std::string::npos, folder.find("\"stopped_by\": \"memory\"")) << folder;
  EXPECT_NE(std::string::npos, folder.find("\"within_target\": false")) << folder;
  // The estimate needs two grids to compare. With a single one the file says null and not 0, which
  // would read as a perfect result.
  EXPECT_NE(std::string::npos, folder.find("\"largest_relative_error\": null")) << folder;
}

TEST_F(SectionLimits, TheMultigridSolverRunsWhereTheFactorsWouldNotFitAndSaysWhatItNeedsWhereItCannot) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer's shadow memory needs an unlimited address space";
  if (!section::multigrid_available()) GTEST_SKIP() << "this build has no multigrid solver";
  struct Case {
    long kilobytes;
    std::string solver, cell;
    std::string needs;  // what the message names; empty: the run succeeds
  };
  // The first two rows differ only in the solver: on 329 x 458 = 150682 cells the same 600000 kB
  // are too little for lu and enough for amg. The third has 365000 cells and half the memory,
  // where amg fails as well and names its own need.
  const Case cases[] = {
      {600000, "lu", "0.0008", "for the factors of one period"},  // 329 x 458 cells: about 0.6 GB of factors
      {600000, "amg", "0.0008", ""},                              // the same grid in about 0.1 GB
      {300000, "amg", "0.0005", "for the multigrid hierarchy of one period"},  // 500 x 730 cells: about 0.3 GB
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.solver + " at " + c.cell + " m in " + std::to_string(c.kilobytes) + " kB");
    // A folder for each case: the amg run that succeeds leaves one behind, and the check that a
    // refused run made none would otherwise find it.
    const std::string out = "out-" + c.solver + "-" + c.cell;
    const ProgramRun run = section_within(c.kilobytes, {kExamples + "/perforated-block.section", "--solver", c.solver,
                                                        "--cell", c.cell, "--periods", "0,3600", "--out", out});
    if (c.needs.empty()) {
      EXPECT_EQ(0, run.status) << run.err;
      EXPECT_EQ("", run.err);
      EXPECT_TRUE(fs::exists(dir / out / "3600.ILW"));
      continue;
    }
    EXPECT_EQ(1, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("perforated-block.section: not enough memory: the grid of ")) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(" GB " + c.needs + ", and ")) << run.err;
    EXPECT_EQ("", run.out);
    EXPECT_FALSE(fs::exists(dir / out));
  }
}

/// `count` small squares of b over a fill of a, at places of a fixed
/// pseudo-random sequence.
std::string scattered_rectangles(int count) {
  std::string text = "width 1\nthickness 1\nmaterial a 1 1000 1000\nmaterial b 2 1000 1000\nfill a\n";
  std::uint64_t state = 12345;
  auto next = [&] {
    // The multiplication wraps at 64 bits, which is well defined for unsigned numbers, so every
    // run draws the same places. The shift leaves the upper 53 bits, and divided by 2^53 they give
    // a double from 0 up to, but not including, 1.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  for (int k = 0; k < count; ++k) {
    // The factor 0.99 keeps each square inside the 1 m x 1 m section: its far corner lies below
    // 0.99 + 0.005 = 0.995.
    const double x = 0.99 * next(), y = 0.99 * next();
    text += "rect b " + std::to_string(x) + " " + std::to_string(x + 0.005) + " " + std::to_string(y) + " " +
            std::to_string(y + 0.005) + "\n";
  }
  return text;
}

// The edges of the rectangles are grid lines, so n scattered squares give up to 2n lines each way:
// 10000 squares come to about 20000 x 20000, or 400 million cells, against the limit of 1000000.
// The time limit shows that the count alone leads to the refusal.
TEST_F(SectionLimits, ThousandsOfRectanglesAreRefusedBeforeTheirBandGridIsMade) {
  for (const int count : {10000, 20000}) {
    SCOPED_TRACE(count);
    write("many.section", scattered_rectangles(count));
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = section({"many.section", "--out", "out", "--periods", "0"});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(1, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("many.section: the edges of the section's rectangles alone give a grid "
                                              "of "))
        << run.err;
    EXPECT_NE(std::string::npos, run.err.find(" cells, more than the limit of 1000000 cells")) << run.err;
    EXPECT_LT(seconds, 5.0);
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
}

TEST_F(SectionLimits, EndlessAndWriterlessInputsEndPromptly) {
  write("wall.section", section::testing::kPlasteredBrick);
  // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody does
  // here, so a plain open would hang. /dev/zero is the opposite case, data that never ends, cut
  // off at 67108864 bytes, which is 64 · 1024 · 1024.
  ASSERT_EQ(0, ::mkfifo((dir / "fifo").c_str(), 0600));
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"/dev/zero", "--out", "out"},
       "cannot read /dev/zero: it holds more than 67108864 bytes, more than any such file needs\n"},
      {{"wall.section", "--periods-file", "/dev/zero", "--out", "out"},
       "cannot read /dev/zero: it holds more than 67108864 bytes, more than any such file needs\n"},
      {{"fifo", "--out", "out"}, "cannot read fifo: it holds no data to read (a FIFO or device without a writer)\n"},
      {{"wall.section", "--periods-file", "fifo", "--out", "out"},
       "cannot read fifo: it holds no data to read (a FIFO or device without a writer)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = section(c.arguments);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("heatcap-section: " + c.message, run.err);
    EXPECT_EQ("", run.out);
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
}

TEST_F(SectionLimits, WallsThickForTheirPeriodAreSolvedExactly) {
  // kd beyond a double's exponent: the far side no longer answers (L12 = 0)
  // and each face is a semi-infinite solid, as the grid finds too.
  write("wood.section", "width 1\nmaterial wood 0.13 500 1600\nlayer wood 1\n");
  struct Case {
    std::string file, periods, period;
  };
  // For the wood, kd is d · √(ωρc/2λ) with ω = 2π/30 per second: √(0.2094 · 800000 / 0.26) is
  // about 803 for 1 m. e^803 is beyond the largest double, about e^709.8, so sinh or cosh of it
  // taken directly would overflow.
  const std::vector<Case> cases = {
      {kExamples + "/brick-wall.section", "0,1", "1"},
      {kExamples + "/brick-wall.section", "0,2", "2"},
      {"wood.section", "0,30", "30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.periods);
    const ProgramRun exact = section({c.file, "--periods", c.periods, "--out", "exact"});
    ASSERT_EQ(0, exact.status) << exact.err;
    const ProgramRun numeric = section({c.file, "--periods", c.periods, "--out", "numeric", "--numeric"});
    ASSERT_EQ(0, numeric.status) << numeric.err;
    const CondMatrix e = matrix(fs::path("exact") / (c.period + ".ILW"));
    const CondMatrix n = matrix(fs::path("numeric") / (c.period + ".ILW"));
    // Exactly zero, not just small: for the wood the share that crosses falls as e^-803, about
    // 10^-349, below the smallest double. L11 must not vanish with it, since the near face still
    // takes up heat.
    EXPECT_EQ(0, e.l12.re.value());
    EXPECT_EQ(0, e.l12.im.value());
    EXPECT_NE(0, e.l11.re.value());
    // The heat stays in a thin layer at the face, which the grid only approximates, so 1 % of the
    // exact element is allowed.
    EXPECT_NEAR(e.l11.re.value(), n.l11.re.value(), 0.01 * std::abs(e.l11.re.value()));
    EXPECT_NEAR(e.l11.im.value(), n.l11.im.value(), 0.01 * std::abs(e.l11.im.value()));
    EXPECT_NEAR(e.l22.re.value(), n.l22.re.value(), 0.01 * std::abs(e.l22.re.value()));
  }
}

TEST_F(SectionLimits, InputsBeyondTheSolversAccuracyAreRefusedNotSolvedIntoNonsense) {
  // Each once ended with exit 0 and matrices of no meaning: U 0, -nan, inf,
  // a wrong sign, a grid of two cells through the wall.
  const std::string materials = "material a 0.004 1000 1000\nmaterial b 1e10 1000 1000\n";
  struct Case {
    std::string description;  // empty: the brick wall example
    std::vector<std::string> options;
    int status;
    std::string message_part;
  };
  // What is refused in the description ends with status 1, with line and column where a single
  // value is to blame; an option out of range ends with 2. Two limits concern values taken
  // together: 1e10 / 0.004 gives the contrast of 2.5e12, and 1e38 · 1e300 overflows a double. The
  // first case has that contrast too, but its thickness is what gets reported.
  const std::vector<Case> cases = {
      {"width 0.25\nthickness 1e12\n" + materials + "fill a\nrect b 0 0.1 0 0.1\n",
       {},
       1,
       "w.section:2:11: the thickness 1e+12 m is more than 20 m: the dimensions are in m"},
      {"width 3e38\nthickness 0.3\n" + materials + "fill a\nrect a 0 0.1 0 0.1\n",
       {},
       1,
       "w.section:1:7: the width 3e+38 m is more than 20 m: the dimensions are in m"},
      {"width 0.25\nthickness 1e-9\n" + materials + "fill a\nrect a 0 0.1 0 1e-10\n",
       {},
       1,
       "w.section:2:11: the thickness 1e-09 m is less than 0.1 mm, the least that heatcap-section solves"},
      {"width 0.25\nthickness 0.3\n" + materials + "fill a\nrect b 0 0.25 0.1 0.2\n",
       {},
       1,
       "w.section: the conductivities differ by a factor of 2.5e+12"},
      {"width 0.25\nthickness 0.3\nmaterial a 1 1000 1000\nmaterial b 1 1e38 1e300\nfill a\nrect b 0 0.1 0 0.1\n",
       {},
       1,
       "w.section: material 'b': its heat capacity per volume ρc = 1e+38 kg/m³ × 1e+300 J/(kg·K) is not a finite "
       "number"},
      {"", {"--rs", "1e30"}, 2, "--rs: 1e30 m²K/W is more than the largest surface resistance, 10 m²K/W"},
      {"", {"--rs", "1e39"}, 2, "--rs: 1e39 m²K/W is more than the largest surface resistance, 10 m²K/W"},
      {"", {"--rs1", "0.13", "--rs2", "1e308", "--numeric"}, 2, "--rs2: 1e308 m²K/W is more than the largest"},
      {"",
       {"--temperatures", "1e300,-1e300", "--svg", "p.svg"},
       2,
       "--temperatures: 1e300,-1e300 °C lies beyond -1000 to 1000 °C"},
  };
  for (const Case& c : cases) {
    // Reads two words of the options, so a case that has any must give at least two.
    SCOPED_TRACE(c.description + (c.options.empty() ? "" : c.options[0] + " " + c.options[1]));
    std::string file = kExamples + "/brick-wall.section";
    if (!c.description.empty()) {
      write("w.section", c.description);
      file = "w.section";
    }
    std::vector<std::string> arguments = {file, "--out", "out", "--periods", "0,86400"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProgramRun run = section(arguments);
    EXPECT_EQ(c.status, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(c.message_part)) << run.err;
    EXPECT_EQ("", run.out);
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_FALSE(fs::exists(dir / "p.svg"));
  }
}

TEST_F(SectionLimits, TheLargestAcceptedSurfaceResistanceAndContrastStillSolveRight) {
  // 10 m²K/W each side and conductivities 10⁶ apart: the grid's U is that
  // of the same wall as layers.
  write("drawn.section",
        "width 0.25\nthickness 0.3\nmaterial a 0.004 1000 1000\nmaterial b 4000 1000 1000\nfill a\n"
        "rect b 0 0.25 0.1 0.2\n");
  // The same wall as above: its rect covers the whole width from 0.1 to 0.2 m, so heat flows
  // straight through as in three layers. The drawn one is solved on the grid, the layered one by
  // the exact formula, which makes the second a reference for the first.
  write("layers.section",
        "width 0.25\nmaterial a 0.004 1000 1000\nmaterial b 4000 1000 1000\nlayer a 0.1\nlayer b 0.1\n"
        "layer a 0.1\n");
  for (const std::string rs : {"0.13", "10"}) {
    SCOPED_TRACE(rs);
    const ProgramRun drawn = section({"drawn.section", "--out", "drawn", "--periods", "0", "--rs", rs});
    ASSERT_EQ(0, drawn.status) << drawn.err;
    const ProgramRun layers = section({"layers.section", "--out", "layers", "--periods", "0", "--rs", rs});
    ASSERT_EQ(0, layers.status) << layers.err;
    const double u_drawn = matrix("drawn/0.ILW").l12.re.value(), u_layers = matrix("layers/0.ILW").l12.re.value();
    EXPECT_NEAR(u_layers, u_drawn, 1e-6 * u_layers);
    const double rs_value = std::stod(rs);
    // L12 of the steady state is U times the width: with 10 m²K/W on each side 0.25 / (20 + 50 +
    // 0.000025), about 0.0035714. This ties the reference itself to a hand calculation, as two
    // runs could agree on a wrong value.
    EXPECT_NEAR(0.25 / (2 * rs_value + 0.2 / 0.004 + 0.1 / 4000), u_layers, 1e-12);
  }
}

TEST_F(SectionLimits, ACellSizeALayeredWallDoesNotUseIsNamed) {
  const std::string note_of_option =
      "note: --cell 0.001 is not used: a layered wall's matrices are exact; --numeric solves it on a grid of that "
      "cell\n";
  const std::string note_of_statement =
      "note: celled.section:4:6: the cell of 0.002 m is not used: a layered wall's matrices are exact; --numeric "
      "solves it on a grid of that cell\n";
  write("celled.section", "width 0.25\nmaterial brick 0.45 1600 1000\nlayer brick 0.3\ncell 0.002\n");
  struct Case {
    std::string file;
    std::vector<std::string> options;
    std::string note;  // empty: none
  };
  // A cell size matters only on a grid, so each note goes with a run that has none. celled.section
  // with --cell 0.001 is told of the option alone, not of its own 0.002 m.
  const std::vector<Case> cases = {
      {kExamples + "/brick-wall.section", {"--cell", "0.001"}, note_of_option},
      {kExamples + "/brick-wall.section", {"--cell", "0.001", "--numeric"}, ""},  // the grid takes it
      {kExamples + "/brick-wall.section", {}, ""},
      {"celled.section", {}, note_of_statement},
      {"celled.section", {"--cell", "0.001"}, note_of_option},  // the option takes the statement's place
      {"celled.section", {"--numeric"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + (c.options.empty() ? "" : " " + c.options[0]));
    std::vector<std::string> arguments = {c.file, "--out", "out", "--periods", "0,86400"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProgramRun run = section(arguments);
    ASSERT_EQ(0, run.status) << run.err;
    // One note at most, and the one that names what is not used.
    std::size_t notes = 0;
    // Counts by words that both notes share, so a second note of the other kind is caught too.
    for (std::size_t at = run.out.find("is not used"); at != std::string::npos;
         at = run.out.find("is not used", at + 1))
      ++notes;
    EXPECT_EQ(c.note.empty() ? 0U : 1U, notes) << run.out;
    if (!c.note.empty()) {
      EXPECT_NE(std::string::npos, run.out.find(c.note)) << run.out;
    }
  }
}

}  // namespace
}  // namespace heatcap::testing
