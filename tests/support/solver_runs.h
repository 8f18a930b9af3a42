#pragma once

// What the solver tests ask of any solver: its temperatures for a period,
// failing the test when the solve fails.

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <complex>
#include <string>

#include "base/result.h"
#include "solvers/solver.h"

namespace heatcap::section::testing {

/// What a solve failed with; empty when it did not fail.
template <typename T>
std::string failure_of(const Result<T>& solved) {
  return solved.ok() ? std::string() : solved.problem().message;
}

/// A solver's temperatures for a period (0: the steady state), complex; the
/// failure fails the test.
inline Eigen::MatrixXcd temperatures(SectionSolver& solver, double period_s) {
  if (period_s == 0) {
    const Result<SteadySolution> solved = solver.solve_steady();
    EXPECT_TRUE(solved.ok()) << failure_of(solved);
    return solved.ok() ? solved->temperatures.cast<std::complex<double>>() : Eigen::MatrixXcd();
  }
  const Result<PeriodSolution> solved = solver.solve_period(period_s);
  EXPECT_TRUE(solved.ok()) << failure_of(solved);
  return solved.ok() ? solved->temperatures : Eigen::MatrixXcd();
}

/// The largest modulus of a matrix's elements.
inline double largest(const Eigen::MatrixXcd& m) { return m.cwiseAbs().maxCoeff(); }

}  // namespace heatcap::section::testing
