#pragma once
// The parts of the server, for its own files: the album's side (the routes and what they
// answer, in server_routes.cpp) and the network's side (connections, the pages' push
// channels and the worker threads, in server_net.cpp).

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "web/events.h"
#include "web/folder_chooser.h"
#include "web/jobs.h"
#include "web/server.h"
#include "web/server_http.h"
#include "web/session.h"
#include "web/thumbnails.h"

namespace web {

// Where a request is answered. Quick ones never wait for the album (a job's state and its
// Cancel, the page's files), so they are answered at once even while a job holds the album;
// the others wait on worker threads, pictures apart from the album's calls so that a screen
// of thumbnails never holds back a change.
enum class Lane { Quick, Album, Pictures };

// The fields a request names what it acts on by: its query (a GET) or its JSON body (a POST).
class Fields {
 public:
  explicit Fields(const HttpRequest& request) : query_(&request) {}
  explicit Fields(const Json& body) : body_(&body) {}
  // A whole number in [low, high]; false when it is missing or not one.
  bool integer(const char* name, long long low, long long high, long long& out) const;
  // A text of at most 4096 bytes; false when it is missing or not one.
  bool text(const char* name, std::string& out) const;
  const Json* body() const { return body_; }
  const HttpRequest* query() const { return query_; }

 private:
  const HttpRequest* query_ = nullptr;
  const Json* body_ = nullptr;
};

// A picture by its place and its key: "tab", "pic" and "key".
struct PictureRef {
  int tab = 0, pic = 0;
  std::uint32_t key = 0;
};
std::optional<PictureRef> pictureRef(const Fields& fields);

struct Net;
struct NetDeleter {
  void operator()(Net* net) const;
};

struct WebServer::Impl {
  Impl(AlbumSession& s, ServeOptions o);
  ~Impl();

  // The network's side, made by the bind and gone last: the album's side hands it work until
  // the end. A server that is never bound (the fuzzer's) has none.
  std::unique_ptr<Net, NetDeleter> net;
  AlbumSession& session;
  ServeOptions options;
  std::string token;
  int port = 0;
  std::string security;  // the Content-Security-Policy, for this port
  EventHub hub;
  Jobs jobs;
  Thumbnails thumbs;
  FolderChooser chooser;
  std::atomic<bool> stopped{false};

  // The printed PDFs: made at the first print, so that a server that never prints leaves no
  // folder behind even when it is killed; only the last few are kept.
  std::string workFolder;
  std::mutex workFolderLock;
  std::deque<int> prints;
  std::string printFolder();
  std::string pdfPath(int job);
  void keepFewPdfs(int newest);

  // Judges a request by its header; an answer when it is refused.
  std::optional<HttpAnswer> refusal(const HttpRequest& header) const;
  struct Route;
  const Route* route(const HttpRequest& request) const;
  Lane laneOf(const Route* route) const;
  // The answer to a request read whole; any route (NULL: there is nothing at its address).
  HttpAnswer answer(const Route* route, const HttpRequest& request);
  // The headers every answer carries.
  void finish(HttpAnswer& answer) const;

  // The routes' handlers.
  HttpAnswer index(const Fields& f);
  HttpAnswer pageAsset(const Fields& f);
  HttpAnswer state(const Fields& f);
  HttpAnswer tabPage(const Fields& f);
  HttpAnswer picture(const Fields& f);
  HttpAnswer pictures(const Fields& f);
  HttpAnswer missing(const Fields& f);
  HttpAnswer folders(const Fields& f);
  HttpAnswer describePath(const Fields& f);
  HttpAnswer job(const Fields& f);
  HttpAnswer pdf(const Fields& f);
  HttpAnswer show(const Fields& f);
  HttpAnswer current(const Fields& f);
  HttpAnswer newTab(const Fields& f);
  HttpAnswer renameTab(const Fields& f);
  HttpAnswer removeTab(const Fields& f);
  HttpAnswer sortTabs(const Fields& f);
  HttpAnswer exchangeTabs(const Fields& f);
  HttpAnswer caption(const Fields& f);
  HttpAnswer addPictures(const Fields& f);
  HttpAnswer removePicture(const Fields& f);
  HttpAnswer movePictures(const Fields& f);
  HttpAnswer copyPictures(const Fields& f);
  HttpAnswer removePictures(const Fields& f);
  HttpAnswer reorderPictures(const Fields& f);
  HttpAnswer sortPictures(const Fields& f);
  HttpAnswer pictureFacts(const Fields& f);
  HttpAnswer undo(const Fields& f);
  HttpAnswer redo(const Fields& f);
  HttpAnswer findAll(const Fields& f);
  HttpAnswer findNext(const Fields& f);
  HttpAnswer rewrite(const Fields& f);
  HttpAnswer merge(const Fields& f);
  HttpAnswer print(const Fields& f);
  HttpAnswer cancelJob(const Fields& f);
  HttpAnswer startJob(const std::string& kind, std::function<Reply(TMetrDlg&, int)> work);

  // The first message of a page's push channel: the whole state and the jobs that run.
  std::vector<std::string> greeting();
};

HttpAnswer jsonAnswer(int status, const Json& body);
HttpAnswer errorAnswer(int status, const std::string& message);

}  // namespace web
