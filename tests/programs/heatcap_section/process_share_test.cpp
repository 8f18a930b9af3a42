// The files of a process that solves beside the writing one: it reads
// every input a run needs and leaves no file behind.

#include "programs/heatcap_section/process_share.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "files/memory_file_system.h"
#include "programs/heatcap_section/section_program.h"

namespace heatcap::section_program {
namespace {

/// A whole run on `files`: its exit status and console.
int run_on(FileSystem& files, const std::vector<std::string>& arguments, std::string& out) {
  std::vector<const char*> argv{"heatcap-section"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream console, errors;
  const int status = run_section_program(static_cast<int>(argv.size()), argv.data(), files, console, errors, "heatcap");
  out = console.str() + errors.str();
  return status;
}

TEST(ReadOnlyFiles, AWholeRunReadsItsInputsThroughThemAndWritesNothing) {
  fakes::MemoryFileSystem files;
  files.add_folder("lib");
  files.add_file("lib/brick.section", "units mm\nmaterial brick 450e-3 1600 1000\n");
  files.add_file("wall.section", "include lib/brick.section\nwidth 0.25\nlayer brick 0.365\n");
  files.add_file("hours", "Perioden\n0\n3600\n86400\n");
  const std::vector<std::string> arguments = {"wall.section", "--periods-file", "hours",   "--out",
                                              "out",          "--svg",          "wall.svg"};
  const std::vector<std::string> before = files.names();

  ReadOnlyFiles read_only(files);
  std::string quiet;
  ASSERT_EQ(0, run_on(read_only, arguments, quiet)) << quiet;
  EXPECT_EQ(before, files.names());
  EXPECT_EQ(std::vector<std::string>{"lib"}, files.folder_names());
  // The same run on the files themselves writes the folder: the inputs
  // were read in full, not just found.
  std::string written;
  ASSERT_EQ(0, run_on(files, arguments, written)) << written;
  EXPECT_EQ(written, quiet);
  EXPECT_TRUE(files.exists("out/3600.ILW"));
  EXPECT_TRUE(files.exists("wall.svg"));

  // A missing input is missing through them too, with the reason.
  std::string missing;
  EXPECT_EQ(1, run_on(read_only, {"absent.section", "--out", "elsewhere"}, missing));
  EXPECT_NE(std::string::npos, missing.find("absent.section")) << missing;
  EXPECT_FALSE(files.exists("elsewhere/PERIODS"));
}

}  // namespace
}  // namespace heatcap::section_program
