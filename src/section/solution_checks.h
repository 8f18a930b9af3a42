#pragma once

#include "base/result.h"
#include "section/section_calculation.h"
#include "section_description/description.h"

namespace heatcap::section {

/// The ranges within which heatcap-section's results keep their accuracy.
///
/// On the grid, the conductivities of a section may differ by this factor
/// at most: beyond it the rounding of the factorisation takes over (a wall
/// of 0.004 W/(m·K) with a band across it: 5 · 10⁻⁷ off its layers' U at a
/// factor of 10⁶, 2 · 10⁻⁴ at 10⁸, 3 % at 10¹⁰, a wrong sign beyond).
inline constexpr double kMostConductivityContrast = 1e6;
/// The width and the thickness of a section: kLeastExtent_m and
/// kMostExtent_m of section_description/description.h.
/// A two-dimensional section at most this many times wider than thick, or
/// thicker than wide: more and the grid's budget leaves too few cells
/// across the smaller dimension.
inline constexpr double kMostAspectRatio = 1000;

/// The description within those ranges, and every material of the section
/// with a finite heat capacity per volume ρc > 0; `on_grid`: the run solves
/// the section on a grid.
Status check_inputs(const SectionDescription& description, bool on_grid);

/// What every solution must satisfy before it is written: finite numbers;
/// in the steady state positive diagonal and negative off-diagonal
/// elements, a transmittance between those of the section made all of its
/// least and all of its most conducting material, and on the grid the
/// energy balance, reciprocity (L12 = L21) and a small residual; for every
/// period a positive semi-definite real part (a passive wall dissipates).
/// The problem names the check that failed.
Status check_solution(const SectionDescription& description, const CalculationSettings& settings,
                      const CalculationResults& results);

}  // namespace heatcap::section
