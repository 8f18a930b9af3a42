#pragma once

#include <string>
#include <string_view>

namespace heatcap::svg {

/// Text with the XML special characters & < > " ' replaced by entities, fit
/// for element content and attribute values alike.
std::string escaped(std::string_view text);

/// A coordinate or length for an attribute: at most two decimals, no
/// exponent, a point as the decimal separator whatever the locale.
std::string number(double value);

/// An SVG picture of a given size in user units (1 unit = 1 CSS pixel),
/// built element by element. Elements are handed over as finished markup;
/// use escaped() and number() to form them.
class Document {
 public:
  Document(double width, double height, std::string_view title);

  /// Appends one element (or several) as markup.
  void add(std::string_view markup);

  /// The whole document: XML declaration, the svg element with its view
  /// box, the title, the elements in order.
  std::string text() const;

 private:
  double width_;
  double height_;
  std::string title_;
  std::string body_;
};

}  // namespace heatcap::svg
