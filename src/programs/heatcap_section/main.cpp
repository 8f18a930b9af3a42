/*
 * Runs the section program on the real file system and the standard streams; its result becomes
 * the exit status.
 */
#include <iostream>

#include "files/posix_file_system.h"
#include "programs/heatcap_section/section_program.h"

int main(int argc, char** argv) {
  heatcap::PosixFileSystem files;
  return heatcap::section_program::run_section_program(argc, argv, files, std::cout, std::cerr,
                                                       heatcap::section_program::heatcap_beside(argv[0]));
}
