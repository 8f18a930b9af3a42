// Build-time tool: collects every layout string of the program's sources
// into the catalogue that the compiler checks each layout against
// (text/layout_string.h) and that the editing fuzz target lays out.
//
//   heatcap_layout_catalogue OUTPUT ROOT SOURCE...
//
// A layout string is a string literal, or a run of adjacent literals, whose
// text begins with "(" (raw literals R"d(...)d" included). Each becomes one
// line
//   {"room/file.h", "literal" "literal"},
// with the literals copied as written, so that the compiler reads their
// escapes, and the file named relative to ROOT. Comments and character
// literals are passed over. OUTPUT is rewritten only when its text changes,
// so that an edit elsewhere in a source does not rebuild every file.
//
// Fails when no layout string is found, and when a source other than the
// layout statement's own lays out or parses a string directly
// (format_statement, parse_layout, LayoutParser): every layout reaches a
// record through write_fmt, whose LayoutString the compiler accepts only
// from the catalogue.

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Literal {
  std::size_t begin;  // the prefix or the opening quote
  std::size_t end;    // after the closing quote
  std::size_t text;   // the first character of the literal's text
};

/// The index after the quoted token whose quote is at `i` (a string or a
/// character literal), escapes honoured.
std::size_t after_quoted(const std::string& source, std::size_t i) {
  const char quote = source[i];
  for (++i; i < source.size(); ++i) {
    if (source[i] == '\\') {
      ++i;
    } else if (source[i] == quote) {
      return i + 1;
    }
  }
  return source.size();
}

bool is_identifier_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/// The length of an encoding prefix (u8, u, U, L) and raw marker R ending
/// just before the quote at `quote`, or 0.
std::size_t prefix_length(const std::string& source, std::size_t quote, bool& raw) {
  std::size_t start = quote;
  while (start > 0 && is_identifier_char(source[start - 1])) --start;
  const std::string prefix = source.substr(start, quote - start);
  for (const char* candidate : {"R", "u8R", "uR", "UR", "LR"}) {
    if (prefix == candidate) {
      raw = true;
      return prefix.size();
    }
  }
  for (const char* candidate : {"u8", "u", "U", "L"}) {
    if (prefix == candidate) return prefix.size();
  }
  return 0;
}

/// Every string literal of a source, with the runs of adjacent literals
/// (only blanks and comments between them) grouped together.
std::vector<std::vector<Literal>> literal_runs(const std::string& source) {
  std::vector<std::vector<Literal>> runs;
  bool run_open = false;  // nothing but blanks and comments since the last literal
  for (std::size_t i = 0; i < source.size();) {
    const char c = source[i];
    if (c == '\n' || c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (source.compare(i, 2, "//") == 0) {
      i = source.find('\n', i);
      if (i == std::string::npos) i = source.size();
    } else if (source.compare(i, 2, "/*") == 0) {
      const std::size_t close = source.find("*/", i + 2);
      i = close == std::string::npos ? source.size() : close + 2;
    } else if (c == '"') {
      bool raw = false;
      const std::size_t begin = i - prefix_length(source, i, raw);
      Literal literal{begin, 0, i + 1};
      if (raw) {
        const std::size_t open = source.find('(', i);
        const std::string delimiter = ")" + source.substr(i + 1, open - i - 1) + "\"";
        const std::size_t close = source.find(delimiter, open);
        literal.text = open + 1;
        literal.end = close == std::string::npos ? source.size() : close + delimiter.size();
      } else {
        literal.end = after_quoted(source, i);
      }
      if (!run_open) runs.emplace_back();
      runs.back().push_back(literal);
      run_open = true;
      i = literal.end;
    } else if (c == '\'' && !(i > 0 && is_identifier_char(source[i - 1]))) {
      // A character literal (a digit separator such as 1'000 is not one).
      i = after_quoted(source, i);
      run_open = false;
    } else {
      run_open = false;
      ++i;
    }
  }
  return runs;
}

/// The functions that lay out or parse a layout string given as a text.
const char* const kDirectLayoutNames[] = {"format_statement", "parse_layout", "LayoutParser"};

/// The first of kDirectLayoutNames that the source calls outside a comment
/// or literal, or nullptr.
const char* lays_out_directly(const std::string& source) {
  std::string code;  // the source with its comments and literals blanked
  for (std::size_t i = 0; i < source.size();) {
    if (source.compare(i, 2, "//") == 0) {
      i = source.find('\n', i);
      if (i == std::string::npos) break;
    } else if (source.compare(i, 2, "/*") == 0) {
      const std::size_t close = source.find("*/", i + 2);
      if (close == std::string::npos) break;
      i = close + 2;
    } else if (source[i] == '"' || (source[i] == '\'' && !(i > 0 && is_identifier_char(source[i - 1])))) {
      i = after_quoted(source, i);
      code += ' ';
    } else {
      code += source[i++];
    }
  }
  for (const char* name : kDirectLayoutNames) {
    const std::string_view wanted(name);
    for (std::size_t at = code.find(wanted); at != std::string::npos; at = code.find(wanted, at + 1)) {
      const bool starts = at == 0 || !is_identifier_char(code[at - 1]);
      std::size_t after = at + wanted.size();
      while (after < code.size() && (code[after] == ' ' || code[after] == '\n')) ++after;
      if (starts && after < code.size() && code[after] == '(') return name;
    }
  }
  return nullptr;
}

/// The sources that implement the layout statement itself.
bool is_layout_statement(const std::string& where) {
  return where == "text/layout.h" || where == "text/layout.cpp" || where == "text/channel.h" ||
         where == "text/parsed_layout.h" || where == "text/layout_string.h";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: heatcap_layout_catalogue OUTPUT ROOT SOURCE...\n";
    return 2;
  }
  const std::string root = std::string(argv[2]) + "/";
  std::ostringstream catalogue;
  catalogue << "// Generated by heatcap_layout_catalogue from the program's sources.\n";
  int count = 0;
  bool failed = false;
  for (int a = 3; a < argc; ++a) {
    const std::string path = argv[a];
    const std::string where = path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::cerr << "cannot read " << path << "\n";
      return 1;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string source = buffer.str();
    if (const char* name = is_layout_statement(where) ? nullptr : lays_out_directly(source)) {
      std::cerr << path << ": calls " << name << "; write a record group's layout through write_fmt\n";
      failed = true;
    }
    for (const std::vector<Literal>& run : literal_runs(source)) {
      const Literal& first = run.front();
      if (first.text >= first.end || source[first.text] != '(') continue;
      catalogue << "    {\"" << where << "\",";
      for (const Literal& literal : run) catalogue << ' ' << source.substr(literal.begin, literal.end - literal.begin);
      catalogue << "},\n";
      ++count;
    }
  }
  if (count == 0) {
    std::cerr << "no layout string found\n";
    failed = true;
  }
  if (failed) return 1;

  std::ostringstream current;
  if (std::ifstream existing{argv[1], std::ios::binary}) current << existing.rdbuf();
  if (current.str() == catalogue.str()) return 0;
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << catalogue.str();
  return out ? 0 : 1;
}
