/*
 * Checks the evaluation of a whole set of matrices, from the steady state and the periodic entries
 * to the U-value, the characteristics of the periods, the warnings and the problems. Sets are
 * built from layered walls with stated surface resistances included, and the situation passed
 * along must state the same ones, since the evaluation takes them out before putting in those of
 * the building. Some tests compare with published or closed-form values, others evaluate two
 * variants of a set and compare the results. The last test spoils one thing at a time and expects
 * an exact message.
 */
#include "characteristics/set_characteristics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "support/published_wall.h"
#include "support/wall_matrices.h"

namespace heatcap::characteristics {
namespace {

using dynamic::DynamicCharacteristics;
using walls::SectionFiles;

// The steady state must come first. It yields the U-value and no period of its own, so entry k of
// the matrix set appears as period k - 1 of the result: the day is entries[2] but periods[1].
const std::vector<std::int32_t> kPeriods = {0, 3600, 86400, 604800};
constexpr double kWidth = 0.25;  // a two-dimensional section, per metre of length

// The first pair is what the matrices already include, the second what the building has. The area
// must match the width the set was built with, as the matrices are in W/K for the whole section.
Situation situation(double rs1_included, double rs2_included, double area = kWidth) {
  return {area, {rs1_included, rs2_included}, {0.13, 0.04}};
}

void expect_same(const DynamicCharacteristics& want, const DynamicCharacteristics& got) {
  // The tolerance is relative above 1 and absolute below: a capacity of 25000 may differ by
  // 2.5e-6, a decrement factor of 0.35 by 1e-10.
  auto near = [](double a, double b) { EXPECT_NEAR(a, b, 1e-10 * std::max(1.0, std::abs(a))); };
  EXPECT_EQ(want.period_s, got.period_s);
  near(want.admittance1.real(), got.admittance1.real());
  near(want.admittance1.imag(), got.admittance1.imag());
  near(want.admittance2.real(), got.admittance2.real());
  near(want.admittance2.imag(), got.admittance2.imag());
  near(want.transmittance.real(), got.transmittance.real());
  near(want.transmittance.imag(), got.transmittance.imag());
  near(want.decrement_factor, got.decrement_factor);
  near(want.kappa1, got.kappa1);
  near(want.kappa2, got.kappa2);
  near(want.effective_kappa, got.effective_kappa);
  near(want.admittance1_lead_s, got.admittance1_lead_s);
  near(want.admittance2_lead_s, got.admittance2_lead_s);
  near(want.transmittance_delay_s, got.transmittance_delay_s);
}

TEST(EvaluateSet, PublishedWallWhateverSurfaceResistancesTheMatricesInclude) {
  // The same wall's matrices without surface resistances, with 0.13 on both
  // sides and with 0.13 and 0.04, each read with what it includes, give the
  // published values and the same characteristics.
  const std::vector<walls::Layer> wall = walls::published_external_wall();
  std::vector<SetCharacteristics> results;
  for (const auto& [rs1, rs2] : {std::pair{0.0, 0.0}, {0.13, 0.13}, {0.13, 0.04}}) {
    SCOPED_TRACE(testing::Message() << "included " << rs1 << ", " << rs2);
    const Result<SetCharacteristics> evaluation =
        evaluate_set(walls::wall_set(wall, kPeriods, {rs1, rs2, kWidth}), situation(rs1, rs2));
    ASSERT_TRUE(evaluation.ok()) << evaluation.problem().message;
    const SetCharacteristics& set = evaluation.value();
    ASSERT_EQ(3U, set.periods.size());
    const DynamicCharacteristics& day = set.periods[1];
    EXPECT_EQ(86400, day.period_s);
    walls::expect_published_day_values(day);
    EXPECT_TRUE(set.warnings.empty());
    results.push_back(set);
  }
  // The first variant is the reference. A failed assertion above leaves the test, so three results
  // are present here.
  for (std::size_t variant = 1; variant < results.size(); ++variant) {
    EXPECT_NEAR(results[0].u_W_per_m2K, results[variant].u_W_per_m2K, 1e-12);
    for (std::size_t k = 0; k < results[0].periods.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "variant " << variant << ", period " << results[0].periods[k].period_s);
      expect_same(results[0].periods[k], results[variant].periods[k]);
    }
  }
}

TEST(EvaluateSet, FlowsCountedIntoTheComponentReadTheSame) {
  const std::vector<walls::Layer> wall = walls::published_external_wall();
  const SectionFiles files{0.13, 0.13, kWidth};
  // The sign of a file's flows is a matter of convention. The elements of all entries are turned,
  // the steady state included, so the set stays consistent in itself.
  MatrixSet into = walls::wall_set(wall, kPeriods, files);
  for (PeriodMatrix& entry : into.entries) {
    for (Complex* element : {&entry.section_W_per_K.l11, &entry.section_W_per_K.l21, &entry.section_W_per_K.l12,
                             &entry.section_W_per_K.l22}) {
      *element = {-element->re.value(), -element->im.value()};
    }
  }
  const Result<SetCharacteristics> out = evaluate_set(walls::wall_set(wall, kPeriods, files), situation(0.13, 0.13));
  const Result<SetCharacteristics> in = evaluate_set(into, situation(0.13, 0.13));
  ASSERT_TRUE(out.ok() && in.ok());
  // Changing a sign is exact in floating point, so U can be compared without a tolerance.
  EXPECT_EQ(out->u_W_per_m2K, in->u_W_per_m2K);
  ASSERT_EQ(out->periods.size(), in->periods.size());
  for (std::size_t k = 0; k < out->periods.size(); ++k) expect_same(out->periods[k], in->periods[k]);
}

TEST(EvaluateSet, BuildingSituationChangesItsOwnValuesOnly) {
  // U and the values of the building situation follow --rs1 and --rs2; the
  // effective capacity from surface to surface does not.
  const std::vector<walls::Layer> wall = {{0.24, 0.8, 1800, 1000}, {0.1, 0.04, 30, 1400}};
  const MatrixSet set = walls::wall_set(wall, kPeriods, {0.13, 0.13, 1.0});
  const Result<SetCharacteristics> usual = evaluate_set(set, {1.0, {0.13, 0.13}, {0.13, 0.04}});
  // Both calls include 0.13 and 0.13, as the set was built, and differ only in the resistances of
  // the building.
  const Result<SetCharacteristics> other = evaluate_set(set, {1.0, {0.13, 0.13}, {0.25, 0.10}});
  ASSERT_TRUE(usual.ok() && other.ok());
  // 0.3 + 2.5 = 2.8 m²·K/W from surface to surface, so U is 1/2.97, about 0.337, in the usual
  // situation and 1/3.15, about 0.317, in the other.
  const double resistance = 0.24 / 0.8 + 0.1 / 0.04;
  EXPECT_NEAR(1 / (0.13 + resistance + 0.04), usual->u_W_per_m2K, 1e-12);
  EXPECT_NEAR(1 / (0.25 + resistance + 0.10), other->u_W_per_m2K, 1e-12);
  for (std::size_t k = 0; k < 3; ++k) {
    const DynamicCharacteristics& a = usual->periods[k];
    const DynamicCharacteristics& b = other->periods[k];
    EXPECT_NEAR(a.effective_kappa, b.effective_kappa, 1e-9 * a.effective_kappa);
    // The values must differ by more than 0.1 %, so that the test also fails if the building's
    // resistances are ignored.
    EXPECT_GT(std::abs(a.kappa1 - b.kappa1), 1e-3 * a.kappa1);
    EXPECT_GT(std::abs(std::abs(a.admittance1) - std::abs(b.admittance1)), 1e-3 * std::abs(a.admittance1));
  }
}

TEST(EvaluateSet, SteadyStateAloneGivesTheSameUAndNoPeriods) {
  const std::vector<walls::Layer> wall = walls::published_external_wall();
  MatrixSet set = walls::wall_set(wall, kPeriods, {0.13, 0.04, kWidth});
  const Result<SetCharacteristics> whole = evaluate_set(set, situation(0.13, 0.04));
  // What remains is the steady state, the first entry. The U-value must then be equal to the last
  // bit, which shows that the periodic entries have no part in it.
  set.entries.resize(1);
  const Result<SetCharacteristics> steady = evaluate_set(set, situation(0.13, 0.04));
  ASSERT_TRUE(whole.ok() && steady.ok());
  EXPECT_EQ(whole->u_W_per_m2K, steady->u_W_per_m2K);
  EXPECT_TRUE(steady->periods.empty());
}

TEST(EvaluateSet, AsymmetricOffDiagonalIsRemarkedFromATenthOfAPercent) {
  MatrixSet set = walls::wall_set({{0.3, 0.2, 800, 900}}, kPeriods, {0.13, 0.13, 1.0});
  Complex& l21 = set.entries[1].section_W_per_K.l21;
  // The share is taken of the mean of both elements: 0.002 / 0.999 = 0.2002 %. Measured against
  // L12 it would read 0.2000 %, against L21 0.2004 %.
  l21 = {l21.re.value() * 0.998, l21.im.value() * 0.998};
  Complex& week = set.entries[3].section_W_per_K.l21;
  // Here the share is 0.00099 / 0.999505, about 0.09905 %, so the expected list has no line for
  // the week.
  week = {week.re.value() * 0.99901, week.im.value() * 0.99901};  // just under 0.1 %
  const Result<SetCharacteristics> evaluation = evaluate_set(set, situation(0.13, 0.13, 1.0));
  ASSERT_TRUE(evaluation.ok());
  EXPECT_EQ(std::vector<std::string>{"3600.ILW: L12 and L21 differ by 0.2002 %; their mean is used"},
            evaluation->warnings);
}

// One way to make a usable set unusable: spoil changes the set or the situation in place, and
// problem is the complete message expected.
struct BadSet {
  const char* name;
  std::function<void(MatrixSet&, Situation&)> spoil;
  std::string problem;
};

TEST(EvaluateSet, UnusableSetsAreNamed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<BadSet> cases = {
      {"not a number in a periodic matrix",
       [nan](MatrixSet& s, Situation&) {
         // The real part is finite, so the message has to name the imaginary part and not just the
         // element.
         s.entries[2].section_W_per_K.l21 = {1.0, nan};
       },
       "86400.ILW: the imaginary part of L21 is not a finite number"},
      {"infinity in the steady state",
       [inf](MatrixSet& s, Situation&) {
         s.entries[0].section_W_per_K.l11 = {-inf, 0.0};
       },
       "0.ILW: the real part of L11 is not a finite number"},
      {"no area", [](MatrixSet&, Situation& f) { f.section_area_m2 = 0; },
       "the area of the calculated section must be greater than 0 m², not 0"},
      {"no steady state first", [](MatrixSet& s, Situation&) { s.entries.erase(s.entries.begin()); },
       "the first matrix must be that of the steady state (period 0 s)"},
      {"a periodic entry of 0 s", [](MatrixSet& s, Situation&) { s.entries[1].period_s = 0; },
       "3600.ILW: a periodic entry needs a period greater than 0 s, not 0 s"},
      {"more surface resistance included than the wall has",
       [](MatrixSet&, Situation& f) {
         // The wall has 0.3 / 0.2 = 1.5 m²·K/W and was built with 0.13 on both sides, 1.76 in all.
         // Taking out 0.9 + 1.0 = 1.9 would leave a negative resistance.
         f.included = {0.9, 1.0};
       },
       "0.ILW: the matrices cannot include surface resistances of 0.9 and 1 m²·K/W: the steady-state resistance "
       "from environment to environment is 1.76 m²·K/W"},
      {"no heat passes",
       [](MatrixSet& s, Situation&) {
         // Both off-diagonal elements are cleared because their mean is used: with one of them
         // left, the mean would not be 0.
         s.entries[0].section_W_per_K.l12 = {0.0, 0.0};
         s.entries[0].section_W_per_K.l21 = {0.0, 0.0};
       },
       "0.ILW: the steady-state off-diagonal element is 0: no heat passes from side 1 to side 2"},
      {"surface resistance taken out leaves a singular matrix",
       [](MatrixSet& s, Situation& f) {
         // y11 = 1/0.13 from environment to environment, included 0.13 on side 1 only.
         f.included = {0.13, 0.0};
         // Taking a resistance R off side 1 divides by 1 - R·y11, and 0.13 · (1/0.13) makes that
         // 0. The entry itself is finite, so the fault can only show in the results.
         s.entries[1].section_W_per_K = {{-1 / 0.13, 0.0}, {0.1, 0.0}, {0.1, 0.0}, {-1.0, 0.0}};
       },
       "3600.ILW: the matrix gives characteristics that are not finite numbers"},
  };
  for (const BadSet& bad : cases) {
    SCOPED_TRACE(bad.name);
    // Each case gets a fresh set and situation, so that one fault cannot hide or cause the next.
    MatrixSet set = walls::wall_set({{0.3, 0.2, 800, 900}}, kPeriods, {0.13, 0.13, 1.0});
    Situation spoilt = situation(0.13, 0.13, 1.0);
    bad.spoil(set, spoilt);
    const Result<SetCharacteristics> evaluation = evaluate_set(set, spoilt);
    ASSERT_FALSE(evaluation.ok());
    EXPECT_EQ(bad.problem, evaluation.problem().message);
    // The kind is checked as well as the text: these are faults of the input.
    EXPECT_EQ(Problem::Kind::bad_input, evaluation.problem().kind);
  }
}

}  // namespace
}  // namespace heatcap::characteristics
