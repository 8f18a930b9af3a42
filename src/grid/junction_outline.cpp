#include "grid/junction_outline.h"

#include <algorithm>

namespace heatcap::section {
SectionOutline junction_outline(const JunctionDescription& description) {
  std::vector<double> x, y;
  for (const JunctionPaint& p : description.paints) {
    x.insert(x.end(), {p.x0_m, p.x1_m});
    y.insert(y.end(), {p.y0_m, p.y1_m});
  }
  for (const JunctionBoundary& b : description.boundaries) {
    x.insert(x.end(), {b.x0_m, b.x1_m});
    y.insert(y.end(), {b.y0_m, b.y1_m});
  }
  SectionOutline outline;
  outline.x_m = merged_lines(std::move(x), description.width_m);
  outline.y_m = merged_lines(std::move(y), description.height_m);
  const std::size_t nx = outline.bands_x(), ny = outline.bands_y();
  outline.material.assign(nx * ny, description.fill.value_or(JunctionPaint::kVoid));
  for (const JunctionPaint& p : description.paints) {
    for (std::size_t j = 0; j < ny; ++j) {
      const double ym = (outline.y_m[j] + outline.y_m[j + 1]) / 2;
      if (!(ym > p.y0_m && ym < p.y1_m)) continue;
      for (std::size_t i = 0; i < nx; ++i) {
        const double xm = (outline.x_m[i] + outline.x_m[i + 1]) / 2;
        if (xm > p.x0_m && xm < p.x1_m) outline.material[j * nx + i] = p.material;
      }
    }
  }
  return outline;
}

Grid junction_grid(const JunctionDescription& description, const SectionOutline& outline, const GridSpacing& spacing) {
  // The grid's division of the bands is that of a section's; only the
  // materials are taken from the description.
  SectionDescription materials;
  materials.materials = description.materials;
  return build_grid(materials, outline, spacing);
}

}  // namespace heatcap::section
