/*
 * Checks how a Statement keeps its records and turns them into file bytes. Statements come from
 * format_statement or are filled in directly, and file_bytes joins their records with CR LF. The
 * last test composes a statement a second time through clear, the append calls and end_record.
 */
#include "text/statement.h"

#include <gtest/gtest.h>

#include "text/layout.h"

namespace heatcap {
namespace {

struct FileCase {
  const char* what;
  // Filled in directly, a statement takes its records and then the flag for keeping the line. When
  // set, the flag drops only the last CR LF: " a" and " b" become " a", CR LF, " b".
  Statement statement;
  const char* bytes;
};

// In a file every record is written as composed, its first character
// included, and ends with CR LF.
const FileCase kFileCases[] = {
    {"matrix row", format_statement("(5X,2(F7.3,' +',F7.3,'.j',5X))", {1.5F, 0.25F, 1.5F, 0.25F}),
     "       1.500 +   .250.j       1.500 +   .250.j\r\n"},
    {"input echo heading", format_statement("(/,5X,'Eingabedaten',/,5X,'============',/)"),
     "\r\n     Eingabedaten\r\n     ============\r\n\r\n"},
    {"equivalent layer ending in two slashes",
     format_statement("(/,5X,'volumenbezogene aequiv. Waermespeicherkapazitaet: ',F8.3,' kJ/cbm*K',/,/)", {1234.5F}),
     "\r\n     volumenbezogene aequiv. Waermespeicherkapazitaet: 1234.500 kJ/cbm*K\r\n\r\n\r\n"},
    {"capacity row", format_statement("(F8.0,';',F10.3)", {86400.0F, 12299.255859375F}), "  86400.; 12299.260\r\n"},
    {"control characters mean nothing in a file", Statement{{"1a", "0b", "+c", " d", ""}, false},
     "1a\r\n0b\r\n+c\r\n d\r\n\r\n"},
    {"a statement that keeps its line", Statement{{" a", " b"}, true}, " a\r\n b"},
    {"a record may hold CR and LF of its own", Statement{{"a\r\nb", "c"}, false}, "a\r\nb\r\nc\r\n"},
};

TEST(Statement, InAFileEveryRecordEndsWithCrLf) {
  for (const FileCase& c : kFileCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.bytes, c.statement.file_bytes());
  }
}

TEST(Statement, RecordsAreTakenWithoutTheirLineEnds) {
  // The first record contains a CR LF of its own, so the count of 3 shows that records are not
  // found by searching for line ends.
  const Statement statement{{"a\r\nb", "", "c"}, true};
  ASSERT_EQ(3U, statement.record_count());
  EXPECT_EQ("a\r\nb", statement.record(0));
  EXPECT_EQ("", statement.record(1));
  EXPECT_EQ("c", statement.record(2));
}

TEST(Statement, AStatementComposedAgainHoldsOnlyItsNewRecords) {
  Statement statement{{"     Korrigierte Matrix", "", "     Unterschied"}, true};
  statement.clear();
  EXPECT_EQ(0U, statement.record_count());
  EXPECT_EQ("", statement.file_bytes());
  statement.append("  3600.");
  // Blanks at the end of a record are kept: 7 characters and 2 blanks make a record of 9.
  statement.append_blanks(2);
  statement.end_record();
  ASSERT_EQ(1U, statement.record_count());
  EXPECT_EQ("  3600.  ", statement.record(0));
  EXPECT_EQ("  3600.  \r\n", statement.file_bytes()) << "the \"$\" of the earlier statement is gone";
}

}  // namespace
}  // namespace heatcap
