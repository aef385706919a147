/*
 * Decides from a request's header facts alone whether it may be served. judge goes from the
 * general to the particular: the host, the method, then for a POST the origin and the header
 * token, for other requests a token from any of three places. The first check that fails settles
 * the status and the text, and nothing is kept between calls. newToken makes the secret that these
 * comparisons rest on.
 */
#include "web/request_guard.h"

#include <random>

namespace web {

std::string tokenCookieName(int port) { return "album_token_" + std::to_string(port); }

std::string cookieToken(const std::string& cookieHeader, const std::string& cookieName) {
  const std::string name = cookieName + "=";
  std::size_t at = 0;
  while (at < cookieHeader.size()) {
    while (at < cookieHeader.size() && (cookieHeader[at] == ' ' || cookieHeader[at] == ';')) ++at;
    std::size_t end = cookieHeader.find(';', at);
    if (end == std::string::npos) end = cookieHeader.size();
    // The name compared includes its "=", so looking for album_token_80 does not match a cookie
    // named album_token_8080. The first match wins.
    if (cookieHeader.compare(at, name.size(), name) == 0)
      return cookieHeader.substr(at + name.size(), end - at - name.size());
    at = end;
  }
  return "";
}

bool sameSecret(const std::string& a, const std::string& b) {
  // An empty text equals nothing, not even another empty one, so a missing token is never taken
  // for a match.
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char differ = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  return differ == 0;
}

bool loopbackHost(const std::string& host, int port) {
  std::string suffix = std::to_string(port);
  suffix.insert(suffix.begin(), ':');
  // The match is exact and needs the port: for 8080, "localhost:8080" passes, while "localhost"
  // does not.
  for (const char* name : {"127.0.0.1", "localhost", "[::1]"})
    if (host == std::string(name) + suffix) return true;
  return false;
}

namespace {

bool sameOrigin(const std::string& origin, int port) {
  std::string suffix = std::to_string(port);
  suffix.insert(suffix.begin(), ':');
  return origin == "http://127.0.0.1" + suffix || origin == "http://localhost" + suffix ||
         origin == "http://[::1]" + suffix;
}

Verdict refuse(int status, const std::string& why) { return Verdict{false, status, why}; }

}  // namespace

Verdict judge(const RequestFacts& facts, const std::string& token, int port) {
  if (!loopbackHost(facts.host, port))
    return refuse(403, "This server answers only to 127.0.0.1 and localhost.");
  bool isPost = facts.method == "POST";
  if (!isPost && facts.method != "GET" && facts.method != "HEAD")
    return refuse(405, "Only GET and POST are served.");
  if (isPost) {
    // A change needs the token in its header (another site cannot set one) and this origin.
    if (!sameOrigin(facts.origin, port)) return refuse(403, "A change must come from this server's page.");
    if (!sameSecret(facts.headerToken, token)) return refuse(403, "The access token is missing or wrong.");
    return Verdict{true, 200, ""};
  }
  // A handshake arrives as a GET, so its origin is checked here, before the token that its cookie
  // may supply.
  if (facts.upgrade && !sameOrigin(facts.origin, port))
    return refuse(403, "Only this server's page may listen for its changes.");
  if (sameSecret(facts.queryToken, token) || sameSecret(facts.headerToken, token) ||
      sameSecret(cookieToken(facts.cookie, tokenCookieName(port)), token))
    return Verdict{true, 200, ""};
  return refuse(403, "The access token is missing or wrong: open the address that album serve printed.");
}

std::string newToken() {
  try {
    std::random_device random;
    static const char hex[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 32; ++i) {
      unsigned value = random() & 0xFFu;
      // The high half goes first: the byte 0xA7 becomes "a7".
      token += hex[value >> 4];
      token += hex[value & 0xF];
    }
    return token;
  } catch (...) {
    // The empty text is the sign of failure, on which WebServer::bind refuses to start.
    return "";
  }
}

}  // namespace web
