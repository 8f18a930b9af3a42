#pragma once

#include <vector>

#include "dynamic/two_port.h"

namespace heatcap::dynamic {

/// What the admittance matrix of a passive component (heat conduction and
/// heat storage, no sources) satisfies, checked on matrices read from files
/// before their characteristics are shown. With Y = A + iB (A, B real and
/// symmetric), the heat dissipated over a period is θ*Aθ and the heat stored
/// is θ*Bθ for any temperatures θ, so both A and B are positive
/// semi-definite; and the real part of every diagonal element grows from
/// its steady-state value with the frequency (the admittance of any network
/// of conductances and capacities, a finite-element grid among them, is a
/// sum of such terms).
///
/// Refused are the matrices no passive component can have; remarked are
/// those a legitimate set may still give (a steady state from another
/// calculation, a balance left open by a coarse solver, an unusual
/// two-dimensional component).
enum class PassivityCheck {
  /// Steady state: both diagonal elements positive (y12 < 0 is how the
  /// direction of the flows is recognised). Refused.
  steady_signs,
  /// Steady state: y12² ≤ y11 · y22, the heat conducted between the sides
  /// is at most what the sides take up. Refused.
  steady_dissipation,
  /// Steady state: y11 = −y12 = y22, all heat that enters at one side
  /// leaves at the other. Remarked from kBalanceRemarkShare on.
  steady_balance,
  /// Period: not every element 0. Refused.
  periodic_zero,
  /// Period: Re y_ii > 0, the sign of the steady state's diagonal. Refused.
  diagonal_sign,
  /// Period: the real part of A positive semi-definite. Refused.
  dissipation,
  /// Period: Im y_ii ≥ 0, the flow into a side leads its temperature.
  /// Refused.
  admittance_lag,
  /// Period: B positive semi-definite, no negative heat capacity. Refused.
  storage,
  /// Period: Re y_ii at least its steady-state value. Remarked.
  below_steady_state,
  /// Period: |y12| at most |y11| and |y22|; a wall's matrices keep it, a
  /// bound of every component it is not (A and B semi-definite bound |y12|
  /// by √(|y11| · |y22|) only). Remarked.
  transmittance_above_side,
};

struct PassivityFinding {
  PassivityCheck check;
  /// Whether the matrix is refused; a remark otherwise.
  bool refused = false;
  /// The side the finding concerns (1 or 2), 0 for the whole matrix.
  int side = 0;
};

/// Rounding that a numerical solution leaves in an element, as a share of
/// the matrix's largest diagonal modulus: heatcap-section's grids keep
/// their energy balance to 10⁻⁴.
inline constexpr double kPassivityRounding = 1e-4;
/// The steady-state balance is remarked from this share of |y12| on, the
/// share of L12 and L21's difference that is remarked too.
inline constexpr double kBalanceRemarkShare = 1e-3;

/// The findings on the steady-state matrix (flows into the component, per
/// m², y12 < 0), refusals first.
std::vector<PassivityFinding> steady_state_findings(const AdmittanceMatrix& steady);

/// The findings on the matrix of one period against the set's steady state
/// (both as for steady_state_findings), refusals first.
std::vector<PassivityFinding> periodic_findings(const AdmittanceMatrix& steady, const AdmittanceMatrix& periodic);

}  // namespace heatcap::dynamic
