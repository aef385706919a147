#pragma once
// glibc's iconv as the oracle of the code-page tests: one byte or one character through a
// named conversion, or nothing when iconv does not convert it.

#include <iconv.h>

#include <optional>
#include <string>

namespace oracle {

class Conversion {
 public:
  Conversion(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Conversion() {
    if (ok()) iconv_close(cd_);
  }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The converted bytes of in; nothing when iconv refuses any of it.
  std::optional<std::string> operator()(const std::string& in) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string src = in;
    char out[64];
    char* ip = src.data();
    std::size_t il = src.size();
    char* op = out;
    std::size_t ol = sizeof out;
    if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) return std::nullopt;
    return std::string(out, static_cast<std::size_t>(op - out));
  }

 private:
  iconv_t cd_;
};

inline std::string byte(int b) { return std::string(1, static_cast<char>(b)); }

}  // namespace oracle
