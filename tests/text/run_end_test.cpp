/*
 * Compares the complete text of run-time error reports byte for byte and checks which report
 * number a failed write gets from its errno value. Reports made by read_error and write_error
 * carry the letter F and name their source inside READ() or WRITE(), while a RunError filled in
 * directly shows its own letter and source as given.
 */
#include "text/run_end.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "text/channel.h"

namespace heatcap {
namespace {

struct ReportCase {
  RunError error;
  const char* bytes;
};

// CR LF, the letter and the four-digit number, the source, CR LF, "- ",
// the message and CR LF.
const ReportCase kReportCases[] = {
    {read_error(6101, "CON"), "\r\nrun-time error F6101: READ(CON)\r\n- invalid integer\r\n"},
    {read_error(6501, "PERIODS"), "\r\nrun-time error F6501: READ(PERIODS)\r\n- end of file encountered\r\n"},
    {read_error(6407, "CON"),
     "\r\nrun-time error F6407: READ(CON)\r\n- console input line longer than 130 characters\r\n"},
    {write_error(6422, "test.ERG"),
     "\r\nrun-time error F6422: WRITE(test.ERG)\r\n- record cannot be written: disk full\r\n"},
    {write_error(6421, "a b.XLS"),
     "\r\nrun-time error F6421: WRITE(a b.XLS)\r\n- record cannot be written: access refused\r\n"},
    {RunError{'M', 6103, "MATH", "floating-point error: divide by zero"},
     "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n"},
    {RunError{'M', 6203, "MATH", "cosh: OVERFLOW error"},
     "\r\nrun-time error M6203: MATH\r\n- cosh: OVERFLOW error\r\n"},
};

TEST(RunErrorReport, BytesOnTheErrorStream) {
  for (const ReportCase& c : kReportCases) {
    EXPECT_EQ(c.bytes, run_error_text(c.error));
  }
}

TEST(RunErrorReport, WriteFailuresByCause) {
  // A used-up quota counts as a full disk, and both permission errors as refused access; the table
  // above shows the message for each number.
  EXPECT_EQ(6422, write_error_number(ENOSPC));
  EXPECT_EQ(6422, write_error_number(EDQUOT));
  EXPECT_EQ(6421, write_error_number(EACCES));
  EXPECT_EQ(6421, write_error_number(EPERM));
}

}  // namespace
}  // namespace heatcap
