#pragma once
// A request and its answer as the server's routes see them, apart from the HTTP library: the
// request read whole (header and body), the answer made whole before it is sent.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace web {

struct HttpRequest {
  std::string method;                        // as sent ("GET", "POST", ...)
  std::string target;                        // as sent: the path and the query
  std::string path;                          // the target up to "?"
  std::map<std::string, std::string> query;  // the query's fields, decoded; the first of a name
  std::string host, origin, headerToken, cookie;
  bool framedInChunks = false;  // a Transfer-Encoding was sent
  bool upgrade = false;         // a WebSocket handshake
  bool keepAlive = true;
  std::string body;

  bool has(const char* name) const { return query.count(name) != 0; }
  // The field of the query, "" when it is not there.
  const std::string& param(const char* name) const;
};

class PictureBatch;

struct HttpAnswer {
  int status = 200;
  std::string type;  // Content-Type ("" with no body)
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  bool close = false;  // the connection ends after it
  // An answer whose body is these pictures' records, sent in parts (chunked) as they are made.
  std::shared_ptr<PictureBatch> pictures;
};

// The path and query of a request target ("/api/tab?tab=1&from=0").
void splitTarget(std::string_view target, std::string& path,
                 std::map<std::string, std::string>& query);
// %XX and "+" decoded; a "%" not followed by two hexadecimal digits stays as it is.
std::string decodeQueryText(std::string_view text);

}  // namespace web
