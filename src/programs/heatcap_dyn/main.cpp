/*
 * Passes the arguments and standard streams to run_heatcap_dyn and returns its status.
 */
#include <iostream>

#include "programs/heatcap_dyn/heatcap_dyn.h"

int main(int argc, char** argv) { return heatcap::dyn::run_heatcap_dyn(argc, argv, std::cout, std::cerr); }
