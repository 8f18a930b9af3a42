/*
 * Forms pi from the arctangent of 1, a quarter of pi.
 */
#include "thermal/pi.h"

namespace heatcap {

Checked pi_double() { return Checked(4) * checked_atan(1); }

float pi_single() { return to_single(pi_double()); }

}  // namespace heatcap
