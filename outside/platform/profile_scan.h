#pragma once
// The profile scanner: finds one key of one section in a profile text handed to it piece by
// piece, in one pass and with no memory beyond the caller's value buffer, so that a file of
// any size, with lines of any length, is read safely.
//
// The text is Windows-1252 bytes. Lines end with CR-LF, LF or CR. Blanks are spaces and tabs.
// - "[name]" (blanks around it and around the name allowed) begins the section "name";
//   whatever follows the ']' on its line is ignored. A line that begins with '[' but has no
//   ']' begins no section, and the section before it has ended.
// - A line that begins with ';' is a comment.
// - Any other line with '=' is a key: the text before the first '=' is its name, the text
//   after it its value, both without their leading and trailing blanks; a value that then
//   begins and ends with a double quote loses that one pair of quotes. A line without '=' is
//   no key.
// - A line that holds a NUL byte is not text: it is skipped whole, as if it were not there
//   (a section header holding one ends the section before it, like a header without ']').
// Sections and keys are found without regard to case (over the whole of Windows-1252). Every
// section of the wanted name counts; the first matching key line wins.

#include <cstddef>
#include <string_view>

namespace platform::detail {

class ProfileScanner {
 public:
  // section and key are trimmed of their blanks here. The value found is written to out,
  // which has room for capacity characters and a terminator.
  ProfileScanner(std::string_view section, std::string_view key, char* out, std::size_t capacity);

  // Scans the next piece of the text. False once the key has been found: no more is needed.
  bool feed(const char* data, std::size_t n);
  // The end of the text. True when the key was found; its value, cut to the capacity, is
  // then in out, terminated, and length() tells its length.
  bool finish();
  std::size_t length() const { return length_; }

 private:
  enum class State { LineStart, Section, AfterSection, Key, ValueStart, Value, SkipLine, Found };

  // Incremental match of a name against the wanted text, without regard to case, ignoring
  // the blanks before and after the name.
  struct Matcher {
    std::string_view want;
    std::size_t pos = 0;
    std::size_t pendingBlanks = 0;
    bool started = false;
    bool ok = true;
    void reset() { pos = 0, pendingBlanks = 0, started = false, ok = true; }
    void put(unsigned char c);
    bool matched() const { return ok && pos == want.size(); }
  };

  void endLine();
  void keyChar(unsigned char c);
  void valueChar(unsigned char c);
  void completeValue();

  Matcher section_;
  Matcher key_;
  char* out_;
  std::size_t capacity_;
  State state_ = State::LineStart;
  bool inSection_ = false;
  // The value being read: its bytes from the first non-blank one, of which the first
  // capacity + 1 are kept in out (one more than the result may hold, for a leading quote).
  std::size_t raw_ = 0;      // bytes of the value so far
  std::size_t trimmed_ = 0;  // up to and with its last non-blank byte
  unsigned char first_ = 0;
  unsigned char last_ = 0;
  std::size_t length_ = 0;
};

}  // namespace platform::detail
