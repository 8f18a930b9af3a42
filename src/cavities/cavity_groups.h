#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "base/result.h"

namespace heatcap::cavities {

/// An axis-parallel rectangle of a section, coordinates in m.
struct AxisRectangle {
  double x_min_m = 0;
  double x_max_m = 0;
  double y_min_m = 0;
  double y_max_m = 0;
};

/// One cavity: the rectangles that make it up, the area they cover and
/// their bounding box. The caller takes the box's extent along the heat
/// flow as d_box and the one across it as b_box.
struct CavityGroup {
  std::vector<std::size_t> rectangles;  ///< indices into the input, ascending
  double area_m2 = 0;                   ///< of the union: overlaps count once
  AxisRectangle bounding_box;
};

/// The cavities that rectangles of one air material make up. Two
/// rectangles belong to the same cavity when they overlap or share a piece
/// of edge of non-zero length, directly or through others. Rectangles that
/// meet at a corner only stay apart: no air passes through a point. Edges
/// meet when their coordinates are equal, as they are when they come from
/// the same grid line. The cavities come in the order of their first
/// rectangle. A rectangle with a coordinate that is not finite or without
/// positive width and height is a problem.
Result<std::vector<CavityGroup>> group_cavities(std::span<const AxisRectangle> rectangles);

/// An axis-parallel box of a three-dimensional section, coordinates in m:
/// its rectangle in the x-y plane and its extent along z.
struct AxisBox {
  AxisRectangle plane;
  double z_min_m = 0;
  double z_max_m = 0;
};

/// One cavity of boxes: the boxes, the volume of their union and their
/// bounding box.
struct CavityBoxGroup {
  std::vector<std::size_t> boxes;  ///< indices into the input, ascending
  double volume_m3 = 0;            ///< of the union: overlaps count once
  AxisBox bounding_box;
};

/// The cavities that boxes of one air material make up, as group_cavities
/// finds them in the plane: two boxes belong to the same cavity when they
/// overlap or share a piece of face of non-zero area, directly or through
/// others; boxes that meet along an edge or at a corner only stay apart. A
/// box with a coordinate that is not finite or without positive extent
/// along every axis is a problem.
Result<std::vector<CavityBoxGroup>> group_cavity_boxes(std::span<const AxisBox> boxes);

}  // namespace heatcap::cavities
