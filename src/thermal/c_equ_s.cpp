#include "thermal/c_equ_s.h"

#include <cmath>

#include "base/run_error.h"
#include "thermal/checked.h"
#include "thermal/pi.h"

namespace heatcap {
namespace {

constexpr float kTolerance = 1e-6F;

/// xi * sqrt((cosh xi - cos xi) / (2 (cosh xi + cos xi))) without overflow
/// for large xi and without cancellation for small xi.
double dimensionless_capacity(double xi) {
  double ratio = 0;
  if (xi < 1e-2) {
    const double x2 = xi * xi;
    ratio = (x2 + x2 * x2 * x2 / 360) / (2 + x2 * x2 / 12);
  } else {
    const double decay = std::exp(-xi);
    const double q = 2 * std::cos(xi) * decay / (1 + decay * decay);  // cos xi / cosh xi
    ratio = (1 - q) / (1 + q);
  }
  return xi * std::sqrt(ratio / 2);
}

/// Solves dimensionless_capacity(xi) = target by bisection; the function
/// rises from 0 without bound, so a bracket always exists.
double solve_by_bisection(double target) {
  double low = 0;
  double high = 1;
  while (dimensionless_capacity(high) < target) {
    low = high;
    high *= 2;
    if (!std::isfinite(high)) return high;
  }
  for (int i = 0; i < 2000; ++i) {
    const double middle = low + (high - low) / 2;
    if (middle <= low || middle >= high) break;
    (dimensionless_capacity(middle) < target ? low : high) = middle;
  }
  return low + (high - low) / 2;
}

/// Thickness, conductivity, density and period all positive, and a
/// capacity that is not negative: the relation has a root.
bool is_a_layer(float d, float lambda, float rho, float period, float kappa) {
  return d > 0 && lambda > 0 && rho > 0 && period > 0 && kappa >= 0 && std::isfinite(kappa);
}

}  // namespace

double layer_areal_heat_capacity(double xi, double d, double lambda, double period) {
  return lambda * period / (pi_double().value() * d) * dimensionless_capacity(xi);
}

EquivalentLayerReport C_EQU_S(const float& d, const float& lambda, const float& rho, const float& period,
                              const float& kappa, float& c) {
  EquivalentLayerReport report;
  const Checked p = pi_double();
  const float pi = pi_single();
  const float g = to_single(p * d / lambda / period);
  float xi = to_single(checked_sqrt(Checked(rho) * pi * 10 / lambda / period) * d * 10);

  try {
    for (;;) {
      if (report.steps == kMaxEquivalentLayerSteps) {
        report.by_bisection = true;
        break;
      }
      ++report.steps;
      const Checked ch = checked_cosh(xi);
      const float cosh_s = to_single(ch);
      const float cosh2 = to_single(ch * cosh_s);
      const Checked co = checked_cos(xi);
      const float cos_s = to_single(co);
      const float cos2 = to_single(co * cos_s);
      const float sinh_s = to_single(checked_sinh(xi));
      const float sin_s = to_single(checked_sin(xi));
      const Checked e = Checked(cosh2) - cos2;
      const float diff = to_single(e);
      const float root = to_single(checked_sqrt(Checked(2) * e));
      const float residual = to_single(Checked(diff) * xi - (Checked(cos_s) + cosh_s) * kappa * root * g);
      const Checked slope = (Checked(sinh_s) * cos_s + Checked(sin_s) * cosh_s) * xi + diff;
      const Checked next = Checked(xi) - Checked(residual) / slope;
      const float next_s = to_single(next);
      if (checked_abs(next - xi).value() < kTolerance) {
        xi = next_s;
        break;
      }
      xi = next_s;
    }
  } catch (const RunError&) {
    // On a real layer a fault here means that the single-precision working
    // values cannot hold the step (cosh squared passes the largest single
    // once xi exceeds about 44): the same case as steps that never settle.
    // Without a layer (no density, a negative thickness) the fault stands.
    if (!is_a_layer(d, lambda, rho, period, kappa)) throw;
    report.by_bisection = true;
  }

  if (report.by_bisection) {
    // The single-precision residual no longer resolves the root: solve the
    // same relation in double precision, on the physical branch only.
    const double lambda_t = static_cast<double>(lambda) * period;
    const double target = static_cast<double>(kappa) * p.value() * std::fabs(d) / lambda_t;
    if (!(lambda_t > 0) || !(rho > 0) || d == 0 || !(target >= 0) || !std::isfinite(target)) {
      report.solved = false;
      return report;
    }
    const double root = solve_by_bisection(target);
    if (!std::isfinite(root)) {
      report.solved = false;
      return report;
    }
    c = to_single(Checked(root) * root * lambda_t / (p * rho * d * d));
    return report;
  }
  c = to_single(Checked(xi) * xi / d / d * period * lambda / pi / rho);
  return report;
}

}  // namespace heatcap
