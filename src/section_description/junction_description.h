#pragma once

#include <optional>
#include <string>
#include <vector>

#include "section_description/description.h"

namespace heatcap::section {

/// A rectangle painted into a junction's drawing: a material, or a void
/// (material −1) that takes it out of the body. Later paints win.
struct JunctionPaint {
  static constexpr int kVoid = -1;
  int material = kVoid;
  double x0_m = 0, x1_m = 0, y0_m = 0, y1_m = 0;
  double z0_m = 0, z1_m = 0;  ///< a box's extent along z; 0 in a two-dimensional junction
  SourcePosition position;
};

/// An environment of the junction and its temperature, °C.
struct JunctionEnvironment {
  std::string name;
  double theta_C = 0;
  SourcePosition position;
};

/// The exposed faces of the body on a horizontal or vertical segment face
/// an environment through a surface resistance (m²K/W; 0 imposes the
/// environment's temperature), and, for the surface temperatures, through
/// a second one where it is given.
struct JunctionBoundary {
  int environment = 0;
  double rs_m2K_per_W = 0;
  std::optional<double> rs_temperature_m2K_per_W;
  double x0_m = 0, y0_m = 0, x1_m = 0, y1_m = 0;
  double z0_m = 0, z1_m = 0;  ///< a rectangle's extent along z; 0 in a two-dimensional junction
  SourcePosition position;

  /// The axis the segment runs across: 0 for a vertical segment (x fixed),
  /// 1 for a horizontal one.
  /// In three dimensions the rectangle lies across the one axis on which
  /// its corners agree: 0 (x fixed), 1 (y fixed) or 2 (z fixed).
  std::size_t normal_axis() const { return x0_m == x1_m ? 0 : y0_m == y1_m ? 1 : 2; }
  double rs_for_temperatures() const { return rs_temperature_m2K_per_W.value_or(rs_m2K_per_W); }
};

/// A flanking element for ψ (χ in three dimensions): the layers the body
/// has along the line x = X (axis 0) or y = Y (axis 1) between its faces to
/// two environments, over a length of the model. In three dimensions the
/// line is fixed on two axes (x = X, z = Z, say) and runs along the third,
/// and the element is a plane area, m² (kept in length_m).
struct JunctionFlank {
  int environment_a = 0, environment_b = 0;
  double length_m = 0;
  std::size_t axis = 0;
  double at_m = 0;
  /// The line's second fixed axis and position in three dimensions.
  std::optional<std::size_t> second_axis;
  double second_at_m = 0;
  SourcePosition position;

  /// The axis the line runs along.
  std::size_t along() const { return second_axis ? 3 - axis - *second_axis : 1 - axis; }
};

/// A linear thermal bridge declared in a three-dimensional junction for
/// its point transmittance χ: ψ, W/(m·K), over a length, m, between two
/// environments.
struct JunctionLinearBridge {
  int environment_a = 0, environment_b = 0;
  double psi_W_per_mK = 0;
  double length_m = 0;
  SourcePosition position;
};

/// A junction as its description states it: a drawing of 0 ≤ x ≤ W,
/// 0 ≤ y ≤ H (and 0 ≤ z ≤ L in three dimensions), a body of materials and
/// voids, environments, the boundaries that tie the body's exposed faces to
/// them, and the flanking elements of its linear thermal transmittances
/// (of its point transmittances in three dimensions, with the linear
/// bridges it declares).
struct JunctionDescription {
  double width_m = 0, height_m = 0;
  /// The extent along z of a three-dimensional junction, m; 0 for a
  /// two-dimensional one, which is solved per metre of its length.
  double length_m = 0;
  std::vector<Material> materials;
  std::optional<int> fill;
  SourcePosition fill_position;
  std::vector<JunctionPaint> paints;
  std::vector<JunctionEnvironment> environments;
  std::vector<JunctionBoundary> boundaries;
  std::vector<JunctionFlank> flanks;
  std::vector<JunctionLinearBridge> linear_bridges;
  std::optional<double> cell_m;
  SourcePosition cell_position;
  SourcePosition size_position;

  /// 3 for a junction with a length, 2 for one per metre of length.
  std::size_t dimension() const { return length_m > 0 ? 3 : 2; }
};

}  // namespace heatcap::section
