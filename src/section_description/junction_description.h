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
  std::size_t normal_axis() const { return x0_m == x1_m ? 0 : 1; }
  double rs_for_temperatures() const { return rs_temperature_m2K_per_W.value_or(rs_m2K_per_W); }
};

/// A flanking element for ψ: the layers the body has along the line x = X
/// (axis 0) or y = Y (axis 1) between its faces to two environments, over
/// a length of the model.
struct JunctionFlank {
  int environment_a = 0, environment_b = 0;
  double length_m = 0;
  std::size_t axis = 0;
  double at_m = 0;
  SourcePosition position;
};

/// A two-dimensional junction as its description states it: a drawing of
/// 0 ≤ x ≤ W, 0 ≤ y ≤ H, a body of materials and voids, environments,
/// the boundaries that tie the body's exposed faces to them, and the
/// flanking elements of its linear thermal transmittances.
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
  std::optional<double> cell_m;
  SourcePosition cell_position;
  SourcePosition size_position;

  /// 3 for a junction with a length, 2 for one per metre of length.
  std::size_t dimension() const { return length_m > 0 ? 3 : 2; }
};

}  // namespace heatcap::section
