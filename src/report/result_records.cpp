/*
 * Formats every result of the calculation for its destination: warnings and the product
 * declaration for the console, the result blocks for the report, and rows for the capacity table.
 * Callers pass values in SI units, and the conversion to hours or kilo-units happens here, just
 * before printing. Such arithmetic runs through Checked and becomes a float again through
 * to_single. Blocks made of several functions rely on the caller to call them in printing order.
 */
#include "report/result_records.h"

#include "thermal/checked.h"

namespace heatcap {
namespace {

constexpr const char* kAsymmetry = "(1X,I2,'te Harmonische: Asymmetrie ',F8.4,' %')";

constexpr const char* kResultsTitle = "(/,5X,'Ergebnisse',/,5X,'==========',/)";
constexpr const char* kSteadyTitle = "(5X,'Stationaere Berechnung: ',/)";
constexpr const char* kConductance = "(5X,'Laengenbezogener thermischer Leitwert: ',F7.3,' W/m*K')";
constexpr const char* kTransmittance = "(5X,'          Waermedurchgangskoeffizient: ',F7.3,' W/qm*K')";
constexpr const char* kResistance = "(5X,'            Waermedurchlasswiderstand: ',F7.3,' qm*K/W')";
// The closing slash adds an empty record, which separates the steady-state block from what
// follows; this line therefore has to stay the last of its block.
constexpr const char* kConductivity = "(5X,'    aequivalente Waermeleitfaehigkeit: ',F7.3,' W/m*K',/)";

constexpr const char* kUncorrectedTitle =
    "(/,5X,'Periodisch eingeschwungene Berechnung',/,/,5X,'Zweidimensional berechnete Matrix ',"
    "'flaechenbezogener thermischer Leitwerte',/)";
constexpr const char* kPeriodHours = "(5X,'Periodenlaenge: ',F6.1,' h',/)";
// One row of a matrix: the group is used twice, each time for a real and an imaginary part. The
// plus sign is fixed text, so a negative imaginary part shows its own minus after it.
constexpr const char* kMatrixRow = "(5X,2(F7.3,' +',F7.3,'.j',5X))";
constexpr const char* kCorrectedTitle = "(/,5X,'Korrigierte Matrix flaechenbezogener thermischer ','Leitwerte',/)";
constexpr const char* kSurfaceDifference = "(/,5X,'Unterschied zwischen den beiden Oberflaechen: ',F6.2,' %')";

constexpr const char* kDeclarationTitle = "(/,1X,'Produktdeklaration',/,'*******************',/)";
constexpr const char* kDeclarationThickness = "(1X,'                      Bauteildicke: ',F6.3,' [m]')";
constexpr const char* kDeclarationLambda = "(1X,'aequivalente Waermeleitfaehigkeit: ',F6.4,' [W/m*K]')";
constexpr const char* kDeclarationDensity = "(1X,'                     Massendichte: ',F6.1,' [kg/cbm]')";
constexpr const char* kDeclarationC = "(1X,'    aequivalente Waermekapazitaet: ',F6.3,' [kJ/kg*K]')";
constexpr const char* kDeclarationKappa = "(/,1X,'wirksame Waermespeicherkapazitaet: ',F8.3,' [kJ/qm*K]')";
constexpr const char* kBisectionNote =
    "(1X,'Hinweis: Iteration nicht konvergiert, aequivalente Waermekapazitaet ','durch Intervallschachtelung "
    "bestimmt.')";
constexpr const char* kNoEquivalentLayer =
    "(1X,'Keine Ersatzschicht mit dieser Waermespeicherkapazitaet. ','Programmabbruch!')";

constexpr const char* kLayerTitle =
    "(/,5X,'Kennwerte der thermischen Ersatzkonstruktion',/,5X,'============================================',/)";
constexpr const char* kLayerThickness = "(5X,'                         Schichtdicke: ',F7.3,' m')";
constexpr const char* kLayerLambda = "(5X,'    aequivalente Waermeleitfaehigkeit: ',F7.3,' W/m*K')";
constexpr const char* kLayerC = "(5X,'aequivalente Waermespeicherkapazitaet: ',F7.3,' kJ/kg*K')";
constexpr const char* kLayerDensity = "(5X,'                         Massendichte: ',F7.0,' kg/cbm')";
constexpr const char* kLayerVolumetric =
    "(/,5X,'volumenbezogene aequiv. Waermespeicherkapazitaet: ',F8.3,' kJ/cbm*K',/,/)";
constexpr const char* kLayerAreal =
    "(5X,'flaechenbezogene wirksame ','Waermespeicherkapazitaet: ',F8.3,' kJ/qm*K',/,5X,"
    "'**************************************************')";

// The semicolon is the column separator. F10.3 leaves six places before the point, a sign
// included.
constexpr const char* kCapacityRow = "(F8.0,';',F10.3)";

/// A value in kilo-units as the single that is printed.
float kilo(float value) { return to_single(Checked(value) / 1000); }

// Narrows the four parts to float in the order the layout consumes them: left real, left
// imaginary, right real, right imaginary.
void write_row(RecordChannel& report, Complex left, Complex right) {
  write_fmt(report, kMatrixRow,
            {to_single(left.re), to_single(left.im), to_single(right.re), to_single(right.im)});
}

}  // namespace

void write_asymmetry_line(RecordChannel& console, std::int32_t position, float percent) {
  write_fmt(console, kAsymmetry, {position, percent});
}

// Has to come before the other steady-state records, since it writes both the results title and
// the subtitle they stand under.
void write_steady_state_heading(RecordChannel& report) {
  write_fmt(report, kResultsTitle);
  write_fmt(report, kSteadyTitle);
}

// Multiplies the areal u by both dimensions of the section: u = 0.5 with width 0.4 and length 1
// prints 0.200. The product is formed in Checked and converted once at the end.
void write_length_related_conductance(RecordChannel& report, float u, float width, float length) {
  write_fmt(report, kConductance, {to_single(Checked(u) * width * length)});
}

void write_transmittance(RecordChannel& report, float u) { write_fmt(report, kTransmittance, {u}); }

void write_thermal_resistance(RecordChannel& report, float resistance) {
  write_fmt(report, kResistance, {resistance});
}

void write_equivalent_conductivity(RecordChannel& report, float lambda) {
  write_fmt(report, kConductivity, {lambda});
}

// The period arrives in seconds and is divided by 3600 for the heading, so 86400 prints as 24.0 h.
// The second row starts with l12 because the symmetrised matrix has a single off-diagonal value.
void write_uncorrected_matrix(RecordChannel& report, float seconds, Complex l11, Complex l12, Complex l22) {
  write_fmt(report, kUncorrectedTitle);
  write_fmt(report, kPeriodHours, {to_single(Checked(seconds) / 3600)});
  write_row(report, l11, l12);
  write_row(report, l12, l22);
}

// Only two distinct elements are needed: the mean stands in both diagonal places and l12 in both
// others.
void write_corrected_matrix(RecordChannel& report, Complex mean_diagonal, Complex l12) {
  write_fmt(report, kCorrectedTitle);
  write_row(report, mean_diagonal, l12);
  write_row(report, l12, mean_diagonal);
}

void write_surface_difference(RecordChannel& report, float percent) {
  write_fmt(report, kSurfaceDifference, {percent});
}

// Thickness, lambda and density print as stored, while c and kappa pass through kilo: a c of 1000
// J/(kg K) prints as 1.000 and a kappa of 85000 J/(m2 K) as 85.000.
void write_product_declaration(RecordChannel& console, const EquivalentLayer& layer) {
  write_fmt(console, kDeclarationTitle);
  write_fmt(console, kDeclarationThickness, {layer.thickness});
  write_fmt(console, kDeclarationLambda, {layer.lambda});
  write_fmt(console, kDeclarationDensity, {layer.density});
  write_fmt(console, kDeclarationC, {kilo(layer.c)});
  write_fmt(console, kDeclarationKappa, {kilo(layer.kappa)});
}

void write_bisection_note(RecordChannel& console) { write_fmt(console, kBisectionNote); }

void write_no_equivalent_layer(RecordChannel& console) { write_fmt(console, kNoEquivalentLayer); }

void write_equivalent_layer(RecordChannel& report, const EquivalentLayer& layer) {
  write_fmt(report, kLayerTitle);
  write_fmt(report, kLayerThickness, {layer.thickness});
  write_fmt(report, kLayerLambda, {layer.lambda});
  write_fmt(report, kLayerC, {kilo(layer.c)});
  write_fmt(report, kLayerDensity, {layer.density});
  // Derived here, as the struct has no volumetric member. A c of 1000 and a density of 600 give
  // 600000 J/(m3 K), printed as 600.000. Starting from the unrounded c avoids going through the
  // float that kilo returns.
  write_fmt(report, kLayerVolumetric, {to_single(Checked(layer.c) * layer.density / 1000)});
  write_fmt(report, kLayerAreal, {kilo(layer.kappa)});
}

// Unlike the layer block, kappa stays in J/(m2 K) here and is not divided by 1000.
void write_capacity_row(RecordChannel& table, float period, float kappa) {
  write_fmt(table, kCapacityRow, {period, kappa});
}

}  // namespace heatcap
