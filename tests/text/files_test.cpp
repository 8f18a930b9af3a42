/*
 * Checks writing and reading of text files record by record against a fake file system, whose
 * contents, open files and faults a test can set and inspect. The tests prepare the fake, open a
 * file through it, then put statements or fetch lines. A name that cannot be opened gives a null
 * pointer, a failed write a RunError thrown from put, and a failed read a LineStatus.
 */
#include "text/files.h"

#include <gtest/gtest.h>

#include "files/memory_file_system.h"

#include <cerrno>
#include <string>

#include "text/layout.h"
#include "text/run_end.h"

namespace heatcap {
namespace {

using fakes::MemoryFileSystem;

// The texts are views, so the characters behind them must outlive the statement; the string
// literals passed here do. Put writes such a text followed by CR LF.
Statement records(std::initializer_list<std::string_view> texts) { return Statement{texts, false}; }

// The second put must append: if every record cut the file, only the 86400 row would be left at
// the end.
TEST(OutputTextFile, EarlierContentStaysUntilTheFirstRecordCutsIt) {
  MemoryFileSystem files;
  files.add_file("wand.XLS", "earlier rows\r\n");
  auto table = OutputTextFile::open(files, "wand.XLS");
  ASSERT_NE(nullptr, table);
  EXPECT_EQ("earlier rows\r\n", files.contents("wand.XLS")) << "opening alone changes nothing";
  table->put(records({"   3600.;   691.621"}));
  table->put(records({"  86400.; 12299.260"}));
  EXPECT_EQ("   3600.;   691.621\r\n  86400.; 12299.260\r\n", files.contents("wand.XLS"));
  EXPECT_EQ(std::vector<std::string>{"wand.XLS"}, files.open_files());
  table.reset();
  EXPECT_TRUE(files.open_files().empty());
}

TEST(OutputTextFile, NewFileIsCreatedEmpty) {
  MemoryFileSystem files;
  auto report = OutputTextFile::open(files, "wand.ERG");
  ASSERT_NE(nullptr, report);
  EXPECT_TRUE(files.exists("wand.ERG"));
  EXPECT_EQ("", files.contents("wand.ERG"));
}

// Opening still succeeds, because the fault set by fail_writes shows only when a record is put.
// The error number picks the report: ENOSPC gives F6422, EACCES gives F6421.
TEST(OutputTextFile, RecordThatCannotBeWrittenEndsTheRunNamingTheFile) {
  struct FailureCase {
    int error_code;
    const char* report;
  };
  for (const FailureCase& f :
       {FailureCase{ENOSPC, "\r\nrun-time error F6422: WRITE(wand.ERG)\r\n- record cannot be written: disk full\r\n"},
        FailureCase{EACCES,
                    "\r\nrun-time error F6421: WRITE(wand.ERG)\r\n- record cannot be written: access refused\r\n"}}) {
    MemoryFileSystem files;
    files.fail_writes("wand.ERG", f.error_code);
    auto report = OutputTextFile::open(files, "wand.ERG");
    ASSERT_NE(nullptr, report);
    try {
      report->put(records({"     Bauteil Testwand"}));
      ADD_FAILURE() << "the record was taken";
    } catch (const RunError& error) {
      EXPECT_EQ(f.report, run_error_text(error));
    }
  }
}

TEST(TextFiles, NamesThatCannotBeOpened) {
  MemoryFileSystem files;
  files.add_folder("ergebnisse");
  files.add_file("gesperrt.ERG", "");
  files.refuse("gesperrt.ERG");
  // The length 9 is needed: without it the string would stop at the NUL and become the plain name
  // wa.
  const std::string with_nul("wa\0ll.ERG", 9);
  for (const std::string& name : {std::string(), std::string("ergebnisse"), std::string("fehlt/wand.ERG"),
                                  std::string("gesperrt.ERG"), with_nul}) {
    EXPECT_EQ(nullptr, OutputTextFile::open(files, name)) << name;
    EXPECT_EQ(nullptr, InputTextFile::open(files, name)) << name;
  }
  EXPECT_NE(nullptr, OutputTextFile::open(files, "ergebnisse/wand.ERG")) << "a file in a folder that exists";
  EXPECT_EQ(nullptr, InputTextFile::open(files, "PERIODS")) << "a missing input file";
}

// The last record, 3600, has no line end and still counts as a line; only the call after it
// reports the end. Rewind must undo that end state as well.
TEST(InputTextFile, RecordsAndTheSecondPassFromTheStart) {
  MemoryFileSystem files;
  files.add_file("PERIODS", "Perioden\r\n0\r\n3600");
  auto list = InputTextFile::open(files, "PERIODS");
  ASSERT_NE(nullptr, list);
  EXPECT_EQ("PERIODS", list->name());
  std::string line;
  for (const char* expected : {"Perioden", "0", "3600"}) {
    ASSERT_EQ(LineStatus::line, list->next_line(line));
    EXPECT_EQ(expected, line);
  }
  EXPECT_EQ(LineStatus::end, list->next_line(line));
  ASSERT_TRUE(list->rewind());
  ASSERT_EQ(LineStatus::line, list->next_line(line));
  EXPECT_EQ("Perioden", line);
}

// A file without line ends, such as /dev/zero, ends in an overlong record
// once the bound is passed, not when the memory runs out; a record at the
// bound is read, its CR LF included.
TEST(InputTextFile, RecordLongerThanTheBound) {
  MemoryFileSystem files;
  const std::string longest(kMaxFileRecord, 'x');
  files.add_file("PERIODS", longest + "\r\n" + longest + "x\r\n");
  auto list = InputTextFile::open(files, "PERIODS");
  ASSERT_NE(nullptr, list);
  std::string line;
  ASSERT_EQ(LineStatus::line, list->next_line(line));
  EXPECT_EQ(longest, line);
  EXPECT_EQ(LineStatus::record_too_long, list->next_line(line));
}

TEST(InputTextFile, ReadErrorOfTheFile) {
  MemoryFileSystem files;
  files.add_file("PERIODS", "Perioden\n0\n3600\n");
  // The first two lines take 9 + 2 = 11 bytes, so offset 11 is the 3 of 3600: both lines before
  // the fault must still be delivered.
  files.fail_reads_at("PERIODS", 11);
  auto list = InputTextFile::open(files, "PERIODS");
  ASSERT_NE(nullptr, list);
  std::string line;
  EXPECT_EQ(LineStatus::line, list->next_line(line));
  EXPECT_EQ(LineStatus::line, list->next_line(line));
  EXPECT_EQ(LineStatus::error, list->next_line(line));
}

}  // namespace
}  // namespace heatcap
