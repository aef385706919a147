// `album serve` as a program. Killed while it saves: every edit is saved at once through the
// safe save, so the album file holds either the album before the edit or after it, never a
// damaged one. Stopped after a save that failed: it says so. Held by a thousand connections
// of another user: it still saves. Opening the browser: the token is on no command line.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"
#include "testkit/http_client.h"
#include "web/session.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::runAlbum;

struct Served {
  pid_t pid = -1;
  int port = 0;
  std::string token;
  int output = -1;  // the rest of what it prints, when asked for
};

// Starts the album program's server on the album and reads the address it prints; more
// arguments after the album's, and an environment of its own when one is given.
Served serve(const std::string& album, bool keepOutput = false, std::vector<std::string> more = {},
             char** environment = environ) {
  Served s;
  int out[2];
  if (pipe(out) != 0) return s;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  if (keepOutput) posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string program = ALBUM_PROGRAM;
  std::vector<char*> argv{program.data(), const_cast<char*>("serve"), const_cast<char*>(album.c_str())};
  for (std::string& m : more) argv.push_back(m.data());
  argv.push_back(nullptr);
  if (posix_spawn(&s.pid, program.c_str(), &actions, nullptr, argv.data(), environment) != 0) s.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string line;
  char c;
  while (line.size() < 1000 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
  if (keepOutput) s.output = out[0];
  else close(out[0]);
  std::smatch m;
  if (std::regex_search(line, m, std::regex(R"(127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+))"))) {
    s.port = std::stoi(m[1]);
    s.token = m[2];
  }
  return s;
}

TEST(ServeKilledDuringASave, LeavesTheAlbumOldOrNew) {
  char pattern[] = "/tmp/albkillXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  fs::path dir = pattern;
  fs::copy(fs::path(ALBUM_SOURCE_DIR) / "samples/pictures/summer", dir / "pictures",
           fs::copy_options::recursive);
  std::string album = (dir / "trip.alb").string();
  ASSERT_EQ(runAlbum({"new", album}).code, 0);
  ASSERT_EQ(runAlbum({"import", album, (dir / "pictures").string()}).code, 0);

  std::mt19937 random(20261224);
  std::set<std::string> written{""};
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Served s = serve(album);
    ASSERT_GT(s.port, 0) << "no address printed";
    test_http::Client client("127.0.0.1", s.port);
    client.set_read_timeout(5, 0);
    test_http::Headers headers{{"X-Album-Token", s.token},
                             {"Origin", "http://127.0.0.1:" + std::to_string(s.port)}};
    // Captions written one after the other until the server is killed.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
      for (int i = 0; !stop && i < 10000; ++i) {
        std::string text = std::string("r").append(std::to_string(round)).append("-").append(
            std::to_string(i));
        // Noted before it is sent: a killed save may or may not have kept it.
        written.insert(text);
        web::Json body{{"tab", 0}, {"pic", 0}, {"key", 0}, {"text", text}};
        test_http::Result state = client.Get("/api/tab?tab=0&from=0&count=1", headers);
        if (!state || state->status != 200) break;
        body["key"] = web::Json::parse(state->body)["pictures"][0]["key"];
        if (!client.Post("/api/caption", headers, body.dump(), "application/json")) break;
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + random() % 400));
    kill(s.pid, SIGKILL);
    int status = 0;
    waitpid(s.pid, &status, 0);
    stop = true;
    writer.join();

    testing_support::ProgramRun shown = runAlbum({"show", "--json", album});
    ASSERT_EQ(shown.code, 0) << shown.err;
    web::Json json = web::Json::parse(shown.out);
    ASSERT_EQ(json["tabs"].size(), 3u);
    std::string caption = json["tabs"][0]["pictures"][0]["caption"];
    EXPECT_EQ(written.count(caption), 1u) << "a caption never written: " << caption;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// Stopped after a change it could not save, it says so and exits with "not saved" instead
// of saying that every change was saved.
TEST(ServeStopped, AfterAFailedSaveSaysSo) {
  char pattern[] = "/tmp/albstopXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  fs::path dir = pattern;
  std::string album = (dir / "trip.alb").string();
  ASSERT_EQ(runAlbum({"new", album}).code, 0);
  // The safe save writes its temporary file beside the album: a folder of that name fails it.
  fs::create_directory(dir / "QKVER10.TMP");
  Served s = serve(album, true);
  ASSERT_GT(s.port, 0) << "no address printed";
  test_http::Client client("127.0.0.1", s.port);
  client.set_read_timeout(5, 0);
  test_http::Headers headers{{"X-Album-Token", s.token},
                           {"Origin", "http://127.0.0.1:" + std::to_string(s.port)}};
  test_http::Result r = client.Post("/api/tabs/new", headers, R"({"name": "Later"})", "application/json");
  ASSERT_TRUE(r);
  EXPECT_EQ(web::Json::parse(r->body)["saved"], false) << r->body;
  kill(s.pid, SIGINT);
  std::string said;
  char buffer[512];
  pollfd ready{s.output, POLLIN, 0};
  for (long got; said.size() < 10000 && poll(&ready, 1, 10000) == 1 &&
                 (got = read(s.output, buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(got));
  close(s.output);
  int status = 0;
  waitpid(s.pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
  EXPECT_NE(said.find("the last change was not saved"), std::string::npos) << said;
  EXPECT_EQ(said.find("Every change was saved"), std::string::npos) << said;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace

namespace {

// A connection to 127.0.0.1:port that is not waited for (-1 when no socket could be made).
int connectWithoutWaiting(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  (void)::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  return fd;
}

void stopServer(Served& s) {
  kill(s.pid, SIGINT);
  int status = 0;
  waitpid(s.pid, &status, 0);
}

}  // namespace

// Another user of the machine opens a thousand connections and sends nothing, or a part of a
// request: the page is still answered, and the save still has the descriptors it needs (it
// failed with "Too many open files" when every connection was taken and kept).
TEST(ServeHeldByAThousandConnections, StillAnswersAndSaves) {
  char pattern[] = "/tmp/albheldXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  fs::path dir = pattern;
  std::string album = (dir / "trip.alb").string();
  ASSERT_EQ(runAlbum({"new", album}).code, 0);
  Served s = serve(album);
  ASSERT_GT(s.port, 0) << "no address printed";
  // The connections are this test's descriptors: its own limit is raised for them.
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  rlimit raised = limit;
  raised.rlim_cur = std::min<rlim_t>(limit.rlim_max, 4096);
  if (raised.rlim_cur < 1200 || setrlimit(RLIMIT_NOFILE, &raised) != 0) {
    stopServer(s);
    GTEST_SKIP() << "this process may not open a thousand connections";
  }
  std::vector<int> held;
  for (int i = 0; i < 1000; ++i) held.push_back(connectWithoutWaiting(s.port));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (std::size_t i = 0; i < held.size(); i += 7) (void)::send(held[i], "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL);

  test_http::Client client("127.0.0.1", s.port);
  client.set_read_timeout(20, 0);
  test_http::Headers headers{{"X-Album-Token", s.token},
                             {"Origin", "http://127.0.0.1:" + std::to_string(s.port)}};
  test_http::Result r = client.Post("/api/tabs/new", headers, R"({"name": "Later"})", "application/json");
  ASSERT_TRUE(r) << "no answer";
  EXPECT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(web::Json::parse(r->body)["saved"], true) << r->body;
  for (int fd : held)
    if (fd >= 0) ::close(fd);
  stopServer(s);
  setrlimit(RLIMIT_NOFILE, &limit);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// --open hands the browser a file of the user's alone that leads to the address: the token
// is on no command line (another user reads those in /proc), and the file is gone at the end.
TEST(ServeOpen, PutsTheTokenOnNoCommandLine) {
  char pattern[] = "/tmp/albopenXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  fs::path dir = pattern;
  std::string album = (dir / "trip.alb").string();
  ASSERT_EQ(runAlbum({"new", album}).code, 0);
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "run");
  fs::permissions(dir / "run", fs::perms::owner_all, fs::perm_options::replace);
  // The browser's opener, as a script that notes what it was given.
  const fs::path opened = dir / "opened.txt";
  {
    std::ofstream script(dir / "bin/xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << (dir / "opened.part").string() << "\nmv "
           << (dir / "opened.part").string() << " " << opened.string() << "\n";
  }
  fs::permissions(dir / "bin/xdg-open", fs::perms::owner_all);
  std::vector<std::string> variables;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string v = *e;
    if (v.rfind("PATH=", 0) == 0 || v.rfind("XDG_RUNTIME_DIR=", 0) == 0) continue;
    variables.push_back(v);
  }
  const char* path = std::getenv("PATH");
  variables.push_back("PATH=" + (dir / "bin").string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
  variables.push_back("XDG_RUNTIME_DIR=" + (dir / "run").string());
  std::vector<char*> environment;
  for (std::string& v : variables) environment.push_back(v.data());
  environment.push_back(nullptr);

  Served s = serve(album, false, {"--open"}, environment.data());
  ASSERT_GT(s.port, 0) << "no address printed";
  for (int i = 0; i < 500 && !fs::exists(opened); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(opened);
  std::string given((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(given.find(s.token), std::string::npos) << given;
  fs::path page = given.substr(0, given.find('\n'));
  EXPECT_EQ(page.parent_path(), dir / "run") << given;
  ASSERT_TRUE(fs::exists(page)) << given;
  EXPECT_EQ(fs::status(page).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  std::ifstream pageIn(page);
  std::string html((std::istreambuf_iterator<char>(pageIn)), std::istreambuf_iterator<char>());
  EXPECT_NE(html.find("http://127.0.0.1:" + std::to_string(s.port) + "/?token=" + s.token), std::string::npos)
      << html;
  stopServer(s);
  EXPECT_FALSE(fs::exists(page));
  std::error_code ec;
  fs::remove_all(dir, ec);
}
