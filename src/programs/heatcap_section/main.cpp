#include <iostream>

#include "programs/heatcap_section/section_program.h"

int main(int argc, char** argv) {
  return heatcap::section_program::run_section_program(argc, argv, std::cout, std::cerr,
                                                       heatcap::section_program::heatcap_beside(argv[0]));
}
