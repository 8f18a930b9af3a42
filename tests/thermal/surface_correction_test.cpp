#include "thermal/surface_correction.h"

#include <gtest/gtest.h>

#include "support/memory_channels.h"

#include <string>

#include "programs/heatcap/evaluation.h"
#include "report/capacity_row.h"
#include "text/run_end.h"

namespace heatcap {
namespace {

using fakes::FileBytes;

constexpr float kPi = 0x1.921fb6p+1F;  // 4 atan(1) as a single

/// One evaluated periodic entry of the all-periods mode: the corrected
/// matrix block, the difference record once it is formed, the capacity row.
ArealHeatCapacity evaluate(FileBytes& report, FileBytes& table, const CondMatrix& matrix, float rs,
                           std::int32_t period) {
  const ArealHeatCapacity capacity = evaluate_periodic_entry(report, matrix, {rs, rs}, period, kPi);
  write_capacity_row(table, capacity.period, capacity.kappa);
  return capacity;
}

const std::string kTitle = "\r\n     Korrigierte Matrix flaechenbezogener thermischer Leitwerte\r\n\r\n";

std::string rows(const char* diagonal, const char* off_diagonal) {
  return std::string("     ") + diagonal + "     " + off_diagonal + "\r\n     " + off_diagonal + "     " + diagonal +
         "\r\n";
}

std::string difference(const char* field) {
  return std::string("\r\n     Unterschied zwischen den beiden Oberflaechen: ") + field + " %\r\n";
}

struct PeriodicCase {
  const char* what;
  CondMatrix matrix;  // symmetrised: L21 = L12
  float rs;
  std::int32_t period;
  float period_single;   // T
  const char* diagonal;  // A as printed
  const char* off_diagonal;
  const char* difference;
  const char* capacity_row;
  float tau;
  float kappa1;
  float kappa2;
  float kappa;
};

// det = L22 L11 - L12 L12; N = 1 + Rs1 L11 + Rs2 L22 + Rs1 Rs2 det;
// L11' = (Rs2 det + L11) / N, L12' = L12 / N, L22' = (Rs1 det + L22) / N;
// tau = (T / 2) / pi, kappa_i = |L_ii' + L12'| tau.
const PeriodicCase kCases[] = {
    // det = -1 + 2i, N = 1.75 + 1.5i, L11' = L22' = 0.72941 + 0.51765i, L12' = -0.32941 + 0.28235i.
    {"storing wall, Rs 0.5",
     {{1, 1}, {-1, 0}, {-1, 0}, {1, 1}},
     0.5F,
     86400,
     86400.0F,
     "   .729 +   .518.j",
     "  -.329 +   .282.j",
     "   .00",
     "  86400.; 12299.260",
     13750.986328125F,
     12299.255859375F,
     12299.255859375F,
     12299.255859375F},
    // N = 1: the matrix unchanged, |L11 + L12| = 1 and kappa = tau.
    {"storing wall, no Rs",
     {{1, 1}, {-1, 0}, {-1, 0}, {1, 1}},
     0.0F,
     86400,
     86400.0F,
     "  1.000 +  1.000.j",
     " -1.000 +   .000.j",
     "   .00",
     "  86400.; 13750.990",
     13750.986328125F,
     13750.986328125F,
     13750.986328125F,
     13750.986328125F},
    // det = 0, N = 2: L11' = 0.5, L12' = -0.5, nothing stored.
    {"no storage",
     {{1, 0}, {-1, 0}, {-1, 0}, {1, 0}},
     0.5F,
     86400,
     86400.0F,
     "   .500 +   .000.j",
     "  -.500 +   .000.j",
     "   .00",
     "  86400.;      .000",
     13750.986328125F,
     0.0F,
     0.0F,
     0.0F},
    // A = 1.5 + i; |(1, 0) / A| = 1 / sqrt(3.25); kappa1 = sqrt(2) tau.
    {"unequal sides, one hour",
     {{2, 1}, {-1, 0}, {-1, 0}, {1, 1}},
     0.0F,
     3600,
     3600.0F,
     "  1.500 +  1.000.j",
     " -1.000 +   .000.j",
     " 55.47",
     "   3600.;   691.621",
     572.957763671875F,
     810.28467F,
     572.95776F,
     691.62122F},
    // A period of 0 at a later position gives tau = 0 and no error.
    {"zero period",
     {{1, 1}, {-1, 0}, {-1, 0}, {1, 1}},
     0.0F,
     0,
     0.0F,
     "  1.000 +  1.000.j",
     " -1.000 +   .000.j",
     "   .00",
     "      0.;      .000",
     0.0F,
     0.0F,
     0.0F,
     0.0F},
    // Seconds beyond 2^24 are rounded to the single T, while tau is formed
    // from the exact seconds (from T it would be 2670176.75).
    {"period beyond 2^24 s",
     {{1, 1}, {-1, 0}, {-1, 0}, {1, 1}},
     0.0F,
     16777217,
     16777216.0F,
     "  1.000 +  1.000.j",
     " -1.000 +   .000.j",
     "   .00",
     "********;**********",
     2670177.0F,
     2670177.0F,
     2670177.0F,
     2670177.0F},
};

TEST(PeriodicEvaluation, PrintedRecordsAndStoredSingles) {
  for (const PeriodicCase& c : kCases) {
    FileBytes report;
    FileBytes table;
    const ArealHeatCapacity capacity = evaluate(report, table, c.matrix, c.rs, c.period);
    EXPECT_EQ(kTitle + rows(c.diagonal, c.off_diagonal) + difference(c.difference), report.bytes) << c.what;
    EXPECT_EQ(std::string(c.capacity_row) + "\r\n", table.bytes) << c.what;
    EXPECT_EQ(c.period_single, capacity.period) << c.what;
    EXPECT_EQ(c.tau, capacity.tau) << c.what;
    EXPECT_EQ(c.kappa1, capacity.kappa1) << c.what;
    EXPECT_EQ(c.kappa2, capacity.kappa2) << c.what;
    EXPECT_EQ(c.kappa, capacity.kappa) << c.what;
  }
}

struct CorrectionCase {
  float rs1;
  float rs2;
  Complex l11, l12, l22, mean;
};

// The real part of det is multiplied by the single Rs2 Rs1, the imaginary
// part by the exact double product; each diagonal numerator takes the
// resistance of the other side. Worked out operation by operation.
const CorrectionCase kCorrections[] = {
    {0.1F,
     0.1F,
     {0x1.14b1178937b11p+1, 0x1.03dbdf53378a6p+1},
     {-0x1.d62f4c10627a0p-2, 0x1.3bfb2afc6d6e2p-1},
     {0x1.b31477f9166e2p+0, 0x1.e0c9c456d1a70p+0},
     {0x1.ee3b5385c2e82p+0, 0x1.f440c17ea05dep+0}},
    {0.1F,
     0.25F,
     {0x1.19058c701dd05p+1, 0x1.0b8ed4674daffp+1},
     {-0x1.f224eb38016a6p-3, 0x1.17bf8e99db724p-1},
     {0x1.9bf121991ce38p+0, 0x1.22a52a31e8465p+0},
     {0x1.e6fe1d3cac421p+0, 0x1.9ce1698041d32p+0}},
};

TEST(SurfaceCorrection, CorrectedMatrixToTheLastBit) {
  const CondMatrix matrix{{2, 3}, {-1, 0.5}, {-1, 0.5}, {1.5, 2.5}};
  for (const CorrectionCase& c : kCorrections) {
    const CorrectedMatrix corrected = correct_for_surface_resistances(matrix, c.rs1, c.rs2);
    const std::string what = "Rs1 " + std::to_string(c.rs1) + ", Rs2 " + std::to_string(c.rs2);
    EXPECT_EQ(c.l11.re.value(), corrected.l11.re.value()) << what;
    EXPECT_EQ(c.l11.im.value(), corrected.l11.im.value()) << what;
    EXPECT_EQ(c.l12.re.value(), corrected.l12.re.value()) << what;
    EXPECT_EQ(c.l12.im.value(), corrected.l12.im.value()) << what;
    EXPECT_EQ(c.l22.re.value(), corrected.l22.re.value()) << what;
    EXPECT_EQ(c.l22.im.value(), corrected.l22.im.value()) << what;
    EXPECT_EQ(c.mean.re.value(), corrected.mean_diagonal.re.value()) << what;
    EXPECT_EQ(c.mean.im.value(), corrected.mean_diagonal.im.value()) << what;
  }
}

// Rs 1 with L11 = L22 = -0.5 and L12 = 0.5: det = 0 and N = 1 - 0.5 - 0.5 = 0.
TEST(PeriodicEvaluation, ZeroDenominatorEndsTheRunBeforeTheCorrectedBlock) {
  FileBytes report;
  FileBytes table;
  try {
    evaluate(report, table, {{-0.5, 0}, {0.5, 0}, {0.5, 0}, {-0.5, 0}}, 1.0F, 86400);
    FAIL() << "no run-time error";
  } catch (const RunError& error) {
    EXPECT_EQ("\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n", run_error_text(error));
  }
  EXPECT_EQ("", report.bytes);
  EXPECT_EQ("", table.bytes);
}

// L22' = -L11': the mean diagonal A is 0, and the difference divides 0 by 0.
TEST(PeriodicEvaluation, ZeroMeanDiagonalEndsTheRunAfterTheTwoRows) {
  FileBytes report;
  FileBytes table;
  try {
    evaluate(report, table, {{1, 1}, {-1, 0}, {-1, 0}, {-1, -1}}, 0.0F, 86400);
    FAIL() << "no run-time error";
  } catch (const RunError& error) {
    EXPECT_EQ("\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n", run_error_text(error));
  }
  EXPECT_EQ(kTitle + rows("   .000 +   .000.j", " -1.000 +   .000.j"), report.bytes);
  EXPECT_EQ("", table.bytes);
}

}  // namespace
}  // namespace heatcap
