#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "dynamic/characteristics.h"
#include "dynamic/surface_resistances.h"
#include "formats/matrix_set.h"

namespace heatcap::characteristics {

using dynamic::SurfaceResistances;

/// What the matrix files do not say about themselves, and the building
/// situation for which the characteristics are stated.
struct Situation {
  /// The area of the calculated section that the matrices belong to, m²:
  /// width · length, the length 1 m for a two-dimensional section.
  double section_area_m2 = 1;
  /// The surface resistances that the matrices include (0 and 0 for
  /// matrices from surface to surface).
  SurfaceResistances included;
  /// The surface resistances of the building situation.
  SurfaceResistances building;
};

/// The characteristics of every periodic entry of a set, per m² of surface.
struct SetCharacteristics {
  /// U of the building situation from the steady state, W/(m²·K).
  double u_W_per_m2K = 0;
  /// One per periodic entry, in the order of the set.
  std::vector<dynamic::DynamicCharacteristics> periods;
  /// Remarks on the matrices that do not stop the evaluation, one line each
  /// (an off-diagonal pair that differs by 0.1 % or more, what the passivity
  /// checks remark).
  std::vector<std::string> warnings;
};

/// Derives the characteristics of every periodic entry of the set in the
/// building situation of `situation` (a set of the steady state alone
/// gives U and no periods), or names what makes the set unusable
/// (one line, naming the matrix file where there is one). The surface
/// resistances of `situation` are finite and 0 m²·K/W or more: the
/// programs' command lines refuse others.
///
/// The matrices are read as conductances of the whole section with the heat
/// flows counted out of the component (into the environments), as heatcap
/// reads them; a steady-state matrix whose off-diagonal element is negative
/// has them counted into the component, and the whole set is read that way.
/// The off-diagonal element is the mean of L12 and L21. Every matrix, as
/// the file holds it, passes the checks of dynamic/passivity.h: a matrix no
/// passive component can have is refused with its file, period and check.
/// The included surface resistances are taken out of every matrix, which
/// gives the component from surface to surface; the building situation's
/// resistances are put in series with that.
Result<SetCharacteristics> evaluate_set(const MatrixSet& set, const Situation& situation);

}  // namespace heatcap::characteristics
