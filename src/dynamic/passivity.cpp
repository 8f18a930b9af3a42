#include "dynamic/passivity.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace heatcap::dynamic {
namespace {

/// The scale of a matrix for its rounding: its largest diagonal modulus.
double scale_of(const AdmittanceMatrix& y) { return std::max(std::abs(y.y11), std::abs(y.y22)); }

/// Whether the real symmetric matrix [[a11, a12], [a12, a22]] is positive
/// semi-definite within the rounding of a matrix of scale `scale`: each
/// element may be off by that rounding, |a12| ≤ √(a11 · a22) as well.
bool semi_definite(double a11, double a12, double a22, double scale) {
  const double slack = kPassivityRounding * scale;
  return a11 >= -slack && a22 >= -slack && std::abs(a12) <= std::sqrt(std::max(a11, 0.0) * std::max(a22, 0.0)) + slack;
}

}  // namespace

std::vector<PassivityFinding> steady_state_findings(const AdmittanceMatrix& steady) {
  std::vector<PassivityFinding> findings;
  const std::array<double, 2> diagonal = {steady.y11.real(), steady.y22.real()};
  const double y12 = steady.y12.real();
  for (int side = 1; side <= 2; ++side) {
    if (!(diagonal[static_cast<std::size_t>(side - 1)] > 0)) {
      findings.push_back({PassivityCheck::steady_signs, true, side});
    }
  }
  if (findings.empty() && std::abs(y12) > std::sqrt(diagonal[0] * diagonal[1]) * (1 + kPassivityRounding)) {
    findings.push_back({PassivityCheck::steady_dissipation, true, 0});
  }
  if (!findings.empty()) return findings;
  for (int side = 1; side <= 2; ++side) {
    if (std::abs(diagonal[static_cast<std::size_t>(side - 1)] + y12) > kBalanceRemarkShare * std::abs(y12)) {
      findings.push_back({PassivityCheck::steady_balance, false, side});
    }
  }
  return findings;
}

std::vector<PassivityFinding> periodic_findings(const AdmittanceMatrix& steady, const AdmittanceMatrix& periodic) {
  const Complexd zero = 0.0;
  if (periodic.y11 == zero && periodic.y12 == zero && periodic.y22 == zero) {
    return {{PassivityCheck::periodic_zero, true, 0}};
  }
  std::vector<PassivityFinding> findings;
  const std::array<Complexd, 2> diagonal = {periodic.y11, periodic.y22};
  const std::array<double, 2> steady_diagonal = {steady.y11.real(), steady.y22.real()};
  for (int side = 1; side <= 2; ++side) {
    if (!(diagonal[static_cast<std::size_t>(side - 1)].real() > 0)) {
      findings.push_back({PassivityCheck::diagonal_sign, true, side});
    }
  }
  // A flow counted the other way fails everything below as well; its sign
  // is what it says.
  if (!findings.empty()) return findings;

  const double scale = scale_of(periodic);
  if (!semi_definite(periodic.y11.real(), periodic.y12.real(), periodic.y22.real(), scale)) {
    findings.push_back({PassivityCheck::dissipation, true, 0});
  }
  for (int side = 1; side <= 2; ++side) {
    const Complexd y = diagonal[static_cast<std::size_t>(side - 1)];
    if (y.imag() < -kPassivityRounding * std::abs(y)) findings.push_back({PassivityCheck::admittance_lag, true, side});
  }
  if (!semi_definite(periodic.y11.imag(), periodic.y12.imag(), periodic.y22.imag(), scale)) {
    findings.push_back({PassivityCheck::storage, true, 0});
  }

  for (int side = 1; side <= 2; ++side) {
    const auto slot = static_cast<std::size_t>(side - 1);
    if (diagonal[slot].real() < (1 - kPassivityRounding) * steady_diagonal[slot]) {
      findings.push_back({PassivityCheck::below_steady_state, false, side});
    }
  }
  for (int side = 1; side <= 2; ++side) {
    if (std::abs(periodic.y12) > (1 + kPassivityRounding) * std::abs(diagonal[static_cast<std::size_t>(side - 1)])) {
      findings.push_back({PassivityCheck::transmittance_above_side, false, side});
    }
  }
  return findings;
}

}  // namespace heatcap::dynamic
