#include "thermal/layer_declaration.h"

#include <gtest/gtest.h>

namespace heatcap {
namespace {

struct DeclarationCase {
  const char* what;
  float thickness, lambda, density, c, kappa;
  float c_kj, volumetric_kj, kappa_kj;
};

// Each value in kJ is formed in double and rounded once: c * density is
// exact in double and divided by 1000 once.
const DeclarationCase kCases[] = {
    {"brick layer of c 900", 0.3F, 0.2F, 800, 899.999755859375F, 47341.46484375F, 0.89999973773956298828125F,
     719.99981689453125F, 47.34146499633789F},
    {"lightweight concrete", 0.24F, 0.5F, 1400, 850, 103120.875F, 0.85000002384185791015625F, 1190,
     103.12087249755859375F},
    // With density / 1000 formed first the volumetric capacity would be
    // 1759.3966064453125 and print 1759.397.
    {"volumetric capacity rounded once", 0.175F, 0.8F, 1118, 1573.7F, 50000, 1.57369995117187500F, 1759.396484375F, 50},
};

TEST(LayerDeclaration, HeatCapacitiesInKilojoule) {
  for (const DeclarationCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const LayerDeclaration layer = declare_layer(c.thickness, c.lambda, c.density, c.c, c.kappa);
    EXPECT_EQ(c.thickness, layer.thickness);
    EXPECT_EQ(c.lambda, layer.lambda);
    EXPECT_EQ(c.density, layer.density);
    EXPECT_EQ(c.c_kj, layer.c_kj);
    EXPECT_EQ(c.volumetric_kj, layer.volumetric_kj);
    EXPECT_EQ(c.kappa_kj, layer.kappa_kj);
  }
}

}  // namespace
}  // namespace heatcap
