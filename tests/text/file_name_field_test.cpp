#include "text/file_name_field.h"

#include <gtest/gtest.h>

namespace heatcap {
namespace {

struct NameCase {
  const char* answer;  // as the 8-character text receives it
  const char* extension;
  const char* field;
  const char* file_name;
};

// The name is right-adjusted in 8 characters, the extension follows; the
// file opened is the field without its outer blanks.
const NameCase kNameCases[] = {
    {"test", ".ERG", "    test.ERG", "test.ERG"},
    {"test", ".XLS", "    test.XLS", "test.XLS"},
    {"wand", ".ERG", "    wand.ERG", "wand.ERG"},
    {"86400", ".ILW", "   86400.ILW", "86400.ILW"},
    {"0", ".ILW", "       0.ILW", "0.ILW"},
    {"a b", ".ERG", "     a b.ERG", "a b.ERG"},
    {"Ergebnis", ".ERG", "Ergebnis.ERG", "Ergebnis.ERG"},
    {"Ergebnis12", ".ERG", "Ergebnis.ERG", "Ergebnis.ERG"},
    {"  ab", ".ERG", "      ab.ERG", "ab.ERG"},
    {" a b ", ".XLS", "     a b.XLS", "a b.XLS"},
    {"", ".ERG", "        .ERG", ".ERG"},
    {"        ", ".ERG", "        .ERG", ".ERG"},
};

TEST(FileNameField, FieldAndFileName) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.answer);
    const FileNameField name(Text8(c.answer), c.extension);
    EXPECT_EQ(c.field, name.field());
    EXPECT_EQ(c.file_name, name.file_name());
  }
}

}  // namespace
}  // namespace heatcap
