// Sets of files written into memory as the disk takes them: all or none,
// the folders they make, and the names that refuse them.

#include "files/memory_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "files/file_set.h"

namespace heatcap::fakes {
namespace {

TEST(MemoryFileSet, TheFilesAndTheFoldersTheSetMakesAppearTogether) {
  MemoryFileSystem files;
  files.add_file("PERIODS", "old");
  FileSet set;
  // The trailing slash here and the leading "./" below must not matter: the names come back as
  // "out/wall" and "out/wall/PERIODS". Making the inner folder also makes "out", which is listed
  // as a folder of its own.
  set.make_folder("out/wall/");
  set.add("./out/wall/PERIODS", "Perioden\n0\n");
  set.add("out/wall/0.ILW", std::string(64, '\0'));
  // Replaces the file laid at the start, so one set covers both new and existing names.
  set.add("PERIODS", "new");
  ASSERT_TRUE(files.write_set(set).ok());
  EXPECT_EQ((std::vector<std::string>{"PERIODS", "out/wall/0.ILW", "out/wall/PERIODS"}), files.names());
  EXPECT_EQ((std::vector<std::string>{"out", "out/wall"}), files.folder_names());
  EXPECT_EQ("Perioden\n0\n", files.contents("out/wall/PERIODS"));
  EXPECT_EQ(std::string(64, '\0'), files.contents("out/wall/0.ILW"));
  EXPECT_EQ("new", files.contents("PERIODS"));
}

TEST(MemoryFileSet, ASetThatCannotBeWrittenWritesNothing) {
  struct Case {
    const char* what;
    // Prepares the obstacle on a fresh file system for each case. The lambdas capture nothing,
    // which is what lets them convert to this plain function pointer.
    void (*lay)(MemoryFileSystem& files);
    std::string second;  // the file added after out/PERIODS
    Problem::Kind kind;
    std::string message;
  };
  // The first four rows are bad input and differ only in the system error text. The last is a
  // usage problem, because the set itself is at fault whatever the file system holds.
  const Case cases[] = {
      {"a full disk", [](MemoryFileSystem& files) { files.fail_writes("out/0.ILW", ENOSPC); }, "out/0.ILW",
       Problem::Kind::bad_input, "cannot write out/0.ILW: No space left on device"},
      {"a refused file", [](MemoryFileSystem& files) { files.refuse("out/0.ILW"); }, "out/0.ILW",
       Problem::Kind::bad_input, "cannot write out/0.ILW: Permission denied"},
      {"a folder in the file's place", [](MemoryFileSystem& files) { files.add_folder("out/0.ILW"); }, "out/0.ILW",
       Problem::Kind::bad_input, "cannot write out/0.ILW: Is a directory"},
      {"a missing folder", [](MemoryFileSystem&) {}, "elsewhere/0.ILW", Problem::Kind::bad_input,
       "cannot write elsewhere/0.ILW: No such file or directory"},
      {"a file named twice", [](MemoryFileSystem&) {}, "out/./PERIODS", Problem::Kind::usage,
       "out/./PERIODS names the same file as out/PERIODS; a run writes each file once"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.add_folder("out");
    files.add_file("out/PERIODS", "old");
    c.lay(files);
    // Taken after the obstacle is laid, since one case adds the folder "out/0.ILW", which would
    // otherwise look like a change made by the commit.
    const std::vector<std::string> names = files.names();
    const std::vector<std::string> folders = files.folder_names();
    FileSet set;
    // The new folder and the replacement for out/PERIODS could both succeed on their own. The
    // comparisons below therefore show that the failure of the second file also holds back the
    // parts that were possible.
    set.make_folder("out/new");
    set.add("out/PERIODS", "new");
    set.add(c.second, "x");
    const Status written = files.write_set(set);
    ASSERT_FALSE(written.ok()) << c.what;
    EXPECT_EQ(c.kind, written.problem().kind) << c.what;
    EXPECT_EQ(c.message, written.problem().message) << c.what;
    EXPECT_EQ("old", files.contents("out/PERIODS")) << c.what;
    EXPECT_EQ(names, files.names()) << c.what;
    EXPECT_EQ(folders, files.folder_names()) << c.what;
  }
}

}  // namespace
}  // namespace heatcap::fakes
