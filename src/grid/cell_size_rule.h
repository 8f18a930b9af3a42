#pragma once

#include <cstddef>

#include "grid/grid.h"
#include "section_description/description.h"

namespace heatcap::section {

/// The default grid holds at most this many cells.
inline constexpr std::size_t kDefaultCellBudget = 160000;
/// The default grid of a three-dimensional section holds at most this
/// many: its first halving (the refinement's third grid) holds eight times
/// as many, a Cholesky factor of some 5 GB.
inline constexpr std::size_t kDefaultCellBudget3d = 40000;

/// The default spacing of a section's grid and how it came about.
struct DefaultSpacing {
  GridSpacing spacing;
  /// The phase of the periodic wave through the section at the shortest
  /// period, thickness over penetration depth along the worst column.
  double phase = 0;
  /// True when the rule asked for more cells than the default budget and
  /// every cell was made larger by the same factor.
  bool limited_by_budget = false;
};

/// The default cell sizes, band by band, for the periods to be solved
/// (shortest_period_s = 0 when only the steady state is).
///
/// The vertex-centred scheme with lumped capacities errs, at a face, by
/// (h/δ)²/4 relative to the face's admittance, and through the section by a
/// phase error of (√2/12) · Σ (d/δ)(h/δ)² in the transmitted wave, where δ
/// = √(λT/(πρc)) is the periodic penetration depth of each band at the
/// shortest period T. Every band gets cells of β · δ (δ the smallest of the
/// materials in the band), with β chosen so that both errors stay within
/// 5 · 10⁻⁴: β = √(5 · 10⁻⁴ / max(1/4, (√2/12) · Φ)), Φ the phase through
/// the section. A two-dimensional section also keeps its cells within a
/// fortieth of its smaller dimension, which resolves the steady field
/// around its rectangles (a three-dimensional one within a fortieth of the
/// smallest of its three dimensions); a layered wall needs no division along x (its
/// field does not vary along the surfaces) nor, in the steady state, within
/// a layer (its field is linear there). Should this ask for more than the
/// default budget of cells, all cells grow by the same factor until it fits.
DefaultSpacing default_spacing(const SectionDescription& description, const SectionOutline& outline,
                               double shortest_period_s);

/// The periodic penetration depth δ = √(λT/(πρc)) of a material at the
/// period T in m; infinity in the steady state.
double penetration_depth(const Material& material, double period_s);

}  // namespace heatcap::section
