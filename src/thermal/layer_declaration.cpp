/*
 * Converts J to kJ; the volumetric value starts from c itself, so the rounding of c_kj does not
 * enter it.
 */
#include "thermal/layer_declaration.h"

#include "thermal/checked.h"

namespace heatcap {

LayerDeclaration declare_layer(float thickness, float lambda, float density, float c, float kappa) {
  return {thickness,
          lambda,
          density,
          to_single(Checked(c) / 1000),
          to_single(Checked(c) * density / 1000),
          to_single(Checked(kappa) / 1000)};
}

}  // namespace heatcap
