#pragma once
// An encoder's command line with its files filled in: each IN of `pattern` becomes the input
// file's path and each OUT the output's, quoted for the shell, in one pass over the pattern,
// so that a path which itself holds "IN" or "OUT" is left as it is.

#include <string>

namespace testkit {

inline std::string encoderLine(const std::string& pattern, const std::string& in,
                               const std::string& out) {
  std::string line;
  for (std::size_t at = 0; at < pattern.size();) {
    if (pattern.compare(at, 2, "IN") == 0) {
      line += "'" + in + "'";
      at += 2;
    } else if (pattern.compare(at, 3, "OUT") == 0) {
      line += "'" + out + "'";
      at += 3;
    } else {
      line += pattern[at++];
    }
  }
  return line;
}

}  // namespace testkit
