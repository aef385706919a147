/*
 * Turns a text into a tree of Value nodes by recursive descent, for tests to look members up in.
 * The parsing methods share one cursor, i_: value() chooses a parser by the next character, and
 * array() and object() call value() again for what they contain. On success each leaves the cursor
 * just behind what it read. A false result goes straight up to parse(), and the output may then be
 * partly filled.
 */
#pragma once
// A small strict JSON reader for the tests of --json output: it refuses anything that is not
// valid JSON (RFC 8259), and gives the value as a tree.

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace jsontest {

// Only the field that belongs to `kind` has meaning; the others keep their defaults. A number of 0
// may therefore also come from a value that is no number at all.
struct Value {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Value> items;
  std::map<std::string, Value> members;

  // An absent key gives a shared Null value, so chained lookups need no checks between them. Use
  // has() to tell an absent member from one that is null.
  const Value& operator[](const std::string& key) const {
    static const Value missing;
    auto it = members.find(key);
    return it == members.end() ? missing : it->second;
  }
  bool has(const std::string& key) const { return members.count(key) != 0; }
};

// Good for one parse: the cursor is not reset. The text is held by reference and must outlive the
// Reader.
class Reader {
 public:
  explicit Reader(const std::string& text) : s_(text) {}
  // False when the text is not exactly one JSON value (blanks around it allowed).
  bool parse(Value& out) {
    skip();
    if (!value(out)) return false;
    skip();
    return i_ == s_.size();
  }

 private:
  void skip() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
      ++i_;
  }
  // Moves the cursor only on a full match; a text that ends early, such as "tru", compares
  // unequal.
  bool literal(const char* word) {
    std::string w(word);
    if (s_.compare(i_, w.size(), w) != 0) return false;
    i_ += w.size();
    return true;
  }
  bool value(Value& v) {
    if (i_ >= s_.size()) return false;
    char c = s_[i_];
    if (c == '{') return object(v);
    if (c == '[') return array(v);
    if (c == '"') {
      v.kind = Value::String;
      return string(v.text);
    }
    // A word that does not match falls through to number(), which refuses it because a letter
    // starts no number.
    if (c == 't' && literal("true")) return v.kind = Value::Bool, v.boolean = true, true;
    if (c == 'f' && literal("false")) return v.kind = Value::Bool, v.boolean = false, true;
    if (c == 'n' && literal("null")) return v.kind = Value::Null, true;
    return number(v);
  }
  bool number(Value& v) {
    std::size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    if (i_ >= s_.size() || !isdigit(s_[i_])) return false;
    // A leading zero stands alone: "01" stops before the 1, which the caller then refuses.
    if (s_[i_] == '0') ++i_;
    else
      while (i_ < s_.size() && isdigit(s_[i_])) ++i_;
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (i_ >= s_.size() || !isdigit(s_[i_])) return false;
      while (i_ < s_.size() && isdigit(s_[i_])) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (i_ >= s_.size() || !isdigit(s_[i_])) return false;
      while (i_ < s_.size() && isdigit(s_[i_])) ++i_;
    }
    v.kind = Value::Number;
    // strtod gets only the characters already checked, so its wider syntax, such as hexadecimal,
    // cannot slip in.
    v.number = std::strtod(s_.substr(start, i_ - start).c_str(), nullptr);
    return true;
  }
  static bool isdigit(char c) { return c >= '0' && c <= '9'; }
  // Four hex digits reach at most 0xFFFF, so three bytes are enough. For example 0xE9 gives 0xC0 |
  // 3 and 0x80 | 0x29, the bytes C3 A9.
  static void utf8(unsigned cp, std::string& out) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  bool string(std::string& out) {
    ++i_;  // the opening quote
    while (i_ < s_.size()) {
      // Unsigned, since a byte from 0x80 up could otherwise be negative and be refused as a
      // control character.
      unsigned char c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;  // control characters must be escaped
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (i_ >= s_.size()) return false;
      char e = s_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          // Checked once for all four digits, so the loop can read without looking at the end
          // again.
          if (i_ + 4 > s_.size()) return false;
          unsigned cp = 0;
          for (int k = 0; k < 4; ++k) {
            char h = s_[i_++];
            cp <<= 4;
            if (h >= '0' && h <= '9') cp |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f') cp |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') cp |= static_cast<unsigned>(h - 'A' + 10);
            else return false;
          }
          utf8(cp, out);
          break;
        }
        default: return false;
      }
    }
    return false;
  }
  bool array(Value& v) {
    v.kind = Value::Array;
    ++i_;
    skip();
    // The empty array is settled here; after a comma a value must follow, so "[1,]" is refused.
    if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
    for (;;) {
      Value item;
      skip();
      if (!value(item)) return false;
      v.items.push_back(std::move(item));
      skip();
      if (i_ >= s_.size()) return false;
      if (s_[i_] == ']') return ++i_, true;
      if (s_[i_++] != ',') return false;
    }
  }
  bool object(Value& v) {
    v.kind = Value::Object;
    ++i_;
    skip();
    if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
    for (;;) {
      skip();
      if (i_ >= s_.size() || s_[i_] != '"') return false;
      std::string key;
      if (!string(key)) return false;
      skip();
      if (i_ >= s_.size() || s_[i_++] != ':') return false;
      skip();
      Value item;
      if (!value(item)) return false;
      // A repeated key keeps its last value.
      v.members[key] = std::move(item);
      skip();
      if (i_ >= s_.size()) return false;
      if (s_[i_] == '}') return ++i_, true;
      if (s_[i_++] != ',') return false;
    }
  }
  const std::string& s_;
  std::size_t i_ = 0;
};

}  // namespace jsontest
