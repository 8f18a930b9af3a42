#pragma once

#include "text/channel.h"
#include "thermal/layer_declaration.h"

namespace heatcap {

/// The equivalent homogeneous layer of the selected period: the product
/// declaration on the console and the equivalent layer block in the report.

// The layout strings of the group.
inline constexpr const char* kDeclarationTitle = "(/,1X,'Produktdeklaration',/,'*******************',/)";
inline constexpr const char* kDeclarationThickness = "(1X,'                      Bauteildicke: ',F6.3,' [m]')";
inline constexpr const char* kDeclarationLambda = "(1X,'aequivalente Waermeleitfaehigkeit: ',F6.4,' [W/m*K]')";
inline constexpr const char* kDeclarationDensity = "(1X,'                     Massendichte: ',F6.1,' [kg/cbm]')";
inline constexpr const char* kDeclarationC = "(1X,'    aequivalente Waermekapazitaet: ',F6.3,' [kJ/kg*K]')";
inline constexpr const char* kDeclarationKappa = "(/,1X,'wirksame Waermespeicherkapazitaet: ',F8.3,' [kJ/qm*K]')";
inline constexpr const char* kBisectionNote =
    "(1X,'Hinweis: Iteration nicht konvergiert, aequivalente Waermekapazitaet ','durch Intervallschachtelung "
    "bestimmt.')";
inline constexpr const char* kNoEquivalentLayer =
    "(1X,'Keine Ersatzschicht mit dieser Waermespeicherkapazitaet. ','Programmabbruch!')";
inline constexpr const char* kLayerTitle =
    "(/,5X,'Kennwerte der thermischen Ersatzkonstruktion',/,5X,'============================================',/)";
inline constexpr const char* kLayerThickness = "(5X,'                         Schichtdicke: ',F7.3,' m')";
inline constexpr const char* kLayerLambda = "(5X,'    aequivalente Waermeleitfaehigkeit: ',F7.3,' W/m*K')";
inline constexpr const char* kLayerC = "(5X,'aequivalente Waermespeicherkapazitaet: ',F7.3,' kJ/kg*K')";
inline constexpr const char* kLayerDensity = "(5X,'                         Massendichte: ',F7.0,' kg/cbm')";
inline constexpr const char* kLayerVolumetric =
    "(/,5X,'volumenbezogene aequiv. Waermespeicherkapazitaet: ',F8.3,' kJ/cbm*K',/,/)";
inline constexpr const char* kLayerAreal =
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
