#pragma once
// `album serve`: the HTTP server of the notebook in a browser. It listens on 127.0.0.1 only,
// serves the page's files (compiled into the program) and the album's state, pictures and
// operations, and pushes every change to every open page over one WebSocket per page.
//
// Every client is bounded: the header of a request, its body, the time to send them, the
// connections open at once and the pages listening. A request is read whole (or refused and
// its connection closed) before anything acts on it.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace web {

class AlbumSession;

struct ServeLimits {
  std::size_t header = 32u << 10;  // the request line and the header fields, in all (431 beyond)
  std::size_t body = 1u << 20;     // a request's body (413 beyond)
  // From the moment a connection waits for a request to the end of its header, and from there
  // to the end of its body; the connection is closed when either runs out.
  std::chrono::milliseconds headerTime{10000};
  std::chrono::milliseconds bodyTime{10000};
  std::chrono::milliseconds writeTime{30000};  // to send one answer
  int connections = 128;  // HTTP connections open at once; beyond, the oldest idle one is closed
  int backlog = 64;       // connections the system keeps waiting to be taken
  int pages = 32;         // pages listening for changes at once (503 beyond)
  int queued = 64;        // requests waiting for the album, or for pictures (503 beyond)
  int batches = 8;        // answers of many thumbnails being sent at once (503 beyond)
};

struct ServeOptions {
  int port = 0;                       // 0: a free port
  std::string token;                  // "": a new random one
  std::vector<std::string> roots;     // where the folder chooser may go (host paths)
  int thumbnailWorkers = 0;           // 0: one per core
  std::function<void()> onMeterStep;  // runs at each step of a job's meter (nothing by default)
  ServeLimits limits;
  // Where the printed PDFs go: a folder album-serve-PID-N made in it at the first print ("":
  // the system's temporary folder). Folders of servers that no longer run are removed when
  // the server binds its port.
  std::string printParent;
};

class WebServer {
 public:
  WebServer(AlbumSession& session, ServeOptions options);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Binds 127.0.0.1 at the port (or a free one). False with why set when it cannot.
  bool bind(std::string& why);
  int port() const;
  const std::string& token() const;
  std::string url() const;  // http://127.0.0.1:PORT/?token=...
  // The name of the cookie that carries the token: one of this port alone, so that two
  // albums served at once keep their own.
  std::string cookieName() const;
  // Writes a page that leads a browser to url(), readable by the user alone (mode 0600), into
  // folder (made, mode 0700, when missing): opened in the browser instead of url(), the token
  // is on no command line, where another user could read it. Its path, "" when it could not
  // be written.
  std::string writeOpeningPage(const std::string& folder) const;
  // Serves until stop() (from another thread or a signal watcher).
  void run();
  void stop();

  // The answers to the bytes one connection sends, as the server would give them, without a
  // socket: each request handled at once, every answer's bytes one after the other. For the
  // fuzzer and the tests of the request reader.
  std::string answerBytes(std::string_view bytes);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace web
