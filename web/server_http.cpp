/*
 * Takes a request target apart into the path and the decoded query fields that the routes look up
 * by name. The work is done on text alone, and malformed escapes are kept rather than refused.
 */
#include "web/server_http.h"

namespace web {

const std::string& HttpRequest::param(const char* name) const {
  // Static, because a reference is returned and must stay valid after the call.
  static const std::string none;
  auto it = query.find(name);
  return it == query.end() ? none : it->second;
}

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string decodeQueryText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
               hexValue(text[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A; a cut-off "%4" at the end is copied as it
      // stands.
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

void splitTarget(std::string_view target, std::string& path,
                 std::map<std::string, std::string>& query) {
  std::size_t mark = target.find('?');
  // Without a "?" the whole target is the path. It is not decoded.
  path = std::string(target.substr(0, mark));
  query.clear();
  if (mark == std::string_view::npos) return;
  std::string_view rest = target.substr(mark + 1);
  while (!rest.empty()) {
    std::size_t amp = rest.find('&');
    std::string_view field = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (field.empty()) continue;
    std::size_t eq = field.find('=');
    // Decoding comes after the splitting, so "a=1%262" stays one field with the value "1&2".
    std::string name = decodeQueryText(field.substr(0, eq));
    std::string value = eq == std::string_view::npos ? "" : decodeQueryText(field.substr(eq + 1));
    // emplace leaves an existing name alone: "tab=1&tab=2" yields 1.
    query.emplace(std::move(name), std::move(value));
  }
}

}  // namespace web
