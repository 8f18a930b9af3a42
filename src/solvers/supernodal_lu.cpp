/*
 * Instantiates the solver once, as its header's extern template declaration expects.
 */
#include "solvers/supernodal_lu.h"

namespace heatcap::section {

template class SupernodalLu<Eigen::NaturalOrdering<int>>;

}  // namespace heatcap::section
