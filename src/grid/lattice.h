#pragma once

#include <array>
#include <cstddef>

namespace heatcap::section {

/// The most axes a section has: x along the surfaces, y through the
/// section from side 1, and z, the second direction along the surfaces, of
/// a section with a length. A two-dimensional section has no lines on z: it
/// is solved per metre of its length, and its lattices have one point
/// along z. Every stage after the description loops over the axes a grid
/// has (its dimension), so that 2D and 3D share one code.
inline constexpr std::size_t kAxes = 3;

/// The axes of a two-dimensional section, x and y.
inline constexpr std::size_t kPlaneAxes = 2;

/// The axis through the section, from side 1 to side 2; the others run
/// along its surfaces.
inline constexpr std::size_t kThroughAxis = 1;

/// The axis along the surfaces that two-dimensional drawings and texts
/// show as x (the through axis is their y).
inline constexpr std::size_t kAlongAxis = 0;

/// The axis of a three-dimensional section's length, z.
inline constexpr std::size_t kLengthAxis = 2;

/// The indices of a point of a lattice, one per axis.
using LatticePoint = std::array<std::size_t, kAxes>;

/// A box of points, numbered with the first axis fastest: the nodes or the
/// cells of a grid, the band cells of an outline. The one place that turns
/// indices per axis into a position in a list and back.
struct Lattice {
  LatticePoint extent{1, 1, 1};

  std::size_t size() const {
    std::size_t count = 1;
    for (const std::size_t n : extent) count *= n;
    return count;
  }

  std::size_t flat(const LatticePoint& point) const {
    std::size_t position = 0;
    for (std::size_t axis = kAxes; axis-- > 0;) position = position * extent[axis] + point[axis];
    return position;
  }

  LatticePoint point(std::size_t flat) const {
    LatticePoint result{};
    for (std::size_t axis = 0; axis < kAxes; ++axis) {
      result[axis] = flat % extent[axis];
      flat /= extent[axis];
    }
    return result;
  }

  /// The point one step along an axis (the caller checks that it lies in the box).
  static LatticePoint step(LatticePoint point, std::size_t axis, std::ptrdiff_t by) {
    point[axis] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(point[axis]) + by);
    return point;
  }
};

}  // namespace heatcap::section
