#pragma once

#include "text/channel.h"
#include "thermal/layer_declaration.h"

namespace heatcap {

/// The equivalent homogeneous layer of the selected period: the product
/// declaration on the console and the equivalent layer block in the report.

// The layout strings of the group.
inline constexpr LayoutString kDeclarationTitle = "(/,1X,'Produktdeklaration',/,'*******************',/)";
inline constexpr LayoutString kDeclarationThickness = "(1X,'                      Bauteildicke: ',F6.3,' [m]')";
inline constexpr LayoutString kDeclarationLambda = "(1X,'aequivalente Waermeleitfaehigkeit: ',F6.4,' [W/m*K]')";
inline constexpr LayoutString kDeclarationDensity = "(1X,'                     Massendichte: ',F6.1,' [kg/cbm]')";
inline constexpr LayoutString kDeclarationC = "(1X,'    aequivalente Waermekapazitaet: ',F6.3,' [kJ/kg*K]')";
inline constexpr LayoutString kDeclarationKappa = "(/,1X,'wirksame Waermespeicherkapazitaet: ',F8.3,' [kJ/qm*K]')";
inline constexpr LayoutString kBisectionNote =
    "(1X,'Hinweis: Iteration nicht konvergiert, aequivalente Waermekapazitaet ','durch Intervallschachtelung "
    "bestimmt.')";
inline constexpr LayoutString kNoEquivalentLayer =
    "(1X,'Keine Ersatzschicht mit dieser Waermespeicherkapazitaet. ','Programmabbruch!')";
inline constexpr LayoutString kLayerTitle =
    "(/,5X,'Kennwerte der thermischen Ersatzkonstruktion',/,5X,'============================================',/)";
inline constexpr LayoutString kLayerThickness = "(5X,'                         Schichtdicke: ',F7.3,' m')";
inline constexpr LayoutString kLayerLambda = "(5X,'    aequivalente Waermeleitfaehigkeit: ',F7.3,' W/m*K')";
inline constexpr LayoutString kLayerC = "(5X,'aequivalente Waermespeicherkapazitaet: ',F7.3,' kJ/kg*K')";
inline constexpr LayoutString kLayerDensity = "(5X,'                         Massendichte: ',F7.0,' kg/cbm')";
inline constexpr LayoutString kLayerVolumetric =
    "(/,5X,'volumenbezogene aequiv. Waermespeicherkapazitaet: ',F8.3,' kJ/cbm*K',/,/)";
inline constexpr LayoutString kLayerAreal =
    "(5X,'flaechenbezogene wirksame ','Waermespeicherkapazitaet: ',F8.3,' kJ/qm*K',/,5X,"
    "'**************************************************')";

/// Console: the product declaration.
void write_product_declaration(RecordChannel& console, const LayerDeclaration& layer);

/// Console: the note that the iteration did not settle and c was found by
/// bisection of the same relation.
void write_bisection_note(RecordChannel& console);

/// Console: no equivalent layer could be found; the run stops after it.
void write_no_equivalent_layer(RecordChannel& console);

/// Result report: the equivalent layer block.
void write_equivalent_layer(RecordChannel& report, const LayerDeclaration& layer);

}  // namespace heatcap
