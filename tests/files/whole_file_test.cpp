/*
 * Reads files through read_whole_file, first from an in-memory file system whose contents and
 * failures are set by hand, then from the real one for paths that never end or have no writer. A
 * success is compared as the whole string and a failure as the exact message, so rewording a
 * message breaks these tests. The bound given with each read decides between the two.
 */
#include "files/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "files/memory_file_system.h"
#include "files/posix_file_system.h"
#include "support/scratch_folder.h"

namespace heatcap {
namespace {

namespace fs = std::filesystem;

TEST(WholeFile, TheBytesOfAFileUpToTheBound) {
  fakes::MemoryFileSystem files;
  files.add_file("wall.section", "width 1\n");
  files.add_file("big", std::string(100, 'x'));
  files.add_folder("folder");
  files.add_file("broken", "abc");
  files.fail_reads_at("broken", 1);

  // The bound is inclusive: this text has 8 bytes and passes with 8, as 100 bytes pass with 100,
  // while 99 refuses them below.
  EXPECT_EQ("width 1\n", read_whole_file(files, "wall.section", 8).value());
  EXPECT_EQ(std::string(100, 'x'), read_whole_file(files, "big", 100).value());
  struct Case {
    const char* name;
    std::size_t bound;
    const char* message;
  };
  for (const Case& c :
       {Case{"big", 99, "cannot read big: it holds more than 99 bytes, more than any such file needs"},
        Case{"missing", 10, "cannot read missing: No such file or directory"},
        Case{"folder", 10, "cannot read folder: Is a directory"},
        Case{"broken", 10, "cannot read broken: a read error"}, Case{"", 10, "cannot read : Invalid argument"}}) {
    const Result<std::string> read = read_whole_file(files, c.name, c.bound);
    // Stops before problem() is asked of a read that succeeded.
    ASSERT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(c.message, read.problem().message);
  }
}

TEST(WholeFile, SpecialFilesNeitherHangNorGrowWithoutBound) {
  PosixFileSystem files;
  // The device never reports an end, so the bound of 1 << 20 = 1048576 bytes is what ends this
  // read.
  const Result<std::string> endless = read_whole_file(files, "/dev/zero", 1 << 20);
  ASSERT_FALSE(endless.ok());
  EXPECT_EQ("cannot read /dev/zero: it holds more than 1048576 bytes, more than any such file needs",
            endless.problem().message);

  // A FIFO that no process writes: refused at once instead of waiting.
  const heatcap::testing::ScratchFolder scratch;
  const fs::path fifo = scratch.path() / "fifo";
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  const Result<std::string> unwritten = read_whole_file(files, fifo.string(), 1 << 20);
  ASSERT_FALSE(unwritten.ok());
  EXPECT_EQ("cannot read " + fifo.string() + ": it holds no data to read (a FIFO or device without a writer)",
            unwritten.problem().message);
}

}  // namespace
}  // namespace heatcap
