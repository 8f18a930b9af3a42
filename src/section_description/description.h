#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/source_position.h"
#include "cavities/air_cavity.h"

namespace heatcap::section {

/// The width and the thickness of a section, m: the range that
/// heatcap-section solves (less is no building component, more a
/// description written in millimetres).
inline constexpr double kLeastExtent_m = 1e-4, kMostExtent_m = 20;

/// A material of the section: conductivity λ in W/(m·K), density ρ in
/// kg/m³, specific heat capacity c in J/(kg·K).
struct Material {
  std::string name;
  double conductivity_W_per_mK = 0;
  double density_kg_per_m3 = 0;
  double specific_heat_J_per_kgK = 0;
};

/// A layer of the stack from side 1 (y = 0) towards side 2, by the index of
/// its material, and its thickness in m.
struct Layer {
  int material = 0;
  double thickness_m = 0;
};

/// A rectangle of one material, in m: x along the surfaces, y through the
/// section from side 1; in a section with a length a box, z along its
/// length (z0_m = z1_m = 0 in a two-dimensional one). It overwrites what
/// lies under it.
struct Rectangle {
  int material = 0;
  double x0_m = 0, x1_m = 0, y0_m = 0, y1_m = 0;
  double z0_m = 0, z1_m = 0;
};

/// An unventilated air cavity of the section: one rectangle of a cavity
/// material, or several of the same one that touch. Its cells take a
/// material of their own, NAME#k, whose conductivity is the cavity's
/// equivalent conductivity λ_eq = d / R_g, with still air's density and
/// specific heat capacity. Lengths in m; d runs along the heat flow (y,
/// through the section), b across it (x; in a section with a length the
/// smaller of its extents along x and z).
struct Cavity {
  int material = 0;             ///< the index of NAME#k
  std::string cavity_material;  ///< NAME, as the `cavity` statement gives it
  std::size_t rectangles = 0;
  double x_min_m = 0, x_max_m = 0, y_min_m = 0, y_max_m = 0;  ///< the bounding box
  double z_min_m = 0, z_max_m = 0;                            ///< and along z, 0 in two dimensions
  /// The area of its rectangles; of boxes, their volume over the bounding
  /// box's extent across b (the mean section through d and b).
  double area_m2 = 0;
  /// The rectangle whose resistance is taken: the cavity itself, or the
  /// equivalent rectangle of a cavity of several rectangles.
  double d_m = 0, b_m = 0;
  cavities::Model model = cavities::Model::iso6946;
  cavities::CavityConditions conditions;
  cavities::CavityResistance resistance;
  SourcePosition position;  ///< of its first rectangle's material name
};

/// A wall section as its description file states it, checked: a width
/// (x, both ends adiabatic) and a thickness (y, side 1 at y = 0, side 2 at
/// y = thickness), a background made either of layers or of one fill
/// material, and rectangles painted over it in the order written.
struct SectionDescription {
  double width_m = 0;
  /// The sum of the layers, or the stated thickness.
  double thickness_m = 0;
  /// The extent along z of a three-dimensional section, m; 0 for a
  /// two-dimensional one, which is solved per metre of its length.
  double length_m = 0;
  std::vector<Material> materials;
  std::vector<Layer> layers;
  /// The background material when the section is drawn with `thickness`
  /// and `fill` instead of layers.
  std::optional<int> fill;
  std::vector<Rectangle> rectangles;
  /// The air cavities, each with its own material; in the order of their
  /// cavity materials, then of their first rectangle.
  std::vector<Cavity> cavities;
  /// The largest cell edge asked for by a `cell` statement, m, and where.
  std::optional<double> cell_m;
  SourcePosition cell_position;

  /// 3 for a section with a length, 2 for one per metre of length.
  std::size_t dimension() const { return length_m > 0 ? 3 : 2; }

  /// The area of each face: the width (m² per metre of section length), or
  /// the width times the length of a three-dimensional section (m²).
  double face_area_m2() const { return length_m > 0 ? width_m * length_m : width_m; }

  /// Without rectangles the section is a layered wall (one layer when it
  /// is drawn with a fill): its matrices have a closed form.
  bool layered() const { return rectangles.empty(); }

  /// The background as layers: the layers, or the fill as one layer.
  std::vector<Layer> background_layers() const {
    if (fill) return {{*fill, thickness_m}};
    return layers;
  }
};

}  // namespace heatcap::section
