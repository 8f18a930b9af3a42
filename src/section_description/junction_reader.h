#pragma once

#include <string_view>

#include "section_description/description_reader.h"
#include "section_description/junction_description.h"

namespace heatcap::section {

/// Whether a description is that of a junction: it has an `environment`
/// statement.
bool is_junction_description(std::string_view text);

/// Reads a junction description: the words, numbers and comments of a
/// section description, and the statements
///
///   size W H                          the drawing, 0 ≤ x ≤ W, 0 ≤ y ≤ H, m
///   material NAME λ ρ c               as in a section
///   fill MATERIAL                     the whole drawing, before the rectangles
///   rect MATERIAL x0 x1 y0 y1         painted over what lies under it
///   void x0 x1 y0 y1                  out of the body; later statements win
///   environment NAME θ                °C
///   boundary ENV RS [RS_T] x0 y0 x1 y1  a horizontal or vertical segment
///   flank ENV_A ENV_B LENGTH x X | y Y  a flanking element for ψ
///   cell H                            largest cell edge of the grid, m
///
/// and, in a three-dimensional junction (`size W H L`, 0 ≤ z ≤ L),
///
///   box MATERIAL x0 x1 y0 y1 z0 z1    in place of rect
///   void x0 x1 y0 y1 z0 z1
///   boundary ENV RS [RS_T] x0 y0 z0 x1 y1 z1  an axis-parallel rectangle
///   flank ENV_A ENV_B AREA x X z Z    a plane flanking element for χ, its
///                                     layers along the line x = X, z = Z
///                                     (any two of x, y and z)
///   linear ENV_A ENV_B PSI LENGTH     a linear thermal bridge for χ
///
/// The reader checks the statements and their references; what depends on
/// the body's faces is checked with the grid's outline (check_junction).
/// The result is the description or the first fault, at its position.
Result<JunctionDescription> read_junction_description(std::string_view text);

}  // namespace heatcap::section
