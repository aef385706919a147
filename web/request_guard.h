#pragma once
// Who may talk to the server: only a page of this server on this machine. Every request
// carries the access token (in the query, a header or the cookie the first page set); the
// Host header names the loopback address and the server's port, so that a page of another
// site whose name was pointed at 127.0.0.1 cannot read from it; a change is a POST that
// carries the token in its header and an Origin of this server, so that no other page can
// make one with the person's cookie. A WebSocket handshake (the pages' push channel) also needs
// this origin: a browser lets any page open one, with the cookie of the site.

#include <string>

namespace web {

struct RequestFacts {
  std::string method;       // "GET", "POST", ...
  std::string host;         // the Host header ("" when missing)
  std::string origin;       // the Origin header ("" when missing)
  std::string queryToken;   // the token query parameter
  std::string headerToken;  // the X-Album-Token header
  std::string cookie;       // the Cookie header
  bool upgrade = false;     // a WebSocket handshake
};

struct Verdict {
  bool allowed = false;
  int status = 403;
  std::string why;
};

// The name of the cookie that carries the token of the server on port: album_token_PORT (a
// cookie is kept for a host whatever its port, so each server names its own).
std::string tokenCookieName(int port);
// The value of a Cookie header's cookie of that name ("" when it has none).
std::string cookieToken(const std::string& cookieHeader, const std::string& name);
// Compares in time that does not depend on where the texts differ.
bool sameSecret(const std::string& a, const std::string& b);
// Whether host (a Host header) names the loopback address with this port.
bool loopbackHost(const std::string& host, int port);

Verdict judge(const RequestFacts& facts, const std::string& token, int port);

// A new access token: 32 random bytes as 64 hexadecimal digits. Empty when the system's
// random source cannot be read.
std::string newToken();

}  // namespace web
