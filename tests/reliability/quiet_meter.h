#pragma once
// The batch merge's meter, drawn nowhere while a loop runs; and test names from operation names.

#include <cctype>
#include <string>

#include "vellumoire/meter/meter.h"

namespace reliability {

class QuietMeter {
 public:
  QuietMeter() : previous_(TMetrDlg::setFactory(make)) {}
  ~QuietMeter() { TMetrDlg::setFactory(previous_); }
  QuietMeter(const QuietMeter&) = delete;
  QuietMeter& operator=(const QuietMeter&) = delete;

 private:
  static TMetrDlg* make(TWindow* parent, unsigned handle, const char* text, const char* title,
                        int flag) {
    return new (std::nothrow) TMetrDlg(parent, handle, text, title, flag);
  }
  TMetrDlg::Factory previous_;
};

// "save (in place)" -> "save_in_place"
inline std::string testName(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p)))
      out += *p;
    else if (!out.empty() && out.back() != '_')
      out += '_';
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

}  // namespace reliability
