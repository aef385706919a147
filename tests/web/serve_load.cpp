// serve_load ALBUM_PROGRAM CLIENTS SECONDS: a bounded load on `album serve`'s server. An album
// of CLIENTS pictures is served; each client writes its own picture's caption again and again
// (each change saved at once), reads the album's state now and then, and one page listens on
// its push channel. At the end the album file is read back by the program: every caption the
// server acknowledged as saved must be there. Prints the figures as JSON; exits 1 when an
// acknowledged change was lost or a change was refused.
//
// Before the load, 24 connections at once each try to send 16 MB of header lines of 4 bytes
// (no token): the figures tell how much of it the server took and how its resident memory
// grew.

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/text.h"
#include "testkit/http_client.h"
#include "testkit/pictures.h"
#include "vellumoire/status.h"
#include "web/server.h"
#include "web/session.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// What a program run printed, and its exit status.
int runProgram(const std::vector<std::string>& args, std::string& out) {
  int pipes[2];
  if (pipe(pipes) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipes[1], STDOUT_FILENO);
    close(pipes[0]);
    close(pipes[1]);
    std::vector<char*> argv;
    // execv takes pointers to non-const char but leaves the strings alone, so the cast is
    // harmless; args outlives the call.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv failed: _exit leaves without running the parent's exit handlers or
    // flushing its copied stream buffers, and the caller sees 127, which is not 0.
    _exit(127);
  }
  // The parent's own writing end has to go, or the read below would never see the end of the
  // output.
  close(pipes[1]);
  char buffer[65536];
  // Read to the end before waiting: a child that filled the pipe would block on its write, and a
  // parent already in waitpid would wait for it forever. The text is added to whatever out holds.
  for (long n; (n = read(pipes[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  close(pipes[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The process's resident memory now, in MB (VmRSS).
double residentMb() {
  // The server runs as a thread of this program, so the figure covers the server and its clients
  // together. The kernel gives kB: a line with 20480 kB returns 20.0. Without such a line the
  // result is 0.
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// One header flood: what was sent before the server closed the connection, and whether it
// answered 431 first.
std::pair<std::size_t, bool> flood(int port) {
  boost::asio::io_context ioc;
  boost::asio::ip::tcp::socket socket(ioc);
  boost::beast::error_code ec;
  socket.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)},
                 ec);
  if (ec) return {0, false};
  std::string lines = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
  std::string chunk;
  while (chunk.size() < (64u << 10)) chunk += "a:\r\n";
  std::size_t sent = boost::asio::write(socket, boost::asio::buffer(lines), ec);
  // No empty line is ever sent, so the request's header never ends. write returns what went out
  // even when it fails, so a chunk cut short is counted too. If nothing fails, the total passes 16
  // MB by the length of the opening lines.
  while (!ec && sent < (16u << 20))
    sent += boost::asio::write(socket, boost::asio::buffer(chunk), ec);
  char answer[64] = {};
  // This overwrites the error of a failed write, so the answer is still read: the server may have
  // sent it before it closed the connection.
  socket.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ec);
  std::size_t got = socket.read_some(boost::asio::buffer(answer, sizeof answer - 1), ec);
  return {sent, got > 0 && std::string(answer, got).find(" 431 ") != std::string::npos};
}

double millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Shared by the client threads, which hold the mutex for each change to it; main reads it without
// the mutex once they are joined.
struct Figures {
  std::mutex mutex;
  std::vector<double> changes, reads;
  int refused = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: serve_load ALBUM_PROGRAM CLIENTS SECONDS\n";
    return 64;
  }
  const std::string program = argv[1];
  // atoi gives 0 for text that is no number, so such an argument counts as 1.
  const int clients = std::max(1, std::atoi(argv[2]));
  const int seconds = std::max(1, std::atoi(argv[3]));
  char pattern[] = "/tmp/albloadXXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path dir = pattern;
  fs::create_directories(dir / "pictures");
  for (int i = 0; i < clients; ++i) {
    // Each value wraps at 256, which gives neighbouring pictures different colours: picture 7 gets
    // 259 - 256 = 3, then 77 and 7.
    std::vector<pictures::Rgb> p(
        16 * 16, pictures::Rgb{static_cast<unsigned char>(i * 37),
                               static_cast<unsigned char>(i * 11), static_cast<unsigned char>(i)});
    std::vector<unsigned char> bytes = pictures::jpegOf(p, 16, 16, pictures::JpegOptions{});
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
    std::ofstream(dir / "pictures" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  const std::string album = (dir / "load.alb").string();
  std::string said;
  if (runProgram({program, "new", album}, said) != 0 ||
      runProgram({program, "import", album, (dir / "pictures").string()}, said) != 0) {
    std::cerr << "serve_load: the album could not be made\n";
    return 1;
  }

  std::string path, why;
  // Held by pointers so that both can be let go before the album is read back; the server refers
  // to the session and must go first.
  auto session = std::make_unique<web::AlbumSession>();
  if (!app::libraryPath(album, 79, path, why) || session->open(path) != ALBUM_OK) return 1;
  auto server = std::make_unique<web::WebServer>(*session, web::ServeOptions{});
  if (!server->bind(why)) return 1;
  // run keeps its thread until stop is called, so it gets one of its own. The port and token are
  // asked for after bind has succeeded.
  std::thread serving([&] { server->run(); });
  const int port = server->port();
  const std::string token = server->token();
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  const test_http::Headers headers{{"X-Album-Token", token}, {"Origin", origin}};
  const int tab = session->state()["tabs"][0]["id"];

  const double residentBefore = residentMb();
  std::vector<std::thread> floods;
  std::atomic<std::size_t> floodSent{0};
  std::atomic<int> floodRefused{0};
  for (int i = 0; i < 24; ++i)
    floods.emplace_back([&] {
      auto [sent, refused] = flood(port);
      floodSent += sent;
      if (refused) ++floodRefused;
    });
  // All floods are over before the second memory figure is taken and before the timed load begins.
  for (std::thread& f : floods) f.join();
  const double residentAfterFlood = residentMb();

  // One page listening: every change is pushed to it.
  std::atomic<int> pushes{0};
  namespace websocket = boost::beast::websocket;
  boost::asio::io_context ioc;
  websocket::stream<boost::asio::ip::tcp::socket> page(ioc);
  page.next_layer().connect(
      {boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
  // Set before the handshake, since the decorator adds these headers to the upgrade request
  // itself.
  page.set_option(websocket::stream_base::decorator([&](websocket::request_type& req) {
    req.set(boost::beast::http::field::origin, origin);
    req.set("X-Album-Token", token);
  }));
  page.handshake("127.0.0.1:" + std::to_string(port), "/api/push");
  std::thread listening([&] {
    boost::beast::flat_buffer in;
    boost::beast::error_code ec;
    while (!ec) {
      page.read(in, ec);
      // A read appends to the buffer, so it is emptied after each message.
      in.clear();
      if (!ec) ++pushes;
    }
  });

  Figures figures;
  // One place per client, sized before the threads start: worker i writes only place i, and an
  // empty text means that nothing was acknowledged.
  std::vector<std::string> acknowledged(static_cast<std::size_t>(clients));
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  std::vector<std::thread> workers;
  for (int i = 0; i < clients; ++i)
    workers.emplace_back([&, i] {
      test_http::Client client("127.0.0.1", port);
      client.set_read_timeout(60, 0);
      const std::string place =
          "/api/tab?tab=" + std::to_string(tab) + "&from=" + std::to_string(i) + "&count=1";
      test_http::Result first = client.Get(place, headers);
      if (!first || first->status != 200) {
        std::lock_guard<std::mutex> hold(figures.mutex);
        ++figures.refused;
        return;
      }
      // Read once and sent with each of this client's changes.
      const web::Json key = web::Json::parse(first->body)["pictures"][0]["key"];
      // The time is checked before a change is sent, so the last one may finish after the end.
      for (int n = 0; Clock::now() < end; ++n) {
        const std::string text = "client " + std::to_string(i) + " change " + std::to_string(n);
        web::Json body{{"tab", tab}, {"pic", i}, {"key", key}, {"text", text}};
        Clock::time_point sent = Clock::now();
        test_http::Result r = client.Post("/api/caption", headers, body.dump(), "application/json");
        double took = millis(Clock::now() - sent);
        // The body is parsed only for a 200 answer; one without "saved" counts as not saved.
        bool saved = r && r->status == 200 && web::Json::parse(r->body).value("saved", false);
        // Taken after the time is measured, so waiting for the other clients is not counted as the
        // server's.
        std::lock_guard<std::mutex> hold(figures.mutex);
        figures.changes.push_back(took);
        if (saved)
          acknowledged[static_cast<std::size_t>(i)] = text;
        else
          ++figures.refused;
        // True for n = 4, 9, 14 and so on. The mutex is released during the request so that the
        // others can go on recording, and taken again because hold releases it at the end of the
        // round.
        if (n % 5 == 4) {
          figures.mutex.unlock();
          Clock::time_point asked = Clock::now();
          test_http::Result s = client.Get("/api/state", headers);
          double read = millis(Clock::now() - asked);
          figures.mutex.lock();
          figures.reads.push_back(read);
          if (!s || s->status != 200) ++figures.refused;
        }
      }
    });
  for (std::thread& w : workers) w.join();
  // The listening thread ends only when a read fails, so it is joined after the server has
  // stopped.
  server->stop();
  serving.join();
  listening.join();
  // The album is let go, then read back by the program as another program would.
  server.reset();
  session.reset();
  std::string shown;
  int lost = 0;
  if (runProgram({program, "show", "--json", album}, shown) != 0) {
    // An album that cannot be shown counts as lost for every client.
    lost = clients;
  } else {
    web::Json json = web::Json::parse(shown);
    const web::Json& pics = json["tabs"][0]["pictures"];
    for (int i = 0; i < clients; ++i) {
      const std::string& want = acknowledged[static_cast<std::size_t>(i)];
      if (want.empty()) continue;
      // Only the last acknowledged caption is compared, as each change replaces the one before; a
      // picture absent from the list is a loss too.
      if (static_cast<std::size_t>(i) >= pics.size() ||
          pics[static_cast<std::size_t>(i)]["caption"] != want)
        ++lost;
    }
  }
  // The value at share q of the sorted times, 0 when there are none. Of 10 values, 0.5 takes index
  // 5, the sixth smallest; 1.0 would give index 10 and is held to 9, the largest. v is a copy, so
  // sorting leaves the figures in their order.
  auto at = [](std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
  };
  web::Json report{{"clients", clients},
                   {"seconds", seconds},
                   {"changes", figures.changes.size()},
                   {"changesPerSecond", static_cast<double>(figures.changes.size()) / seconds},
                   {"changeMedianMs", at(figures.changes, 0.5)},
                   {"change99Ms", at(figures.changes, 0.99)},
                   {"slowestChangeMs", at(figures.changes, 1.0)},
                   {"reads", figures.reads.size()},
                   {"slowestReadMs", at(figures.reads, 1.0)},
                   {"pushesToTheListeningPage", pushes.load()},
                   {"refused", figures.refused},
                   {"floodsAnswered431", floodRefused.load()},
                   {"floodMbSentBeforeClosed", static_cast<double>(floodSent.load()) / (1 << 20)},
                   {"residentGrowthUnderFloodMb", residentAfterFlood - residentBefore},
                   {"acknowledgedChangesLost", lost}};
  std::cout << report.dump(2) << std::endl;
  std::error_code ec;
  fs::remove_all(dir, ec);
  // A refused read of the state, or a client that got no first answer, also counts in refused and
  // makes the run fail.
  return lost == 0 && figures.refused == 0 ? 0 : 1;
}
