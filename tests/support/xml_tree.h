/*
 * Parses a whole XML text into a tree of owned elements that tests can search by name. read()
 * drives a recursive descent: element() consumes one element and calls itself for each child,
 * while the helpers move the shared position_ forward through text_. A syntax error throws
 * Failure, which read() turns into a null result and a message. position_ is not reset, so a
 * reader serves for one read, and text_ is a view, so the caller's text must outlive the reading.
 */
#pragma once

// A small reader of well-formed XML for the tests of the pictures: the
// declaration, elements with quoted attributes, character data with the
// predefined and numeric entities, comments. Anything else, a mismatched
// end tag, a bare '&' or '<', or a second root is an error.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace heatcap::testing {

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<std::unique_ptr<XmlElement>> children;
  // The element's own character data, with the pieces around children joined: x<b/>y gives "xy".
  std::string text;

  /// Every element below this one (depth first) with the given name.
  void find_all(std::string_view wanted, std::vector<const XmlElement*>& found) const {
    for (const auto& child : children) {
      // A match is added before its own descendants are searched, so the results stand in document
      // order and nested matches are included.
      if (child->name == wanted) found.push_back(child.get());
      child->find_all(wanted, found);
    }
  }
  // The pointers belong to the tree and dangle once the root is destroyed.
  std::vector<const XmlElement*> all(std::string_view wanted) const {
    std::vector<const XmlElement*> found;
    find_all(wanted, found);
    return found;
  }
  // A missing attribute and an empty one both give an empty string; look in attributes to tell
  // them apart.
  std::string attribute(const std::string& key) const {
    const auto it = attributes.find(key);
    return it == attributes.end() ? std::string() : it->second;
  }
};

/// The root element, or null with the reason and the byte offset.
class XmlReader {
 public:
  explicit XmlReader(std::string_view text) : text_(text) {}

  // error is written only on failure, so a caller tests the returned pointer, not the string.
  std::unique_ptr<XmlElement> read(std::string& error) {
    try {
      // Accepted only at byte 0, since blanks and comments are skipped after this test.
      if (starts("<?xml")) skip_past("?>");
      skip_misc();
      auto root = element();
      skip_misc();
      if (position_ != text_.size()) fail("content after the root element");
      return root;
    } catch (const Failure& failure) {
      error = failure.what + " at byte " + std::to_string(failure.at);
      return nullptr;
    }
  }

 private:
  struct Failure {
    std::string what;
    std::size_t at;
  };
  // The offset reported is position_ at the throw; skip_past, for one, fails before moving and so
  // reports where its search began.
  [[noreturn]] void fail(const std::string& what) const { throw Failure{what, position_}; }

  // position_ never passes the end of the text, where substr gives an empty view and the answer is
  // simply false.
  bool starts(std::string_view s) const { return text_.substr(position_, s.size()) == s; }
  void skip_past(std::string_view end) {
    const std::size_t found = text_.find(end, position_);
    if (found == std::string_view::npos) fail("missing " + std::string(end));
    position_ = found + end.size();
  }
  void skip_blanks() {
    while (position_ < text_.size() && std::string_view(" \t\r\n").find(text_[position_]) != std::string_view::npos)
      ++position_;
  }
  void skip_misc() {
    for (;;) {
      skip_blanks();
      if (starts("<!--")) {
        skip_past("-->");
        continue;
      }
      return;
    }
  }
  static bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':' || c == '.';
  }
  std::string name() {
    const std::size_t start = position_;
    while (position_ < text_.size() && name_char(text_[position_])) ++position_;
    if (start == position_) fail("expected a name");
    return std::string(text_.substr(start, position_ - start));
  }
  /// Character data up to `stop`, entities replaced.
  std::string characters(char stop) {
    // Running out of text is no error here: the loop just ends, and element() checks for it after
    // each call to report what was left open.
    std::string out;
    while (position_ < text_.size() && text_[position_] != stop) {
      const char c = text_[position_];
      // Reached only within attribute values, because for element content '<' is the stop
      // character and ends the loop first.
      if (c == '<') fail("'<' in character data");
      if (c == '&') {
        const std::size_t end = text_.find(';', position_);
        if (end == std::string_view::npos) fail("bare '&'");
        const std::string_view entity = text_.substr(position_ + 1, end - position_ - 1);
        if (entity == "amp") {
          out += '&';
        } else if (entity == "lt") {
          out += '<';
        } else if (entity == "gt") {
          out += '>';
        } else if (entity == "quot") {
          out += '"';
        } else if (entity == "apos") {
          out += '\'';
        } else if (entity.size() > 1 && entity[0] == '#') {
          // A numeric entity is accepted but not decoded: &#176;C is read as ?C.
          out += '?';
        } else {
          fail("unknown entity");
        }
        position_ = end + 1;
        continue;
      }
      out += c;
      ++position_;
    }
    return out;
  }
  std::unique_ptr<XmlElement> element() {
    if (!starts("<")) fail("expected an element");
    ++position_;
    auto e = std::make_unique<XmlElement>();
    e->name = name();
    for (;;) {
      skip_blanks();
      if (starts("/>")) {
        position_ += 2;
        return e;
      }
      if (starts(">")) {
        ++position_;
        break;
      }
      const std::string key = name();
      skip_blanks();
      if (!starts("=")) fail("expected '=' after an attribute name");
      ++position_;
      skip_blanks();
      if (position_ >= text_.size() || (text_[position_] != '"' && text_[position_] != '\'')) fail("unquoted value");
      const char quote = text_[position_++];
      // Only the opening kind of quote ends the value, so the other kind may stand inside it.
      const std::string value = characters(quote);
      if (position_ >= text_.size()) fail("unterminated value");
      ++position_;
      // emplace keeps the first value and returns false when the key is already there.
      if (!e->attributes.emplace(key, value).second) fail("attribute given twice");
    }
    for (;;) {
      // Afterwards position_ is at the end of the text or on a '<', so what is neither comment nor
      // end tag below must be a child element.
      e->text += characters('<');
      if (position_ >= text_.size()) fail("unterminated element " + e->name);
      if (starts("<!--")) {
        skip_past("-->");
      } else if (starts("</")) {
        position_ += 2;
        // name() also moves past the tag's name, leaving only blanks and '>' to come.
        if (name() != e->name) fail("end tag does not match " + e->name);
        skip_blanks();
        if (!starts(">")) fail("expected '>'");
        ++position_;
        return e;
      } else {
        e->children.push_back(element());
      }
    }
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace heatcap::testing
