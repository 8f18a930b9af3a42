#pragma once

#include "grid/grid.h"
#include "section_description/junction_description.h"

namespace heatcap::section {

/// The lines of a junction's drawing (its edges, every rectangle and void
/// edge, every end of a boundary segment and the line it lies on) and the
/// material of every band cell between them, JunctionPaint::kVoid where
/// the cell is not part of the body.
SectionOutline junction_outline(const JunctionDescription& description);

/// The grid of a junction with the given spacing; void cells keep kVoid.
Grid junction_grid(const JunctionDescription& description, const SectionOutline& outline, const GridSpacing& spacing);

/// Whether a cell of a grid (or a band cell of an outline) is part of the body.
inline bool in_body(int material) { return material != JunctionPaint::kVoid; }

}  // namespace heatcap::section
