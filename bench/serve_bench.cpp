// The first screen of a tab of 100,000 pictures served to the page: what the page asks for
// when it opens the tab (the album's state and the first page of pictures), through HTTP and
// straight from the session.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "bench/album_model.h"
#include "bench/album_writer.h"
#include "vellumoire/status.h"
#include "web/server.h"
#include "web/session.h"
#include "web/text.h"

namespace {

constexpr int kPictures = 100000;
constexpr int kFirstScreen = 120;  // the pictures the page asks for first

struct Served {
  std::string dir;
  web::AlbumSession session;
  std::unique_ptr<web::WebServer> server;
  std::thread thread;
  bool ok = false;

  Served() {
    char pattern[] = "/tmp/albbenchXXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    dir = pattern;
    bench::ModelParams params;
    params.pictures = kPictures;
    params.tabs = 1;
    std::string album = dir + "/big.alb", path, why;
    if (!bench::writeAlbumFile(album, bench::makeAlbum(params))) return;
    if (!web::libraryPath(album, 79, path, why) || session.open(path) != ALBUM_OK) return;
    server = std::make_unique<web::WebServer>(session, web::ServeOptions{});
    if (!server->bind(why)) return;
    thread = std::thread([this] { server->run(); });
    ok = true;
  }
  ~Served() {
    if (server) server->stop();
    if (thread.joinable()) thread.join();
    server.reset();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

Served& served() {
  static Served s;
  return s;
}

void BM_FirstScreenOverHttp(benchmark::State& state) {
  Served& s = served();
  if (!s.ok) return state.SkipWithError("the album could not be made and served");
  httplib::Client client("127.0.0.1", s.server->port());
  httplib::Headers headers{{"X-Album-Token", s.server->token()}};
  std::string page = "/api/tab?tab=0&from=0&count=" + std::to_string(kFirstScreen);
  for (auto _ : state) {
    auto a = client.Get("/api/state", headers);
    auto b = client.Get(page.c_str(), headers);
    if (!a || !b || a->status != 200 || b->status != 200) return state.SkipWithError("no answer");
    benchmark::DoNotOptimize(b->body.size());
  }
  state.counters["pictures"] = kPictures;
}
BENCHMARK(BM_FirstScreenOverHttp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstScreenInSession(benchmark::State& state) {
  Served& s = served();
  if (!s.ok) return state.SkipWithError("the album could not be made and served");
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.session.state().size());
    benchmark::DoNotOptimize(s.session.tabPage(0, 0, kFirstScreen).body.size());
  }
}
BENCHMARK(BM_FirstScreenInSession)->Unit(benchmark::kMillisecond);

// The last screen of the tab: the page asks for it when a person jumps to the end.
void BM_LastScreenInSession(benchmark::State& state) {
  Served& s = served();
  if (!s.ok) return state.SkipWithError("the album could not be made and served");
  for (auto _ : state)
    benchmark::DoNotOptimize(s.session.tabPage(0, kPictures - kFirstScreen, kFirstScreen).body.size());
}
BENCHMARK(BM_LastScreenInSession)->Unit(benchmark::kMillisecond);

}  // namespace
