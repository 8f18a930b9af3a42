#include "cavities/cavity_groups.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace heatcap::cavities {
namespace {

bool finite(const AxisRectangle& r) {
  return std::isfinite(r.x_min_m) && std::isfinite(r.x_max_m) && std::isfinite(r.y_min_m) && std::isfinite(r.y_max_m);
}

/// Overlap of [a0, a1] and [b0, b1]: negative when apart, zero when they
/// only touch.
double overlap(double a0, double a1, double b0, double b1) { return std::min(a1, b1) - std::max(a0, b0); }

bool joined(const AxisRectangle& a, const AxisRectangle& b) {
  const double along_x = overlap(a.x_min_m, a.x_max_m, b.x_min_m, b.x_max_m);
  const double along_y = overlap(a.y_min_m, a.y_max_m, b.y_min_m, b.y_max_m);
  return (along_x > 0 && along_y >= 0) || (along_x >= 0 && along_y > 0);
}

/// Boxes are joined by a shared face: they overlap along z and are joined
/// in the plane, or they touch along z and overlap in the plane.
bool joined(const AxisBox& a, const AxisBox& b) {
  const double along_x = overlap(a.plane.x_min_m, a.plane.x_max_m, b.plane.x_min_m, b.plane.x_max_m);
  const double along_y = overlap(a.plane.y_min_m, a.plane.y_max_m, b.plane.y_min_m, b.plane.y_max_m);
  const double along_z = overlap(a.z_min_m, a.z_max_m, b.z_min_m, b.z_max_m);
  return (along_z > 0 && joined(a.plane, b.plane)) || (along_z >= 0 && along_x > 0 && along_y > 0);
}

std::size_t root(std::vector<std::size_t>& parent, std::size_t i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

/// The area of the union of the rectangles: strip by strip between the
/// distinct x coordinates, the merged y intervals of the rectangles that
/// span the strip.
double union_area(std::span<const AxisRectangle> all, const std::vector<std::size_t>& members) {
  std::vector<double> xs;
  for (std::size_t i : members) {
    xs.push_back(all[i].x_min_m);
    xs.push_back(all[i].x_max_m);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  double area = 0;
  std::vector<std::pair<double, double>> spans;
  for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
    spans.clear();
    for (std::size_t i : members) {
      if (all[i].x_min_m <= xs[k] && all[i].x_max_m >= xs[k + 1]) spans.emplace_back(all[i].y_min_m, all[i].y_max_m);
    }
    std::sort(spans.begin(), spans.end());
    double covered = 0;
    double top = -std::numeric_limits<double>::infinity();
    for (const auto& [low, high] : spans) {
      if (high <= top) continue;
      covered += high - std::max(low, top);
      top = high;
    }
    area += covered * (xs[k + 1] - xs[k]);
  }
  return area;
}

/// The volume of the union of the boxes: slab by slab between the distinct
/// z coordinates, the union area of the rectangles of the boxes that span
/// the slab.
double union_volume(std::span<const AxisBox> all, const std::vector<std::size_t>& members) {
  std::vector<double> zs;
  for (std::size_t i : members) {
    zs.push_back(all[i].z_min_m);
    zs.push_back(all[i].z_max_m);
  }
  std::sort(zs.begin(), zs.end());
  zs.erase(std::unique(zs.begin(), zs.end()), zs.end());
  double volume = 0;
  std::vector<AxisRectangle> slab;
  for (std::size_t k = 0; k + 1 < zs.size(); ++k) {
    slab.clear();
    for (std::size_t i : members) {
      if (all[i].z_min_m <= zs[k] && all[i].z_max_m >= zs[k + 1]) slab.push_back(all[i].plane);
    }
    std::vector<std::size_t> spanning(slab.size());
    std::iota(spanning.begin(), spanning.end(), std::size_t{0});
    volume += union_area(slab, spanning) * (zs[k + 1] - zs[k]);
  }
  return volume;
}

/// The parent of every element after joining those that `joins` says touch.
template <typename Item, typename Joins>
std::vector<std::size_t> joined_roots(std::span<const Item> items, Joins joins) {
  std::vector<std::size_t> parent(items.size());
  std::iota(parent.begin(), parent.end(), std::size_t{0});
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      if (joins(items[i], items[j])) parent[root(parent, j)] = root(parent, i);
    }
  }
  return parent;
}

/// Widens a bounding box to hold another rectangle or box.
void widen(AxisRectangle& bounds, const AxisRectangle& r) {
  bounds.x_min_m = std::min(bounds.x_min_m, r.x_min_m);
  bounds.x_max_m = std::max(bounds.x_max_m, r.x_max_m);
  bounds.y_min_m = std::min(bounds.y_min_m, r.y_min_m);
  bounds.y_max_m = std::max(bounds.y_max_m, r.y_max_m);
}
void widen(AxisBox& bounds, const AxisBox& b) {
  widen(bounds.plane, b.plane);
  bounds.z_min_m = std::min(bounds.z_min_m, b.z_min_m);
  bounds.z_max_m = std::max(bounds.z_max_m, b.z_max_m);
}

/// The groups of the items joined under one root, each in the order of its
/// first item (a root's group is made when the first item under it comes
/// up), with its items ascending in `members` and its bounding box; the
/// caller adds the measure of the union.
template <typename Group, typename Item>
std::vector<Group> groups_in_order(std::span<const Item> items, std::vector<std::size_t>& parent,
                                   std::vector<std::size_t> Group::*members) {
  std::vector<Group> groups;
  std::vector<std::size_t> group_of_root(items.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::size_t r = root(parent, i);
    if (group_of_root[r] == items.size()) {
      group_of_root[r] = groups.size();
      groups.push_back({{}, 0, items[i]});
    }
    Group& group = groups[group_of_root[r]];
    (group.*members).push_back(i);
    widen(group.bounding_box, items[i]);
  }
  return groups;
}

}  // namespace

Result<std::vector<CavityGroup>> group_cavities(std::span<const AxisRectangle> rectangles) {
  for (std::size_t i = 0; i < rectangles.size(); ++i) {
    const AxisRectangle& r = rectangles[i];
    if (!finite(r) || !(r.x_max_m > r.x_min_m) || !(r.y_max_m > r.y_min_m)) {
      return bad_input(
          fmt::format("cavity rectangle {} (x from {} to {} m, y from {} to {} m) is not a rectangle "
                      "of positive width and height",
                      i + 1, r.x_min_m, r.x_max_m, r.y_min_m, r.y_max_m));
    }
  }
  std::vector<std::size_t> parent =
      joined_roots(rectangles, [](const AxisRectangle& a, const AxisRectangle& b) { return joined(a, b); });
  std::vector<CavityGroup> groups = groups_in_order(rectangles, parent, &CavityGroup::rectangles);
  for (CavityGroup& group : groups) group.area_m2 = union_area(rectangles, group.rectangles);
  return groups;
}

Result<std::vector<CavityBoxGroup>> group_cavity_boxes(std::span<const AxisBox> boxes) {
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const AxisBox& b = boxes[i];
    if (!finite(b.plane) || !std::isfinite(b.z_min_m) || !std::isfinite(b.z_max_m) ||
        !(b.plane.x_max_m > b.plane.x_min_m) || !(b.plane.y_max_m > b.plane.y_min_m) || !(b.z_max_m > b.z_min_m)) {
      return bad_input(
          fmt::format("cavity box {} (x from {} to {} m, y from {} to {} m, z from {} to {} m) is not a box of "
                      "positive extent along every axis",
                      i + 1, b.plane.x_min_m, b.plane.x_max_m, b.plane.y_min_m, b.plane.y_max_m, b.z_min_m, b.z_max_m));
    }
  }
  std::vector<std::size_t> parent =
      joined_roots(boxes, [](const AxisBox& a, const AxisBox& b) { return joined(a, b); });
  std::vector<CavityBoxGroup> groups = groups_in_order(boxes, parent, &CavityBoxGroup::boxes);
  for (CavityBoxGroup& group : groups) group.volume_m3 = union_volume(boxes, group.boxes);
  return groups;
}

}  // namespace heatcap::cavities
