#include "thermal/unit_area.h"

#include <initializer_list>

namespace heatcap {
namespace {

void scale(Checked& part, float width, float length) { part = part / width / length; }

}  // namespace

void scale_to_unit_area(CondMatrix& matrix, float width, float length) {
  // Element order L11, L12, L21, L22, the imaginary part first: it decides
  // which fault a zero width reports.
  for (Complex* element : {&matrix.l11, &matrix.l12, &matrix.l21, &matrix.l22}) {
    scale(element->im, width, length);
    scale(element->re, width, length);
  }
}

}  // namespace heatcap
