// The profile scanner, one byte at a time through a small state machine (see profile_scan.h).

#include "outside/platform/profile_scan.h"

#include <cstring>

#include "vellumoire/platform/strings.h"

using platform::ansiUpperChar;

namespace platform::detail {

namespace {

// Looks up one key's value in profile text that arrives in pieces, keeping its place in state_
// between calls so that a line may be split anywhere. feed sends name bytes to the two Matchers
// and value bytes straight into the caller's buffer; endLine then settles what the finished line
// meant. Once completeValue has set Found, further input changes nothing. Call feed until it
// returns false or the text ends, then finish, since the last line may have no line end.
bool isBlank(unsigned char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && isBlank(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

// Blanks are only counted here and checked once another character follows, so trailing ones never
// spoil a match. With "a b" wanted, "a" and "b" two blanks apart fail: the second blank meets the
// 'b'. A tab matches a space.
void ProfileScanner::Matcher::put(unsigned char c) {
  if (!ok) return;
  if (isBlank(c)) {
    if (started) ++pendingBlanks;
    return;
  }
  started = true;
  // Blanks inside the name must stand where the wanted text has blanks.
  for (; pendingBlanks > 0; --pendingBlanks, ++pos) {
    if (pos >= want.size() || !isBlank(static_cast<unsigned char>(want[pos]))) {
      ok = false;
      return;
    }
  }
  if (pos >= want.size() ||
      ansiUpperChar(c) != ansiUpperChar(static_cast<unsigned char>(want[pos]))) {
    ok = false;
    return;
  }
  ++pos;
}

ProfileScanner::ProfileScanner(std::string_view section, std::string_view key, char* out,
                               std::size_t capacity)
    : out_(out), capacity_(capacity) {
  // The Matchers hold views, not copies, so the caller's section and key must outlive the scanner.
  section_.want = trimmed(section);
  key_.want = trimmed(key);
}

bool ProfileScanner::feed(const char* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(data[i]);
    if (isLineEnd(c)) {
      endLine();
      if (state_ == State::Found) return false;
      continue;
    }
    switch (state_) {
      case State::LineStart:
        if (isBlank(c)) break;
        if (c == '[') {
          inSection_ = false;  // whatever follows, the section before has ended
          section_.reset();
          state_ = State::Section;
        } else if (c == ';' || c == '\0' || !inSection_) {
          state_ = State::SkipLine;
        } else {
          key_.reset();
          state_ = State::Key;
          keyChar(c);
        }
        break;
      case State::Section:
        if (c == '\0') {
          state_ = State::SkipLine;
        } else if (c == ']') {
          state_ = State::AfterSection;
        } else {
          section_.put(c);
        }
        break;
      case State::AfterSection:
        if (c == '\0') {
          // Not text after all: the header counts for nothing.
          state_ = State::SkipLine;
          section_.ok = false;
        }
        break;
      case State::Key:
        keyChar(c);
        break;
      case State::ValueStart:
        if (isBlank(c)) break;
        state_ = State::Value;
        valueChar(c);
        break;
      case State::Value:
        valueChar(c);
        break;
      case State::SkipLine:
        // Most lines of a large profile are skipped: run to the line's end at once.
        while (i + 1 < n && !isLineEnd(static_cast<unsigned char>(data[i + 1]))) ++i;
        break;
      case State::Found:
        break;
    }
  }
  return state_ != State::Found;
}

void ProfileScanner::keyChar(unsigned char c) {
  if (c == '\0') {
    state_ = State::SkipLine;
  } else if (c == '=') {
    if (key_.matched()) {
      raw_ = trimmed_ = 0;
      state_ = State::ValueStart;
    } else {
      state_ = State::SkipLine;
    }
  } else {
    key_.put(c);
  }
}

void ProfileScanner::valueChar(unsigned char c) {
  if (c == '\0') {
    state_ = State::SkipLine;  // the key line is not text: look on
    return;
  }
  if (raw_ == 0) first_ = c;
  // Indexes 0 to capacity_ are written, the terminator's place included. raw_ counts on past that,
  // so a cut value still has its true length.
  if (raw_ <= capacity_) out_[raw_] = static_cast<char>(c);
  ++raw_;
  if (!isBlank(c)) {
    trimmed_ = raw_;
    last_ = c;
  }
}

void ProfileScanner::endLine() {
  switch (state_) {
    case State::Section:  // no ']': no section
      inSection_ = false;
      break;
    case State::AfterSection:
      inSection_ = section_.matched();
      break;
    case State::ValueStart:
      if (key_.matched()) {
        // A key with nothing after its '=' is found too, with an empty value.
        raw_ = trimmed_ = 0;
        completeValue();
      }
      break;
    case State::Value:
      completeValue();
      break;
    default:
      break;
  }
  if (state_ != State::Found) state_ = State::LineStart;
}

void ProfileScanner::completeValue() {
  std::size_t start = 0;
  std::size_t n = trimmed_;
  // first_ and last_ are tested because the closing quote may not have been kept. With capacity 3,
  // a quoted abc gives trimmed_ 5 and leaves the opening quote and abc in out_; moving 3 bytes
  // down by one gives abc. A lone quote stays.
  if (n >= 2 && first_ == '"' && last_ == '"') {
    start = 1;
    n -= 2;
  }
  if (n > capacity_) n = capacity_;
  // The kept bytes run from 0 to capacity; start + n never passes that.
  if (n > 0) std::memmove(out_, out_ + start, n);
  out_[n] = '\0';
  length_ = n;
  state_ = State::Found;
}

bool ProfileScanner::finish() {
  if (state_ != State::Found) endLine();
  return state_ == State::Found;
}

}  // namespace platform::detail
