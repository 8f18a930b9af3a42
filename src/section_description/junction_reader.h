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
/// The reader checks the statements and their references; what depends on
/// the body's faces is checked with the grid's outline (check_junction).
/// The result is the description or the first fault, at its position.
Result<JunctionDescription> read_junction_description(std::string_view text);

}  // namespace heatcap::section
