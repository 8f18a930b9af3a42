/*
 * Splits description lines into words, tests and converts single words, and builds the fragments
 * of text that error messages quote. The functions keep no state between calls, and the syntax
 * tests answer with a bool, leaving it to the caller to report a fault. Character tests are plain
 * ASCII ranges, so the locale has no influence.
 */
#include "section_description/description_words.h"

#include <algorithm>
#include <charconv>

namespace heatcap::section {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::vector<Word> words_of(std::string_view line) {
  std::vector<Word> words;
  const std::size_t comment = line.find('#');
  // The cut is made even inside a word: `brick#red` yields only `brick`.
  if (comment != std::string_view::npos) line = line.substr(0, comment);
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // The word is a view into the caller's text, not a copy, so that text must outlive the result.
    words.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
  }
  return words;
}

std::string shown(std::string_view word) {
  constexpr std::size_t kLongest = 40;
  std::string text;
  for (std::size_t i = 0; i < word.size() && i < kLongest; ++i) {
    // Where char is signed, a byte above 127 would be negative and index kHex out of range. The
    // two bytes of λ come out as \xCE\xBB.
    const auto byte = static_cast<unsigned char>(word[i]);
    if (byte < 32 || byte >= 127) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
    } else {
      text += word[i];
    }
  }
  if (word.size() > kLongest) text += "...";
  return "'" + text + "'";
}

std::string defined_names(const std::vector<std::string>& names, std::string_view kind) {
  if (names.empty()) return " (no " + std::string(kind) + " is defined)";
  // A name is cut as a quoted word is, without the quotes.
  constexpr std::size_t kLongest = 40;
  std::string text = " (defined: ";
  for (std::size_t k = 0; k < names.size() && k < kMostNamesShown; ++k) {
    if (k > 0) text += ", ";
    text += names[k].size() > kLongest ? names[k].substr(0, kLongest) + "..." : names[k];
  }
  // Ten names give eight and then " and 2 more".
  if (names.size() > kMostNamesShown) text += " and " + std::to_string(names.size() - kMostNamesShown) + " more";
  return text + ")";
}

bool decimal_syntax(std::string_view word) {
  std::size_t i = 0;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < word.size() && is_digit(word[i])) ++i, ++digits;
  if (i < word.size() && word[i] == '.') {
    ++i;
    while (i < word.size() && is_digit(word[i])) ++i, ++digits;
  }
  // Digits on either side of the point suffice: `5.` and `.5` pass, `.` and `-` fail.
  if (digits == 0) return false;
  if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
    ++i;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < word.size() && is_digit(word[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  // Anything left over fails the word: `12mm` stops at the first m.
  return i == word.size();
}

bool names_infinity_or_nan(std::string_view word) {
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.remove_prefix(1);
  std::string lower;
  for (const char c : word) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower == "inf" || lower == "infinity" || lower == "nan";
}

bool valid_name(std::string_view word) {
  if (word.empty() || !is_letter(word[0])) return false;
  return std::all_of(word.begin(), word.end(),
                     [](char c) { return is_letter(c) || is_digit(c) || c == '_' || c == '-' || c == '.'; });
}

std::optional<LengthUnit> length_unit(std::string_view word) {
  if (word == "m") return LengthUnit{"m", 1};
  if (word == "mm") return LengthUnit{"mm", 1000};
  return std::nullopt;
}

std::string number_text(double value) {
  char buffer[32];
  // The shortest form of a double takes at most 24 characters, so the buffer suffices. No
  // terminating null is written, hence the end taken from result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace heatcap::section
