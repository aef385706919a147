// The server's thumbnails and an edit's answer on N cores, for tools/bench-cores.sh, which
// runs it under `taskset` beside the peers. Two measures:
//
//   core_scaling thumbs ALBUM WORKERS   every picture of the album's first tab as the page's
//                                       thumbnail (256 pixels), asked for over HTTP by as many
//                                       clients as the server has picture threads; prints
//                                       pictures and seconds as JSON
//   core_scaling edits ALBUM WORKERS    the same, while one client changes a caption every
//                                       20 ms and times each answer; prints the answers'
//                                       median, 99th percentile and worst as JSON too
//   core_scaling print ALBUM WORKERS    the page's print of the whole album to PDF, while one
//                                       client changes a caption every 20 ms as above; prints
//                                       the print's seconds and the answers as JSON
//
// The thumbnail cache is the one $XDG_CACHE_HOME names: the script gives each run an empty one.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/text.h"
#include "testkit/http_client.h"
#include "vellumoire/status.h"
#include "web/server.h"
#include "web/session.h"

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

struct Picture {
  int tab = 0, pic = 0;
  std::uint32_t key = 0;
};

double secondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

int run(const std::string& mode, const std::string& album, int workers) {
  web::AlbumSession session;
  std::string path, why;
  if (!app::libraryPath(album, 79, path, why) || session.open(path) != ALBUM_OK) {
    std::fprintf(stderr, "cannot open %s: %s\n", album.c_str(), why.c_str());
    return 1;
  }
  web::ServeOptions options;
  options.thumbnailWorkers = workers;
  options.token = "6e6f742d612d7365637265742d62656e";  // the benchmark's own
  web::WebServer server(session, options);
  if (!server.bind(why)) {
    std::fprintf(stderr, "cannot serve: %s\n", why.c_str());
    return 1;
  }
  std::thread serving([&] { server.run(); });
  int port = server.port();
  std::string token = options.token;
  test_http::Client first("127.0.0.1", port);
  auto state = first.Get("/api/state?token=" + token);
  if (!state || state->status != 200) {
    std::fprintf(stderr, "no state\n");
    server.stop();
    serving.join();
    return 1;
  }
  Json s = Json::parse(state->body);
  int tab = s["tabs"].at(0).value("id", 0);
  std::vector<Picture> pictures;
  for (int from = 0;; from += 500) {
    auto page = first.Get("/api/tab?tab=" + std::to_string(tab) + "&from=" + std::to_string(from) +
                          "&count=500&token=" + token);
    if (!page || page->status != 200) break;
    Json p = Json::parse(page->body);
    for (const Json& pic : p["pictures"])
      pictures.push_back({tab, pic.value("i", 0), pic.value("key", 0u)});
    if (from + 500 >= p.value("count", 0)) break;
  }

  std::atomic<bool> workDone{false};
  std::vector<double> answers;
  std::thread editing;
  if (mode == "edits" || mode == "print") {
    editing = std::thread([&] {
      test_http::Client client("127.0.0.1", port);
      test_http::Headers headers = {{"X-Album-Token", token},
                                  {"Origin", "http://127.0.0.1:" + std::to_string(port)}};
      for (int n = 0; !workDone; ++n) {
        Json body = {{"tab", pictures[0].tab}, {"pic", pictures[0].pic},
                     {"key", pictures[0].key}, {"text", "caption " + std::to_string(n)}};
        auto t = Clock::now();
        auto r = client.Post("/api/caption", headers, body.dump(), "application/json");
        double ms = secondsSince(t) * 1000;
        if (r && r->status == 200) answers.push_back(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  std::atomic<std::size_t> next{0};
  std::atomic<int> made{0}, failed{0};
  int clients = mode == "print" ? 0 : 2 * std::max(workers, 1);
  auto t0 = Clock::now();
  if (mode == "print") {
    test_http::Headers headers = {{"X-Album-Token", token},
                                  {"Origin", "http://127.0.0.1:" + std::to_string(port)}};
    auto started = first.Post("/api/print", headers, "{}", "application/json");
    int job = started && started->status == 200 ? Json::parse(started->body)["job"].value("id", 0) : 0;
    std::string state = job != 0 ? "running" : "failed";
    while (state == "running") {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      auto r = first.Get("/api/job?id=" + std::to_string(job) + "&token=" + token);
      if (r && r->status == 200) state = Json::parse(r->body).value("state", "failed");
    }
    (state == "done" ? made : failed) += static_cast<int>(pictures.size());
  }
  std::vector<std::thread> asking;
  for (int c = 0; c < clients; ++c)
    asking.emplace_back([&] {
      test_http::Client client("127.0.0.1", port);
      client.set_read_timeout(300, 0);
      for (std::size_t i; (i = next++) < pictures.size();) {
        const Picture& p = pictures[i];
        auto r = client.Get("/api/picture?tab=" + std::to_string(p.tab) + "&pic=" +
                            std::to_string(p.pic) + "&key=" + std::to_string(p.key) +
                            "&prio=" + std::to_string(i % 120) + "&token=" + token);
        (r && r->status == 200 ? made : failed)++;
      }
    });
  for (auto& t : asking) t.join();
  double seconds = secondsSince(t0);
  workDone = true;
  if (editing.joinable()) editing.join();
  server.stop();
  serving.join();

  Json out = {{"workers", workers}, {"pictures", made.load()}, {"failed", failed.load()},
              {"seconds", seconds}, {"perSecond", made / seconds}};
  if (!answers.empty()) {
    std::sort(answers.begin(), answers.end());
    auto at = [&](double q) {
      return answers[std::min(answers.size() - 1, static_cast<std::size_t>(q * answers.size()))];
    };
    out["edits"] = answers.size();
    out["editMedianMs"] = at(0.5);
    out["editP99Ms"] = at(0.99);
    out["editWorstMs"] = answers.back();
  }
  std::printf("%s\n", out.dump().c_str());
  return failed == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "thumbs") != 0 && std::strcmp(argv[1], "edits") != 0 &&
                    std::strcmp(argv[1], "print") != 0)) {
    std::fprintf(stderr, "usage: core_scaling thumbs|edits|print ALBUM WORKERS\n");
    return 64;
  }
  return run(argv[1], argv[2], std::atoi(argv[3]));
}
