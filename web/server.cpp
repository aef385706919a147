#include "web/server.h"

#include <httplib.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>
#include <unistd.h>

#include "vellumoire/platform/files.h"
#include "web/events.h"
#include "web/folder_chooser.h"
#include "web/jobs.h"
#include "web/page_files.h"
#include "web/request_guard.h"
#include "web/session.h"
#include "app/text.h"
#include "web/picture_source.h"
#include "web/thumbnails.h"

namespace web {

namespace {

constexpr std::size_t kMaxBody = 1u << 20;  // a request's body, at most
constexpr int kThumbSize = kLargestThumbnail;
constexpr int kLargeSize = 1600;
constexpr std::size_t kMaxPaths = 10000;
constexpr int kThreads = 24;
constexpr int kMaxPages = 16;  // pages listening at once, fewer than the threads

const char* const kSecurityHeaders[][2] = {
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "no-referrer"},
    {"X-Frame-Options", "DENY"},
    {"Content-Security-Policy",
     "default-src 'self'; img-src 'self' data:; style-src 'self'; script-src 'self'; "
     "connect-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'"},
};

void sendJson(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(body.dump(), "application/json; charset=utf-8");
}

void sendReply(httplib::Response& res, const Reply& reply) { sendJson(res, reply.status, reply.body); }

void sendError(httplib::Response& res, int status, const std::string& message) {
  sendJson(res, status, Json{{"error", message}});
}

// A whole number in [low, high] from a query parameter; false when it is missing or not one.
bool intParam(const httplib::Request& req, const char* name, long long low, long long high,
              long long& out) {
  if (!req.has_param(name)) return false;
  std::string text = req.get_param_value(name);
  if (text.empty() || text.size() > 12) return false;
  std::size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  if (text[0] == '-') value = -value;
  if (value < low || value > high) return false;
  out = value;
  return true;
}

// The JSON body of a change; false with the answer sent when it is none.
bool jsonBody(const httplib::Request& req, httplib::Response& res, Json& out) {
  try {
    out = Json::parse(req.body);
  } catch (const Json::parse_error& e) {
    sendError(res, 400, std::string("The request's body is not JSON: ") + e.what());
    return false;
  }
  if (!out.is_object()) {
    sendError(res, 400, "The request's body is not a JSON object.");
    return false;
  }
  return true;
}

bool intField(const Json& body, const char* name, long long low, long long high, long long& out) {
  auto it = body.find(name);
  if (it == body.end() || !it->is_number_integer()) return false;
  long long value = it->get<long long>();
  if (value < low || value > high) return false;
  out = value;
  return true;
}

bool textField(const Json& body, const char* name, std::string& out) {
  auto it = body.find(name);
  if (it == body.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return out.size() <= 4096;
}

constexpr long long kMaxIndex = 100000000;
constexpr long long kMaxKey = 0xFFFFFFFFll;

// A server-owned folder for the PDFs made, readable by the user alone; removed at the end.
std::string makeWorkFolder() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::random_device random;
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::filesystem::path dir =
        base / ("album-serve-" + std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000));
    if (std::filesystem::create_directory(dir, ec) && !ec) {
      std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, ec);
      return dir.string();
    }
  }
  return "";
}

// The workers take turns at the file door; two keep one ready while the other works.
int defaultWorkers() { return 2; }

}  // namespace

struct WebServer::Impl {
  Impl(AlbumSession& s, ServeOptions o)
      : session(s),
        options(std::move(o)),
        token(options.token.empty() ? newToken() : options.token),
        jobs([this](const std::string& data) { hub.publish("job", data); }, options.onMeterStep),
        thumbs(s, makeThumbnailSource(),
               options.thumbnailWorkers > 0 ? options.thumbnailWorkers : defaultWorkers(),
               96u << 20),
        chooser(options.roots) {}

  ~Impl() {
    std::error_code ec;
    if (!workFolder.empty()) std::filesystem::remove_all(workFolder, ec);
  }

  AlbumSession& session;
  ServeOptions options;
  std::string token;
  EventHub hub;
  Jobs jobs;
  Thumbnails thumbs;
  FolderChooser chooser;
  // Made at the first print, so that a server that never prints leaves no folder behind even
  // when it is killed.
  std::string workFolder;
  std::mutex workFolderLock;
  std::string printFolder() {
    std::lock_guard<std::mutex> hold(workFolderLock);
    if (workFolder.empty()) workFolder = makeWorkFolder();
    return workFolder;
  }
  httplib::Server server;
  int port = 0;
  std::atomic<bool> stopped{false};
  // run() has been entered and has not returned: the listening loop runs, or is about to.
  std::atomic<bool> entered{false};
  std::atomic<int> pages{0};  // pages listening for events now

  void routes();
  void change(const char* path, std::function<void(const Json&, httplib::Response&)> handler);
  void picture(const httplib::Request& req, httplib::Response& res);
  void events(httplib::Response& res);
  void startJob(httplib::Response& res, const std::string& kind,
                std::function<Reply(TMetrDlg&, int)> work);
};

void WebServer::Impl::change(const char* path,
                             std::function<void(const Json&, httplib::Response&)> handler) {
  server.Post(path, [handler](const httplib::Request& req, httplib::Response& res) {
    Json body;
    if (jsonBody(req, res, body)) handler(body, res);
  });
}

void WebServer::Impl::picture(const httplib::Request& req, httplib::Response& res) {
  long long tab = 0, pic = 0, key = 0, prio = 0;
  if (!intParam(req, "tab", 0, kMaxIndex, tab) || !intParam(req, "pic", 0, kMaxIndex, pic) ||
      !intParam(req, "key", 0, kMaxKey, key))
    return sendError(res, 400, "A picture is named by tab, pic and key.");
  if (!intParam(req, "prio", 0, kMaxIndex, prio)) prio = 0;
  bool large = req.has_param("large");
  std::string path;
  if (!session.picturePath(static_cast<int>(tab), static_cast<int>(pic),
                           static_cast<std::uint32_t>(key), path))
    return sendError(res, 404, "That picture is no longer there.");
  std::string bytes, type, why;
  // A large view goes before the thumbnails: a person asked for it.
  switch (thumbs.get(path, large ? kLargeSize : kThumbSize, large ? -1 : static_cast<int>(prio),
                     bytes, type, why)) {
    case Thumbnails::Result::Made:
      res.set_header("Cache-Control", "private, max-age=600");
      res.set_content(bytes, type.c_str());
      return;
    case Thumbnails::Result::Busy: return sendError(res, 503, why);
    default: return sendError(res, 404, "The picture cannot be shown: " + why);
  }
}

void WebServer::Impl::events(httplib::Response& res) {
  // Each open page holds one of the server's threads; the others stay for its requests.
  if (++pages > kMaxPages) {
    --pages;
    return sendError(res, 503, "Too many pages are open on this album; close some.");
  }
  auto seen = std::make_shared<std::uint64_t>(hub.latest());
  auto first = std::make_shared<bool>(true);
  res.set_header("Cache-Control", "no-store");
  res.set_chunked_content_provider(
      "text/event-stream", [this, seen, first](std::size_t, httplib::DataSink& sink) {
        std::string out;
        if (*first) {
          *first = false;
          out = "retry: 1000\n\n" + sseText("state", session.state().dump());
        } else if (!hub.next(*seen, out, std::chrono::seconds(10))) {
          if (hub.closed() || stopped) {
            sink.done();
            return true;
          }
          out = ": still here\n\n";
        }
        return sink.write(out.data(), out.size());
      },
      [this](bool) { --pages; });
}

void WebServer::Impl::startJob(httplib::Response& res, const std::string& kind,
                               std::function<Reply(TMetrDlg&, int)> work) {
  std::shared_ptr<Job> job = jobs.start(kind, std::move(work));
  if (job == nullptr) return sendError(res, 503, "Too much work runs already; try again soon.");
  sendJson(res, 200, Json{{"job", job->view()}});
}

void WebServer::Impl::routes() {
  server.set_payload_max_length(kMaxBody);
  server.set_tcp_nodelay(true);  // small answers go out at once, not after the peer's ACK
  server.set_read_timeout(10, 0);
  server.set_write_timeout(10, 0);
  server.set_keep_alive_max_count(1000);
  server.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };

  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // A Range is ignored, as a server may: the HTTP library would answer one of many parts
    // with a copy of the answer for each, a refusal included. The request is the library's
    // own object, handed on as a constant.
    const_cast<httplib::Request&>(req).ranges.clear();
    for (const auto& header : kSecurityHeaders) res.set_header(header[0], header[1]);
    RequestFacts facts{req.method,
                       req.get_header_value("Host"),
                       req.get_header_value("Origin"),
                       req.has_param("token") ? req.get_param_value("token") : "",
                       req.get_header_value("X-Album-Token"),
                       req.get_header_value("Cookie")};
    Verdict verdict = judge(facts, token, port);
    if (!verdict.allowed) {
      sendError(res, verdict.status, verdict.why);
      return httplib::Server::HandlerResponse::Handled;
    }
    // The HTTP library reads a body sent in chunks whole, past the body limit. This server's
    // page never sends one: it is refused before it is read (what follows it on the connection
    // is read as further requests, each judged on its own).
    if (req.has_header("Transfer-Encoding")) {
      sendError(res, 411, "A request's body must come with its length (Content-Length).");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    sendError(res, 500, "The server could not answer that request.");
  });
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    if (res.status == 413) return sendError(res, 413, "The request's body is too large.");
    if (res.status == 404) return sendError(res, 404, "There is nothing at that address.");
    sendError(res, res.status, "The request cannot be served.");
  });

  server.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
    const PageFile* page = pageFile("index.html");
    // The first page sets the token as a cookie of this server alone, for its pictures and
    // its events; changes still carry it in a header.
    if (req.has_param("token"))
      res.set_header("Set-Cookie", "album_token=" + token + "; Path=/; HttpOnly; SameSite=Strict");
    res.set_header("Cache-Control", "no-store");
    res.set_content(reinterpret_cast<const char*>(page->data), page->size, page->type);
  });
  server.Get(R"(/([a-z_]+\.(js|css|svg)))", [](const httplib::Request& req, httplib::Response& res) {
    const PageFile* page = pageFile(req.matches[1]);
    if (page == nullptr) return sendError(res, 404, "There is nothing at that address.");
    res.set_header("Cache-Control", "no-cache");
    res.set_content(reinterpret_cast<const char*>(page->data), page->size, page->type);
  });

  server.Get("/api/state", [this](const httplib::Request&, httplib::Response& res) {
    Json state = session.state();
    state["token"] = token;
    state["roots"] = chooser.roots();
    sendJson(res, 200, state);
  });
  server.Get("/api/events", [this](const httplib::Request&, httplib::Response& res) { events(res); });
  server.Get("/api/tab", [this](const httplib::Request& req, httplib::Response& res) {
    long long tab = 0, from = 0, count = 0;
    if (!intParam(req, "tab", 0, kMaxIndex, tab) || !intParam(req, "from", 0, kMaxIndex, from) ||
        !intParam(req, "count", 1, 500, count))
      return sendError(res, 400, "A page of a tab is named by tab, from and count (1 to 500).");
    sendReply(res, session.tabPage(static_cast<int>(tab), static_cast<int>(from),
                                   static_cast<int>(count)));
  });
  server.Get("/api/picture", [this](const httplib::Request& req, httplib::Response& res) {
    picture(req, res);
  });
  server.Get("/api/missing", [this](const httplib::Request&, httplib::Response& res) {
    sendReply(res, session.missingFolders());
  });
  server.Get("/api/folders", [this](const httplib::Request& req, httplib::Response& res) {
    std::string path = req.has_param("path") ? req.get_param_value("path") : "";
    Json listing;
    std::string why;
    bool ok = false;
    session.withLock([&] { ok = chooser.list(path, listing, why); });
    if (!ok) return sendError(res, 403, why);
    sendJson(res, 200, listing);
  });
  server.Get("/api/path", [this](const httplib::Request& req, httplib::Response& res) {
    Json answer;
    std::string why;
    bool ok = false;
    session.withLock([&] { ok = chooser.describe(req.get_param_value("path"), answer, why); });
    if (!ok) return sendError(res, 403, why);
    sendJson(res, 200, answer);
  });
  server.Get("/api/job", [this](const httplib::Request& req, httplib::Response& res) {
    long long id = 0;
    std::shared_ptr<Job> job = intParam(req, "id", 1, kMaxIndex, id) ? jobs.find(static_cast<int>(id)) : nullptr;
    if (job == nullptr) return sendError(res, 404, "There is no such job.");
    sendJson(res, 200, job->view());
  });
  server.Get("/api/pdf", [this](const httplib::Request& req, httplib::Response& res) {
    long long id = 0;
    std::shared_ptr<Job> job = intParam(req, "id", 1, kMaxIndex, id) ? jobs.find(static_cast<int>(id)) : nullptr;
    if (job == nullptr || job->view()["kind"] != "print" || job->view()["state"] == "running" ||
        job->view()["state"] == "failed")
      return sendError(res, 404, "There is no such PDF.");
    std::string bytes;
    bool ok = false;
    std::string file = printFolder() + "/print-" + std::to_string(id) + ".pdf";
    session.withLock([&] { ok = platform::readHostFile(file, bytes, 512u << 20); });
    if (!ok) return sendError(res, 404, "The PDF is gone.");
    std::string name = app::utf8(session.path());
    std::size_t cut = name.find_last_of("\\/");
    if (cut != std::string::npos) name = name.substr(cut + 1);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    std::string safe;
    for (char c : name)
      safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    res.set_header("Content-Disposition", "attachment; filename=\"" + (safe.empty() ? "album" : safe) + ".pdf\"");
    res.set_header("Cache-Control", "no-store");
    res.set_content(bytes, "application/pdf");
  });

  change("/api/show", [this](const Json& body, httplib::Response& res) {
    long long tab = 0;
    if (!intField(body, "tab", -1, kMaxIndex, tab)) return sendError(res, 400, "Name the tab (-1: the contents).");
    sendReply(res, session.show(static_cast<int>(tab)));
  });
  change("/api/current", [this](const Json& body, httplib::Response& res) {
    long long tab = 0, pic = 0, key = 0;
    if (!intField(body, "tab", 0, kMaxIndex, tab) || !intField(body, "pic", 0, kMaxIndex, pic) ||
        !intField(body, "key", 0, kMaxKey, key))
      return sendError(res, 400, "Name the picture by tab, pic and key.");
    sendReply(res, session.setCurrent(static_cast<int>(tab), static_cast<int>(pic),
                                      static_cast<std::uint32_t>(key)));
  });
  change("/api/tabs/new", [this](const Json& body, httplib::Response& res) {
    std::string name;
    if (!textField(body, "name", name)) return sendError(res, 400, "Give the new tab's name.");
    sendReply(res, session.newTab(name));
  });
  change("/api/tabs/rename", [this](const Json& body, httplib::Response& res) {
    long long tab = 0;
    std::string name;
    if (!intField(body, "tab", 0, kMaxIndex, tab) || !textField(body, "name", name))
      return sendError(res, 400, "Name the tab and its new name.");
    sendReply(res, session.renameTab(static_cast<int>(tab), name));
  });
  change("/api/tabs/remove", [this](const Json& body, httplib::Response& res) {
    long long tab = 0;
    if (!intField(body, "tab", 0, kMaxIndex, tab)) return sendError(res, 400, "Name the tab.");
    sendReply(res, session.removeTab(static_cast<int>(tab)));
  });
  change("/api/tabs/sort", [this](const Json&, httplib::Response& res) { sendReply(res, session.sortTabs()); });
  change("/api/tabs/exchange", [this](const Json& body, httplib::Response& res) {
    long long a = 0, b = 0;
    if (!intField(body, "a", 0, kMaxIndex, a) || !intField(body, "b", 0, kMaxIndex, b))
      return sendError(res, 400, "Name the two tabs a and b.");
    sendReply(res, session.exchangeTabs(static_cast<int>(a), static_cast<int>(b)));
  });
  change("/api/caption", [this](const Json& body, httplib::Response& res) {
    long long tab = 0, pic = 0, key = 0;
    std::string text;
    if (!intField(body, "tab", 0, kMaxIndex, tab) || !intField(body, "pic", 0, kMaxIndex, pic) ||
        !intField(body, "key", 0, kMaxKey, key) || !textField(body, "text", text))
      return sendError(res, 400, "Name the picture by tab, pic and key, and give the text.");
    sendReply(res, session.setCaption(static_cast<int>(tab), static_cast<int>(pic),
                                      static_cast<std::uint32_t>(key), text));
  });
  change("/api/pictures/add", [this](const Json& body, httplib::Response& res) {
    long long tab = 0;
    if (!intField(body, "tab", 0, kMaxIndex, tab)) return sendError(res, 400, "Name the tab.");
    std::vector<std::string> paths;
    std::string folder, why, resolved;
    if (textField(body, "folder", folder)) {
      if (!chooser.admit(folder, FolderChooser::Kind::Folder, resolved, why)) return sendError(res, 403, why);
      session.withLock([&] { paths = chooser.picturesIn(resolved); });
      if (paths.empty()) return sendError(res, 400, folder + " holds no pictures.");
    } else {
      auto list = body.find("paths");
      if (list == body.end() || !list->is_array() || list->empty() || list->size() > kMaxPaths)
        return sendError(res, 400, "Give the pictures' paths, or a folder.");
      for (const Json& p : *list) {
        if (!p.is_string()) return sendError(res, 400, "Each path is a text.");
        if (!chooser.admit(p.get<std::string>(), FolderChooser::Kind::File, resolved, why))
          return sendError(res, 403, why);
        paths.push_back(resolved);
      }
    }
    sendReply(res, session.addPictures(static_cast<int>(tab), paths));
  });
  change("/api/pictures/remove", [this](const Json& body, httplib::Response& res) {
    long long tab = 0, pic = 0, key = 0;
    if (!intField(body, "tab", 0, kMaxIndex, tab) || !intField(body, "pic", 0, kMaxIndex, pic) ||
        !intField(body, "key", 0, kMaxKey, key))
      return sendError(res, 400, "Name the picture by tab, pic and key.");
    sendReply(res, session.removePicture(static_cast<int>(tab), static_cast<int>(pic),
                                         static_cast<std::uint32_t>(key)));
  });
  change("/api/find", [this](const Json& body, httplib::Response& res) {
    std::string text;
    if (!textField(body, "text", text)) return sendError(res, 400, "Give the text to look for.");
    sendReply(res, session.findAll(text));
  });
  change("/api/next", [this](const Json& body, httplib::Response& res) {
    std::string text;
    if (!textField(body, "text", text)) return sendError(res, 400, "Give the text to look for.");
    sendReply(res, session.findNext(text));
  });
  change("/api/rewrite", [this](const Json& body, httplib::Response& res) {
    std::string from, to, resolved, why;
    if (!textField(body, "from", from) || !textField(body, "to", to))
      return sendError(res, 400, "Give the old folder (from) and the new one (to).");
    // The pictures are pointed only at a folder the chooser may show.
    if (!chooser.admit(to, FolderChooser::Kind::Folder, resolved, why)) return sendError(res, 403, why);
    sendReply(res, session.rewritePaths(from, resolved));
  });
  change("/api/merge", [this](const Json& body, httplib::Response& res) {
    std::string path, resolved, why;
    if (!textField(body, "path", path)) return sendError(res, 400, "Give the album file to merge.");
    if (!chooser.admit(path, FolderChooser::Kind::File, resolved, why)) return sendError(res, 403, why);
    startJob(res, "merge",
             [this, resolved](TMetrDlg& meter, int) { return session.merge(resolved, meter); });
  });
  change("/api/print", [this](const Json&, httplib::Response& res) {
    std::string folder = printFolder();
    if (folder.empty()) return sendError(res, 500, "There is no folder to print into.");
    startJob(res, "print", [this, folder](TMetrDlg& meter, int id) {
      return session.print(folder + "/print-" + std::to_string(id) + ".pdf", meter);
    });
  });
  change("/api/job/cancel", [this](const Json& body, httplib::Response& res) {
    long long id = 0;
    std::shared_ptr<Job> job = intField(body, "id", 1, kMaxIndex, id) ? jobs.find(static_cast<int>(id)) : nullptr;
    if (job == nullptr) return sendError(res, 404, "There is no such job.");
    job->cancel();
    // As when it was started: the page takes a reply's "state" for the album's.
    sendJson(res, 200, Json{{"job", job->view()}});
  });
}

WebServer::WebServer(AlbumSession& session, ServeOptions options)
    : impl_(std::make_unique<Impl>(session, std::move(options))) {
  session.setPublisher([this](const std::string& state) { impl_->hub.publish("state", state); });
  impl_->routes();
}

WebServer::~WebServer() {
  stop();
  impl_->session.setPublisher(nullptr);
}

bool WebServer::bind(std::string& why) {
  if (impl_->token.empty()) {
    why = "no access token could be made (the system's random source cannot be read)";
    return false;
  }
  if (impl_->options.port > 0) {
    if (!impl_->server.bind_to_port("127.0.0.1", impl_->options.port)) {
      why = "port " + std::to_string(impl_->options.port) + " on 127.0.0.1 is in use or not allowed";
      return false;
    }
    impl_->port = impl_->options.port;
  } else {
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) {
      why = "no free port on 127.0.0.1";
      return false;
    }
  }
  return true;
}

int WebServer::port() const { return impl_->port; }

const std::string& WebServer::token() const { return impl_->token; }

std::string WebServer::url() const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + "/?token=" + impl_->token;
}

void WebServer::run() {
  impl_->entered = true;
  if (!impl_->stopped) impl_->server.listen_after_bind();
  impl_->entered = false;
}

void WebServer::stop() {
  if (impl_->stopped.exchange(true)) return;
  impl_->hub.close();
  impl_->jobs.cancelAll();
  // The HTTP library's stop does nothing until its listening loop has begun. A run() that
  // passed its check of `stopped` before this is about to begin it: wait for that (a moment,
  // even on a busy machine), else that loop would never end.
  for (int i = 0; i < 5000 && impl_->entered && !impl_->server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  impl_->server.stop();
  impl_->thumbs.stop();
}

}  // namespace web
