#include "report/equivalent_layer.h"

#include "thermal/checked.h"

namespace heatcap {
namespace {

/// A value in kilo-units as the single that is printed.
float kilo(float value) { return to_single(Checked(value) / 1000); }

}  // namespace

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
  write_fmt(report, kLayerVolumetric, {to_single(Checked(layer.c) * layer.density / 1000)});
  write_fmt(report, kLayerAreal, {kilo(layer.kappa)});
}

}  // namespace heatcap
