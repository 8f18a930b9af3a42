/*
 * Pins the exact text of the SVG output, from escaped strings and formatted numbers up to a whole
 * document.
 */
#include "svg/svg_document.h"

#include <gtest/gtest.h>

namespace heatcap::svg {
namespace {

TEST(SvgText, EscapesEveryMarkupCharacter) {
  // Replacing & after the other characters would fail here, turning &lt; into &amp;lt;.
  EXPECT_EQ("a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos;", escaped("a <b> & \"c\" 'd'"));
  EXPECT_EQ("Wärme κ", escaped("Wärme κ"));  // UTF-8 passes unchanged
}

TEST(SvgNumber, TwoDecimalsAtMostAndNoNegativeZero) {
  struct Case {
    double value;
    const char* text;
  };
  // -0.001 rounds to zero and must lose its sign; 2.999 rounds to 3.00 and drops its zeros and
  // point.
  for (const Case& c : {Case{0, "0"}, Case{-0.001, "0"}, Case{12.5, "12.5"}, Case{12.345, "12.35"}, Case{-3, "-3"},
                        Case{1e7, "10000000"}, Case{0.1, "0.1"}, Case{2.999, "3"}}) {
    EXPECT_EQ(c.text, number(c.value)) << c.value;
  }
}

TEST(SvgDocument, WholeDocument) {
  Document document(200, 100.5, "Schnitt <1>");
  document.add("<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>");
  // The title is escaped, but the added element appears verbatim, so callers of add() must escape
  // their own text.
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100.5\" viewBox=\"0 0 200 100.5\">\n"
      "<title>Schnitt &lt;1&gt;</title>\n"
      "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>\n"
      "</svg>\n",
      document.text());
}

}  // namespace
}  // namespace heatcap::svg
