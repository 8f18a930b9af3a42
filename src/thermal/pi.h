#pragma once

#include "thermal/checked.h"

namespace heatcap {

/// 4 atan(1) in double: the one place where pi is formed. The period loop
/// and the equivalent layer use it rounded to a single (pi_single); the
/// equivalent layer also uses this unrounded double.
Checked pi_double();

/// pi as the program holds it: pi_double() rounded to a 32-bit single.
float pi_single();

}  // namespace heatcap
