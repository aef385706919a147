#pragma once
// `album serve`: the HTTP server of the notebook in a browser. It listens on 127.0.0.1 only,
// serves the page's files (compiled into the program) and the album's state, pictures and
// operations, and pushes every change to every open page.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace web {

class AlbumSession;

struct ServeOptions {
  int port = 0;                     // 0: a free port
  std::string token;                // "": a new random one
  std::vector<std::string> roots;   // where the folder chooser may go (host paths)
  int thumbnailWorkers = 0;         // 0: two
  std::function<void()> onMeterStep;  // runs at each step of a job's meter (nothing by default)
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
  // Serves until stop() (from another thread or a signal watcher).
  void run();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace web
