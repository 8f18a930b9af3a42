/*
 * Checks the parser that turns a layout string into a flat list of elements, and the formatting
 * that walks this list. Fixed tables cover the elements expected and the layouts and values
 * refused. The remaining tests draw random values, and in the last one random layouts too:
 * field_kinds lists the fields a layout will ask for, values_for makes matching values, and
 * expect_reference_records compares the outcome with a separate walk over the layout text.
 */
#include "text/parsed_layout.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/layout_reference.h"
#include "support/statement_records.h"
#include "text/layout.h"
#include "text/layout_string.h"

namespace heatcap {
namespace {

using Kind = LayoutElement::Kind;

// ---------------------------------------------------------------------------
// The elements a layout string is parsed into.

struct ElementsCase {
  const char* what;
  const char* layout;
  std::vector<LayoutElement> elements;
};

// A literal is stored as its offset in the layout string and its length, a group as its repeat
// count and the index of the element after its group_end. In the first layout ' +' has its blank
// at offset 12, hence 12, 2; the group is element 1 and its end element 7, hence 8. A doubled
// apostrophe splits a literal so that each piece stays a contiguous stretch of the string.
const ElementsCase kElementsCases[] = {
    {"matrix row: the group's repeat count and the index after its end",
     "(5X,2(F7.3,' +',F7.3,'.j',5X))",
     {{Kind::blanks, 5},
      {Kind::group, 2, 8},
      {Kind::real_field, 7, 3},
      {Kind::literal, 12, 2},
      {Kind::real_field, 7, 3},
      {Kind::literal, 22, 2},
      {Kind::blanks, 5},
      {Kind::group_end}}},
    {"a doubled apostrophe ends a piece with the first of the two",
     "(1X,'it''s ''x''')",
     {{Kind::blanks, 1}, {Kind::literal, 5, 3}, {Kind::literal, 9, 3}, {Kind::literal, 13, 2}}},
    {"an empty literal stays, for the blanks it writes", "(5X,'')", {{Kind::blanks, 5}, {Kind::literal, 5, 0}}},
    {"A with and without a width, lower-case letters, a count before a field",
     "(a60,A,2i2,f5.0)",
     {{Kind::text_field, 60},
      {Kind::text_field, LayoutElement::kOwnWidth},
      {Kind::integer_field, 2},
      {Kind::real_field, 5, 0}}},
    {"slashes, $ and the text around the layout",
     "x(/,'a',/,$)(A60)",
     {{Kind::record_end}, {Kind::literal, 5, 1}, {Kind::record_end}, {Kind::keep_line}}},
    {"a group repeated no times",
     "(0(I2),'a')",
     {{Kind::group, 0, 3}, {Kind::integer_field, 2}, {Kind::group_end}, {Kind::literal, 8, 1}}},
};

TEST(ParsedLayout, ElementsOfALayout) {
  for (const ElementsCase& c : kElementsCases) {
    SCOPED_TRACE(c.what);
    // Without a destination parse_layout only returns the number of elements, which sizes the
    // vector; the second call writes them into it, so both calls need the same layout.
    std::vector<LayoutElement> elements(parse_layout(c.layout));
    parse_layout(c.layout, elements.data());
    // A fatal check, because the loop below indexes the expected elements by the size of the
    // parsed list.
    ASSERT_EQ(c.elements.size(), elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
      EXPECT_EQ(c.elements[i].kind, elements[i].kind) << "element " << i;
      EXPECT_EQ(c.elements[i].first, elements[i].first) << "element " << i;
      EXPECT_EQ(c.elements[i].second, elements[i].second) << "element " << i;
    }
  }
}

TEST(ParsedLayout, TheCompilerParsesEveryCataloguedLayout) {
  // The build stops here if the entry after the last layout's does not equal the total number of
  // elements.
  static_assert(kParsedCatalogue.first[kCatalogueSize] == ParsedCatalogue::kElements);
  for (std::size_t i = 0; i < kCatalogueSize; ++i) {
    SCOPED_TRACE(kLayoutCatalogue[i].text);
    const ParsedLayout parsed = parsed_catalogue_entry(i);
    EXPECT_EQ(std::string_view(kLayoutCatalogue[i].text), parsed.text);
    EXPECT_EQ(parse_layout(kLayoutCatalogue[i].text), parsed.elements.size());
  }
}

// ---------------------------------------------------------------------------
// Malformed layouts: the program has none (the compiler parses all of its
// own); a layout made at run time is refused whole, whatever values it gets.

TEST(ParsedLayout, MalformedLayoutsAreRefused) {
  std::string too_deep = "(";
  for (int level = 0; level < 17; ++level) too_deep += "1(";
  // 17 groups inside the outer parentheses need 18 closing ones. The string is balanced, so only
  // its depth can be the reason for refusing it.
  too_deep += "'x'" + std::string(18, ')');
  const std::string malformed[] = {
      "1X,'no parentheses'",
      "(1X,'never closed'",
      "(1X,'a literal never closed)",
      "(F7)",
      "(F.3)",
      "(F0.3)",
      "(I)",
      "(I0)",
      "(Q5)",
      "(1X,5)",
      "(1000001X)",
      too_deep,
  };
  for (const std::string& layout : malformed) {
    SCOPED_TRACE(layout);
    EXPECT_THROW(parse_layout(layout), std::logic_error);
    // The value serves the layouts that have a real field; those without a field must be refused
    // just the same.
    EXPECT_THROW(format_statement(layout, {1.0F}), std::logic_error);
  }
}

TEST(ParsedLayout, AValueOfAnotherKindThanItsFieldIsRefused) {
  // A value keeps the kind it was made with: an integer is not converted to suit an F field.
  EXPECT_THROW(format_statement("(F5.1)", {std::int32_t{1}}), std::logic_error);
  EXPECT_THROW(format_statement("(I2)", {1.0F}), std::logic_error);
  EXPECT_THROW(format_statement("(A)", {1.0F}), std::logic_error);
}

// ---------------------------------------------------------------------------
// The parsed layouts give the records of the straightforward walk over the
// layout text (support/layout_reference.cpp), for every catalogued layout
// and for layouts made up from every element there is.

/// Values of random kinds and sizes, the awkward ones often.
class ValueSource {
 public:
  // A fixed seed makes a failure repeatable, but the standard leaves the distribution's algorithm
  // open, so another standard library may draw other values.
  explicit ValueSource(std::uint32_t seed) : random_(seed) {}

  // The bound must be at least 1: with 0, bound - 1 wraps around to the largest 32-bit value.
  std::uint32_t below(std::uint32_t bound) {
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(random_);
  }

  float single() {
    static constexpr float kAwkward[] = {0.0F,  -0.0F,  0.365F, -0.0004F,   0.9996F, 9.96F,   86400.0F, 2.5F,
                                         -2.5F, 1e-30F, 1e30F,  -123456.7F, 0.5F,    999.95F, 0.0005F,  131798.28F};
    if (below(3) == 0) return kAwkward[below(std::size(kAwkward))];
    for (;;) {
      // Random bits reach every exponent and both signs; infinities and NaNs are drawn again. The
      // cast is needed because the generator's result type may be wider than 32 bits, and bit_cast
      // requires equal sizes.
      const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random_()));
      if (std::isfinite(value)) return value;
    }
  }

  std::int32_t integer() {
    // Half of the draws lie between -100 and 99, the rest anywhere in the 32-bit range. The cast
    // comes before the subtraction, which would wrap around in unsigned arithmetic.
    return below(2) == 0 ? static_cast<std::int32_t>(below(200)) - 100 : static_cast<std::int32_t>(random_());
  }

  std::string text() {
    static constexpr char kCharacters[] = " abcXYZ019'()/,$.*+-\r\n";
    std::string text(below(80), ' ');
    // The - 1 leaves out the terminating null character of the array.
    for (char& c : text) c = kCharacters[below(sizeof kCharacters - 1)];
    return text;
  }

 private:
  std::mt19937 random_;
};

/// The kinds of the data fields in the order the statement takes values:
/// 'F', 'I' or 'A', a group's fields once for each of its passes.
std::string field_kinds(const ParsedLayout& layout) {
  std::string kinds;
  std::vector<std::pair<std::size_t, std::uint32_t>> repeats;  // first element, passes left
  // The header has no increment because groups set the position themselves. For "(2(I2))" the
  // group at 0 stores first element 1 and 2 passes; the end at 2 leaves one pass and jumps back to
  // 1, then none and moves on, giving "II".
  for (std::size_t at = 0; at < layout.elements.size();) {
    const LayoutElement& element = layout.elements[at];
    if (element.kind == Kind::real_field) kinds += 'F';
    if (element.kind == Kind::integer_field) kinds += 'I';
    if (element.kind == Kind::text_field) kinds += 'A';
    if (element.kind == Kind::group) {
      // A group repeated no times is jumped over whole. Nothing is pushed for it, and its
      // group_end is not met either.
      if (element.first == 0) {
        at = element.second;
        continue;
      }
      repeats.emplace_back(at + 1, element.first);
    }
    // The condition itself counts the pass down, and only at a group_end. The innermost open group
    // is at the back, so nested groups finish before the one around them.
    if (element.kind == Kind::group_end && --repeats.back().second > 0) {
      at = repeats.back().first;
      continue;
    }
    if (element.kind == Kind::group_end) repeats.pop_back();
    ++at;
  }
  return kinds;
}

/// Values for the fields, all of them or only the first few: formatting
/// stops at the first field without a value.
struct Values {
  // The text values are views into these strings. Moving a Values keeps them valid, but a copy's
  // views would still point into the original.
  std::vector<std::string> texts;
  std::vector<FieldValue> values;
};

Values values_for(const std::string& kinds, ValueSource& source) {
  // One time in four the count is anything from 0 to the number of fields, both included.
  const std::size_t count =
      source.below(4) == 0 ? source.below(static_cast<std::uint32_t>(kinds.size()) + 1) : kinds.size();
  Values made;
  // Without this, a growing vector would move its strings, and views of short ones, stored inside
  // the string object, would dangle.
  made.texts.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (kinds[i] == 'F') {
      made.values.emplace_back(source.single());
    } else if (kinds[i] == 'I') {
      made.values.emplace_back(source.integer());
    } else {
      made.texts.push_back(source.text());
      made.values.emplace_back(std::string_view(made.texts.back()));
    }
  }
  return made;
}

void expect_reference_records(const ParsedLayout& layout, const std::vector<FieldValue>& values) {
  // The old record and the set flag would show up in the comparison if lay_out kept either.
  Statement statement{{"an earlier statement"}, true};  // reused, as a channel does
  lay_out(layout, values, statement);
  const reference::ReferenceStatement expected = reference::format_statement(layout.text, values);
  EXPECT_EQ(expected.records, records_of(statement)) << layout.text;
  EXPECT_EQ(expected.keep_line, statement.keeps_line()) << layout.text;
}

TEST(ParsedLayout, EveryCataloguedLayoutGivesTheRecordsOfTheTextWalk) {
  ValueSource source(20240611);
  for (std::size_t i = 0; i < kCatalogueSize; ++i) {
    const ParsedLayout layout = parsed_catalogue_entry(i);
    const std::string kinds = field_kinds(layout);
    for (int round = 0; round < 200; ++round) {
      const Values made = values_for(kinds, source);
      expect_reference_records(layout, made.values);
      // Ends the test at the first mismatch instead of repeating it for the remaining rounds.
      if (testing::Test::HasFailure()) return;
    }
  }
}

/// Layout strings made of every element there is: literals with doubled
/// apostrophes and the characters of the notation inside, nX with and
/// without a count, Fw.d, Iw, Aw and A in either case, "/", "$", nested
/// groups repeated 0 to 3 times, blanks and commas around them, and text
/// before and after the layout's own parentheses.
class LayoutMaker {
 public:
  explicit LayoutMaker(ValueSource& source) : source_(source) {}

  std::string make() {
    std::string layout = source_.below(4) == 0 ? "x" : "";
    layout += "(" + items(0) + ")";
    if (source_.below(4) == 0) layout += "(A60)";
    return layout;
  }

 private:
  std::string items(int depth) {
    std::string text;
    const std::uint32_t count = source_.below(7);
    for (std::uint32_t i = 0; i < count; ++i) {
      // Each separator has at least one character. Two literals side by side would otherwise join:
      // 'a' and 'b' would read as one literal with a doubled apostrophe.
      if (i > 0) text += separator();
      text += element(depth);
    }
    return text;
  }

  std::string separator() {
    static constexpr const char* kSeparators[] = {",", ", ", " , ", " ", ","};
    return kSeparators[source_.below(std::size(kSeparators))];
  }

  std::string letter(char upper) {
    return std::string(1, source_.below(3) == 0 ? static_cast<char>(upper - 'A' + 'a') : upper);
  }

  std::string element(int depth) {
    // Only the tenth choice opens a group, and it is withheld at depth 4. This ends the recursion
    // and keeps nesting at four groups within the outer parentheses.
    switch (source_.below(depth < 4 ? 10 : 9)) {
      case 0:
      case 1: {
        static constexpr const char* kPieces[] = {"a", "Wert ", "''", "(", ")", "/", "$", ",", " ", "F7.3", "''''"};
        std::string literal = "'";
        // Apostrophes occur in the pieces only in pairs, so no piece can close the literal early.
        // No pieces at all gives the empty literal.
        for (std::uint32_t n = source_.below(4); n > 0; --n) literal += kPieces[source_.below(std::size(kPieces))];
        return literal + "'";
      }
      case 2:
        return (source_.below(3) == 0 ? "" : std::to_string(source_.below(8))) + (source_.below(4) == 0 ? " " : "") +
               letter('X');
      case 3:
        // The width starts at 1 because the parser refuses 0. Up to 4 decimals can exceed it, as
        // in F1.4, so values that do not fit their field are covered too.
        return letter('F') + std::to_string(1 + source_.below(12)) + "." + std::to_string(source_.below(5));
      case 4:
        return letter('I') + std::to_string(1 + source_.below(12));
      case 5:
        return letter('A') + (source_.below(3) == 0 ? "" : std::to_string(source_.below(70)));
      case 6:
        return "/";
      case 7:
        return source_.below(3) == 0 ? "$" : "/";
      case 8:
        return "2" + letter('F') + "5.1";  // a count before a field counts for nothing
      default:
        return std::to_string(source_.below(4)) + "(" + items(depth + 1) + ")";
    }
  }

  ValueSource& source_;
};

TEST(ParsedLayout, MadeUpLayoutsGiveTheRecordsOfTheTextWalk) {
  ValueSource source(4711);
  LayoutMaker maker(source);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = maker.make();
    std::vector<LayoutElement> elements(parse_layout(text));
    parse_layout(text, elements.data());
    const ParsedLayout layout{text, elements};
    const Values made = values_for(field_kinds(layout), source);
    expect_reference_records(layout, made.values);
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace heatcap
