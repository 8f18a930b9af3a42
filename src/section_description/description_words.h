#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace heatcap::section {

/// A word of a description line and its 1-based column (bytes, a tab
/// counts as one).
struct Word {
  std::string_view text;
  int column = 0;
};

/// The words of a line: separated by blanks or tabs, up to a `#`, which
/// starts a comment.
std::vector<Word> words_of(std::string_view line);

/// A word as a message quotes it: in single quotes, bytes that are not
/// printable ASCII as \xNN, a long word cut with "...".
std::string shown(std::string_view word);

/// The names a message offers for an unknown one, after it:
/// " (defined: brick, air)", or " (no material is defined)" with `kind`
/// "material". A long list shows its first kMostNamesShown names and the
/// count of the others, so that a description of many names gives a
/// message of one line.
std::string defined_names(const std::vector<std::string>& names, std::string_view kind);
inline constexpr std::size_t kMostNamesShown = 8;

bool is_digit(char c);
bool is_letter(char c);

/// A decimal number: optional sign, digits with an optional decimal point
/// (at least one digit), optional exponent.
bool decimal_syntax(std::string_view word);

/// inf, infinity or nan in any case, with an optional sign.
bool names_infinity_or_nan(std::string_view word);

/// A name of a material or an environment: a letter, then letters, digits,
/// '_', '-' or '.'.
bool valid_name(std::string_view word);

/// The unit of the lengths a description writes after `units`.
struct LengthUnit {
  const char* name = "m";
  double per_m = 1;  // numbers in the unit per metre
};

/// The unit that the word after `units` names (m or mm); none for any other word.
std::optional<LengthUnit> length_unit(std::string_view word);

/// The shortest text that reads back as the value.
std::string number_text(double value);

}  // namespace heatcap::section
