// The server's seeds: requests as the page sends them to the server of the fuzz target (on
// port 0, with its token), alone and one after the other on a connection, and a few that it
// refuses.

#include <string>
#include <vector>

#include "fuzz/seeds.h"

namespace seeds {

// Assembles raw HTTP/1.1 requests as strings and writes each to its own seed file. Two helpers
// build the usual GET and POST forms from a shared header block; the HEAD, chunked, upgrade and
// foreign-origin requests are spelled out. One seed joins three requests, so that a single input
// exercises reading them in sequence.
int makeServerSeeds(const std::string& dir) {
  const std::string token(64, 'f');
  const std::string host = "Host: 127.0.0.1:0\r\n";
  // Host, Origin and token have to match what the fuzz target serves with, or the requests end at
  // its refusals and do not reach the routes.
  const std::string page = host + "Origin: http://127.0.0.1:0\r\nX-Album-Token: " + token + "\r\n";
  // The length is taken from the body itself, so a changed body keeps its framing right.
  auto post = [&](const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\n" + page +
           "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
  };
  auto get = [&](const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\n" + page + "\r\n";
  };
  const std::vector<std::string> requests = {
      get("/api/state"),
      get("/?token=" + token),
      get("/app.css"),
      get("/api/tab?tab=1&from=0&count=5"),
      get("/api/picture?tab=1&pic=0&key=0&prio=2"),
      get("/api/job?id=1"),
      "HEAD /api/state HTTP/1.1\r\n" + page + "\r\n",
      post("/api/tabs/new", R"({"name": "Later"})"),
      post("/api/tabs/rename", R"({"tab": 1, "name": "Sea"})"),
      post("/api/tabs/remove", R"({"tab": 2})"),
      post("/api/tabs/exchange", R"({"a": 1, "b": 2})"),
      post("/api/tabs/sort", "{}"),
      post("/api/show", R"({"tab": 1})"),
      post("/api/caption", R"({"tab": 1, "pic": 0, "key": 0, "text": "dunes"})"),
      post("/api/find", R"({"text": "dunes"})"),
      post("/api/job/cancel", R"({"id": 1})"),
      get("/api/state") + post("/api/tabs/new", R"({"name": "Two"})") +
          get("/api/tab?tab=3&from=0&count=1"),
      "POST /api/tabs/new HTTP/1.1\r\n" + page +
          "Transfer-Encoding: chunked\r\n\r\n5\r\n{}   \r\n0\r\n\r\n",
      "GET /api/push HTTP/1.1\r\n" + page +
          "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n",
      "POST /api/tabs/sort HTTP/1.1\r\n" + host +
          "Origin: http://127.0.0.1:1\r\nContent-Type: text/plain\r\n"
          "Content-Length: 40\r\n\r\nPOST /api/tabs/remove HTTP/1.1\r\nX-A: ",
  };
  // Names come from the position in the list, starting at request-0; inserting a request renames
  // those after it.
  int made = 0;
  for (const std::string& r : requests)
    if (!writeSeed(dir, "request-" + std::to_string(made++), r)) return -1;
  return made;
}

}  // namespace seeds
