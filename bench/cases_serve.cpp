// The browser notebook (`album serve`) on an album of one tab: what the page asks for when it
// opens the tab (the album's state and the first screen of 120 pictures), and when a person
// jumps to the tab's end (the last screen). Ours: both answers over HTTP from the server on
// 127.0.0.1. The limit: the same answers made by the session and written as JSON text, without
// HTTP. The page never asks for more than the rows on its screen, so neither should grow with
// the tab.

#include <memory>
#include <string>
#include <thread>

#include "bench/case_registry.h"
#include "bench/data_set.h"
#include "testkit/http_client.h"
#include "vellumoire/status.h"
#include "web/server.h"
#include "web/session.h"
#include "app/text.h"

namespace bench {
namespace {

constexpr int kScreen = 120;  // the pictures the page asks for at once

// The album opened for the page and served until the case is torn down.
struct Served {
  web::AlbumSession session;
  std::unique_ptr<web::WebServer> server;
  std::thread thread;

  bool start(const std::string& hostPath) {
    std::string path, why;
    if (!app::libraryPath(hostPath, 79, path, why) || session.open(path) != ALBUM_OK) return false;
    server = std::make_unique<web::WebServer>(session, web::ServeOptions{});
    if (!server->bind(why)) return false;
    thread = std::thread([this] { server->run(); });
    return true;
  }
  ~Served() {
    if (server) server->stop();
    if (thread.joinable()) thread.join();
  }
};

struct Page {
  std::shared_ptr<std::unique_ptr<Served>> served = std::make_shared<std::unique_ptr<Served>>();
  std::string alb;
  int from = 0;

  bool setup() const {
    *served = std::make_unique<Served>();
    return (*served)->start(alb);
  }
  void teardown() const { served->reset(); }
  bool overHttp() const {
    Served& s = **served;
    test_http::Client client("127.0.0.1", s.server->port());
    test_http::Headers headers{{"X-Album-Token", s.server->token()}};
    std::string page = "/api/tab?tab=0&from=" + std::to_string(from) +
                       "&count=" + std::to_string(kScreen);
    auto state = client.Get("/api/state", headers);
    auto pictures = client.Get(page.c_str(), headers);
    return state && pictures && state->status == 200 && pictures->status == 200 &&
           !pictures->body.empty();
  }
  bool inSession() const {
    Served& s = **served;
    std::string state = s.session.state().dump();
    web::Reply pictures = s.session.tabPage(0, from, kScreen);
    return !state.empty() && pictures.status == 200 && !pictures.body.dump().empty();
  }
};

}  // namespace

void addServeCases(const Config& config) {
  for (int size : config.sizes) {
    if (!isOneTabSize(size)) continue;
    for (const char* op : {"first-screen", "last-screen"}) {
      Page page;
      page.alb = dataFile(config, "onetab", size, "alb");
      page.from = op == std::string("first-screen") ? 0 : size - kScreen;
      addCase({.op = op, .side = "ours", .size = size,
               .setup = [=] { return page.setup(); },
               .run = [=] { return page.overHttp(); },
               .teardown = [=] { page.teardown(); }});
      Page same = page;
      same.served = std::make_shared<std::unique_ptr<Served>>();
      addCase({.op = op, .side = "limit", .size = size,
               .setup = [=] { return same.setup(); },
               .run = [=] { return same.inSession(); },
               .teardown = [=] { same.teardown(); }});
    }
  }
}

}  // namespace bench
