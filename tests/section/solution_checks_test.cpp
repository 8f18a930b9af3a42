/*
 * Exercises the two gates around a calculation: check_inputs, which judges a section before it is
 * solved, and check_solution, which judges the results afterwards. The input cases pair a section
 * text with the whole message expected, so a change of wording in the checks has to be made here
 * too. The solution cases start from one real calculation that must pass untouched, then spoil a
 * copy of it in one respect at a time. A refusal can therefore be traced to that one change.
 */
#include "section/solution_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "section/section_calculation.h"
#include "support/section_fixtures.h"

namespace heatcap::section {
namespace {

SectionDescription drawn(const std::string& text) { return testing::described(text); }

// Block b covers 0.1 of the 0.25 width, so the section is not layered and has to be solved on the
// grid. Its conductivities differ by a factor of 2 and its extents are ordinary, so it passes the
// input checks as it stands.
const char* const kBlock =
    "width 0.25\nthickness 0.3\nmaterial a 0.5 1000 1000\nmaterial b 1 1000 1000\nfill a\nrect b 0 0.1 0 0.1\n";

TEST(SolutionChecks, InputsBeyondTheSolversAccuracyAreRefusedWithTheirCause) {
  struct Case {
    std::string text;
    // Passed on to check_inputs, since some limits hold for the grid alone: the same pair of
    // conductivities is refused with true and accepted with false.
    bool on_grid;
    std::string message;  // empty: accepted
  };
  // The cases sit on both sides of each limit. 4000 / 0.004 is exactly 10⁶ and still passes, while
  // 1e10 / 0.004 = 2.5e12 does not. A heat capacity of 1e38 × 1e300 exceeds the range of a double
  // and becomes infinite, which is refused with or without the grid, unless no part of the section
  // uses the material. A width of 20 against a thickness of 0.01 is a ratio of 2000, beyond the
  // limit of 1000, but is accepted for a layered wall.
  const std::vector<Case> cases = {
      {kBlock, true, ""},
      {"width 0.25\nthickness 0.3\nmaterial a 0.004 1000 1000\nmaterial b 4000 1000 1000\nfill a\n"
       "rect b 0 0.25 0.1 0.2\n",
       true, ""},  // a factor of 10⁶: accepted
      {"width 0.25\nthickness 0.3\nmaterial a 0.004 1000 1000\nmaterial b 1e10 1000 1000\nfill a\n"
       "rect b 0 0.25 0.1 0.2\n",
       true,
       "the conductivities differ by a factor of 2.5e+12, from 0.004 W/(m·K) ('a') to 1e+10 W/(m·K) ('b'); on the "
       "grid the solution keeps its accuracy up to a factor of 1e+06"},
      {"width 0.25\nmaterial a 0.004 1000 1000\nmaterial b 1e10 1000 1000\nlayer a 0.1\nlayer b 0.1\n", false,
       ""},  // the closed form has no such limit
      {"width 0.25\nthickness 0.3\nmaterial a 0.5 1000 1000\nmaterial b 1 1e38 1e300\nfill a\nrect b 0 0.1 0 0.1\n",
       true,
       "material 'b': its heat capacity per volume ρc = 1e+38 kg/m³ × 1e+300 J/(kg·K) is not a finite number; it "
       "must be a finite number greater than 0"},
      {"width 0.25\nmaterial a 0.5 1000 1000\nmaterial b 1 1e38 1e300\nlayer a 0.1\nlayer b 0.1\n", false,
       "material 'b': its heat capacity per volume ρc = 1e+38 kg/m³ × 1e+300 J/(kg·K) is not a finite number; it "
       "must be a finite number greater than 0"},
      {"width 0.25\nmaterial a 0.5 1000 1000\nmaterial unused 1 1e38 1e300\nlayer a 0.1\n", false, ""},
      {"width 20\nthickness 0.01\nmaterial a 0.5 1000 1000\nfill a\nrect a 0 0.1 0 0.005\n", true,
       "the section is 20 m wide and 0.01 m thick: one of them more than 1000 times the other leaves too few cells "
       "across the smaller one; solve a part of it"},
      {"width 20\nmaterial a 0.5 1000 1000\nlayer a 0.01\n", true, ""},  // a layered wall is one column
  };
  for (const Case& c : cases) {
    const Status checked = check_inputs(drawn(c.text), c.on_grid);
    // An empty message and acceptance must go together, so a case fails both when a bad section is
    // accepted and when a good one is refused.
    EXPECT_EQ(c.message.empty(), checked.ok()) << c.text;
    if (!checked.ok()) {
      EXPECT_EQ(c.message, checked.problem().message) << c.text;
    }
  }

  // The reader refuses such extents at their number; a description made
  // in another way is checked all the same.
  SectionDescription thin = drawn(kBlock);
  // The ratio of 0.25 to 0.00005 is 5000, which also breaks the limit of 1000 between the extents.
  // The message expected below therefore requires the range of each extent to be checked before
  // their ratio.
  thin.thickness_m = 0.00005;
  EXPECT_EQ("the section's thickness of 5e-05 m lies beyond 0.0001 to 20 m, the range that heatcap-section solves",
            check_inputs(thin, true).problem().message);
  // A fresh copy, so that the thickness changed above does not cause the refusal.
  SectionDescription narrow = drawn(kBlock);
  narrow.width_m = 0.00005;
  EXPECT_EQ("the section's width of 5e-05 m lies beyond 0.0001 to 20 m, the range that heatcap-section solves",
            check_inputs(narrow, true).problem().message);
}

TEST(SolutionChecks, EachCheckRefusesTheSolutionThatBreaksIt) {
  const SectionDescription d = drawn(kBlock);
  CalculationSettings settings;
  // The cases below rely on this order: index 0 is the steady state and index 1 the day.
  settings.periods_s = {0, 86400};
  const Result<CalculationResults> solved_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(solved_run.ok()) << solved_run.problem().message;
  const CalculationResults& solved = *solved_run;
  // The untouched results must pass first; otherwise the refusals below would prove nothing about
  // the changes made.
  ASSERT_TRUE(check_solution(d, settings, solved).ok()) << check_solution(d, settings, solved).problem().message;

  struct Case {
    const char* broken;
    std::function<void(CalculationResults&)> breaks;
    std::string message_part;
  };
  const std::vector<Case> cases = {
      {"not finite",
       [](CalculationResults& r) {
         r.periods[1].solved.y12 = {NAN, 0};
       },
       "not finite"},
      {"steady L12 zero", [](CalculationResults& r) { r.periods[0].solved.y12 = 0; }, "is not negative"},
      {"steady L12 positive", [](CalculationResults& r) { r.periods[0].solved.y12 *= -1.0; }, "is not negative"},
      {"steady L11 negative", [](CalculationResults& r) { r.periods[0].solved.y11 *= -1.0; },
       "are not those of a wall that takes heat in"},
      {"periodic real part",
       [](CalculationResults& r) {
         // The square of -100 is 10000. When the product of the real parts of y11 and y22 is
         // smaller than that, some pair of face temperatures would draw net heat out of the wall
         // over a cycle, which no passive wall can give.
         r.periods[1].solved.y12 = {-100, 0};
       },
       "at the period of 86400 s the real parts"},
      {"transmittance too high",
       [](CalculationResults& r) {
         // All three elements grow by the same factor, so their signs and their balance stay right
         // and the size of the transmittance is what is wrong.
         r.periods[0].solved.y11 *= 3.0;
         r.periods[0].solved.y22 *= 3.0;
         r.periods[0].solved.y12 *= 3.0;
       },
       "lies outside"},
      {"energy balance", [](CalculationResults& r) { r.balance_error = 1e-3; }, "the steady energy balance is off"},
      {"reciprocity", [](CalculationResults& r) { r.periods[1].flows.into_1_from_2 *= 1.01; }, "L12 and L21 differ"},
      {"residual", [](CalculationResults& r) { r.largest_residual = 1e-3; }, "solved only to a residual"},
  };
  for (const Case& c : cases) {
    // Each case spoils its own copy, so changes do not add up from one case to the next.
    CalculationResults results = solved;
    c.breaks(results);
    const Status checked = check_solution(d, settings, results);
    ASSERT_FALSE(checked.ok()) << c.broken;
    // A part of the message is enough here, because the full text can carry computed numbers.
    EXPECT_NE(std::string::npos, checked.problem().message.find(c.message_part))
        << c.broken << ": " << checked.problem().message;
  }
}

}  // namespace
}  // namespace heatcap::section
