#pragma once

#include "text/channel.h"

namespace heatcap {

/// Result report: the steady-state block, record by record in the order in
/// which its values are formed.

// The layout strings of the group.
inline constexpr LayoutString kResultsTitle = "(/,5X,'Ergebnisse',/,5X,'==========',/)";
inline constexpr LayoutString kSteadyTitle = "(5X,'Stationaere Berechnung: ',/)";
inline constexpr LayoutString kConductance = "(5X,'Laengenbezogener thermischer Leitwert: ',F7.3,' W/m*K')";
inline constexpr LayoutString kTransmittance = "(5X,'          Waermedurchgangskoeffizient: ',F7.3,' W/qm*K')";
inline constexpr LayoutString kResistance = "(5X,'            Waermedurchlasswiderstand: ',F7.3,' qm*K/W')";
inline constexpr LayoutString kConductivity = "(5X,'    aequivalente Waermeleitfaehigkeit: ',F7.3,' W/m*K',/)";

void write_steady_state_heading(RecordChannel& report);
void write_length_related_conductance(RecordChannel& report, float conductance);
void write_transmittance(RecordChannel& report, float u);
void write_thermal_resistance(RecordChannel& report, float resistance);
void write_equivalent_conductivity(RecordChannel& report, float lambda);

}  // namespace heatcap
