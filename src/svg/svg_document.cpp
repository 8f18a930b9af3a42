/*
 * Builds an SVG document as text. The document collects finished markup in order and wraps it in
 * the header only when its text is asked for. The title is escaped at that point, but the body
 * goes in as it is, so callers must escape their own text first.
 */
#include "svg/svg_document.h"

#include <fmt/format.h>

#include <cmath>

namespace heatcap::svg {

std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string number(double value) {
  // Rounding before the zero test catches small negatives: -0.004 becomes -0 here, which compares
  // equal to 0.
  const double hundredths = std::round(value * 100);
  if (hundredths == 0) return "0";  // no "-0"
  std::string text = fmt::format("{:.2f}", hundredths / 100);
  while (text.back() == '0') text.pop_back();
  // The point stops the loop above, so 100.00 shrinks to "100." and then "100", keeping its own
  // zeros.
  if (text.back() == '.') text.pop_back();
  return text;
}

Document::Document(double width, double height, std::string_view title)
    : width_(width), height_(height), title_(title) {}

void Document::add(std::string_view markup) {
  body_ += markup;
  body_ += '\n';
}

std::string Document::text() const {
  return fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\">\n"
      "<title>{2}</title>\n{3}</svg>\n",
      number(width_), number(height_), escaped(title_), body_);
}

}  // namespace heatcap::svg
