#pragma once

#include <array>
#include <cstddef>

namespace heatcap::section {

/// The number of axes of a section: x along the surfaces, y through the
/// section from side 1. Every stage after the description loops over the
/// axes, so that a third axis is one more entry here.
inline constexpr std::size_t kAxes = 2;

/// The axis through the section, from side 1 to side 2; the others run
/// along its surfaces.
inline constexpr std::size_t kThroughAxis = kAxes - 1;

/// The axis along the surfaces that two-dimensional drawings and texts
/// show as x (the through axis is their y).
inline constexpr std::size_t kAlongAxis = 0;

/// The indices of a point of a lattice, one per axis.
using LatticePoint = std::array<std::size_t, kAxes>;

/// A box of points, numbered with the first axis fastest: the nodes or the
/// cells of a grid, the band cells of an outline. The one place that turns
/// indices per axis into a position in a list and back.
struct Lattice {
  LatticePoint extent{};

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
