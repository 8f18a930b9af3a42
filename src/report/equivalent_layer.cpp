/*
 * Prints a finished LayerDeclaration in two forms, a short one for the console and a block for the
 * report. No value is converted here: the members ending in _kj must already be in kilojoules.
 * Each layout takes exactly one value, so a layout and its member have to be changed together.
 */
#include "report/equivalent_layer.h"

namespace heatcap {

void write_product_declaration(RecordChannel& console, const LayerDeclaration& layer) {
  write_fmt(console, kDeclarationTitle);
  write_fmt(console, kDeclarationThickness, {layer.thickness});
  write_fmt(console, kDeclarationLambda, {layer.lambda});
  write_fmt(console, kDeclarationDensity, {layer.density});
  write_fmt(console, kDeclarationC, {layer.c_kj});
  write_fmt(console, kDeclarationKappa, {layer.kappa_kj});
}

void write_bisection_note(RecordChannel& console) { write_fmt(console, kBisectionNote); }

void write_no_equivalent_layer(RecordChannel& console) { write_fmt(console, kNoEquivalentLayer); }

// The volumetric value appears only here, not in the console declaration. Its layout ends in two
// slashes, which set the areal value apart by empty records.
void write_equivalent_layer(RecordChannel& report, const LayerDeclaration& layer) {
  write_fmt(report, kLayerTitle);
  write_fmt(report, kLayerThickness, {layer.thickness});
  write_fmt(report, kLayerLambda, {layer.lambda});
  write_fmt(report, kLayerC, {layer.c_kj});
  write_fmt(report, kLayerDensity, {layer.density});
  write_fmt(report, kLayerVolumetric, {layer.volumetric_kj});
  write_fmt(report, kLayerAreal, {layer.kappa_kj});
}

}  // namespace heatcap
