#pragma once
// Test names from operation names.

#include <cctype>
#include <string>


namespace reliability {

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
