#pragma once

#include "dynamic/two_port.h"
#include "section_description/description.h"

namespace heatcap::section {

/// The exact admittance matrix per m² of a layered section from surface to
/// surface at the period T (s; 0: the steady state): the product of the
/// layers' transfer matrices, Z = Z_N ⋯ Z_1 with layer 1 at side 1, turned
/// into admittances. A section drawn with a fill and no rectangles is one
/// layer.
dynamic::AdmittanceMatrix layered_admittance(const SectionDescription& description, double period_s);

}  // namespace heatcap::section
