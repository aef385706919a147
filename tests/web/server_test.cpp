// The server of `album serve` under requests a page of this server would never send: without
// the token, from another site, with a Host that is not the loopback address, with bodies
// that are too large or not JSON, with places that do not exist and paths that lead out of
// the folder chooser's roots. Each is refused with its status, and the server goes on.

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fail_each.h"
#include "tests/support/fault_env.h"
#include "tests/support/run_program.h"
#include "tests/printer/pdf_test_util.h"
#include "testkit/http_client.h"
#include "vellumoire/status.h"
#include "web/server.h"
#include "web/session.h"
#include "app/text.h"

namespace {

namespace fs = std::filesystem;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using testing_support::runAlbum;

// The state a job reached once it no longer runs (its view), waited for up to 30 s.
web::Json finishedJob(test_http::Client& client, const test_http::Headers& token, int id) {
  web::Json view;
  for (int wait = 0; wait < 600; ++wait) {
    test_http::Result j = client.Get("/api/job?id=" + std::to_string(id), token);
    if (j) view = web::Json::parse(j->body);
    if (view.contains("state") && view["state"] != "running") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return view;
}

// An album of two tabs from the sample pictures, served on a free port.
class ServedAlbum : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/albsrvXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    fs::copy(fs::path(ALBUM_SOURCE_DIR) / "samples/pictures/summer", dir / "pictures",
             fs::copy_options::recursive);
    fs::create_directories(dir / "outside");
    fs::create_directories(dir / albumIn);
    album = (dir / albumIn / "trip.alb").string();
    ASSERT_EQ(runAlbum({"new", album}).code, 0);
    ASSERT_EQ(runAlbum({"import", album, (dir / "pictures").string()}).code, 0);
    std::string path, why;
    ASSERT_TRUE(app::libraryPath(album, 79, path, why)) << why;
    ASSERT_EQ(session.open(path), ALBUM_OK);
    web::ServeOptions options;
    options.roots = {(dir / "pictures").string()};
    options.limits = limits;
    options.onMeterStep = onMeterStep;
    options.printParent = (dir / "temporary").string();
    fs::create_directories(dir / "temporary");
    server = std::make_unique<web::WebServer>(session, options);
    ASSERT_TRUE(server->bind(why)) << why;
    thread = std::thread([this] { server->run(); });
    host = "127.0.0.1:" + std::to_string(server->port());
    origin = "http://" + host;
    client = std::make_unique<test_http::Client>("127.0.0.1", server->port());
    client->set_read_timeout(10, 0);
    // The server may take a moment to listen after the bind.
    for (int i = 0; i < 100 && !client->Get("/api/state", token()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  void TearDown() override {
    if (server) server->stop();
    if (thread.joinable()) thread.join();
    server.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  test_http::Headers token() const { return {{"X-Album-Token", server->token()}}; }
  // The identity of the tab of that name in the state a page is given ("" when none).
  std::string tabNamed(const std::string& name) {
    const web::Json seen = web::Json::parse(client->Get("/api/state", token())->body);
    for (const auto& t : seen["tabs"])
      if (t["name"] == name) return std::to_string(t["id"].get<int>());
    return "";
  }
  test_http::Headers change() const {
    return {{"X-Album-Token", server->token()}, {"Origin", origin}};
  }

  // What a fixture of its own changes before the server is made.
  std::string albumIn;  // the album's folder below dir ("": dir itself)
  web::ServeLimits limits;
  std::function<void()> onMeterStep;

  fs::path dir;
  std::string album, host, origin;
  web::AlbumSession session;
  std::unique_ptr<web::WebServer> server;
  std::unique_ptr<test_http::Client> client;
  std::thread thread;
};

// One request of the table and the status it must get. An empty host, origin or body means that
// the row puts nothing of its own there.
struct Hostile {
  const char* what;
  const char* method;
  std::string path;
  // Which of the page's own headers the request keeps, and what it puts instead.
  bool withToken, withOrigin;
  std::string host, origin, body;
  int status;
};

TEST_F(ServedAlbum, RefusesWhatNoPageOfItsOwnWouldSend) {
  const std::string t = server->token();
  std::string big(2u << 20, 'x');
  const Hostile table[] = {
      {"no token", "GET", "/api/state", false, false, "", "", "", 403},
      {"no token for the page itself", "GET", "/", false, false, "", "", "", 403},
      {"no token for a picture", "GET", "/api/picture?tab=0&pic=0&key=0", false, false, "", "", "", 403},
      {"a wrong token", "GET", "/api/state?token=" + std::string(64, '0'), false, false, "", "", "", 403},
      {"a token cut short", "GET", "/api/state?token=" + t.substr(0, 10), false, false, "", "", "", 403},
      {"another site's name for 127.0.0.1", "GET", "/api/state", true, false, "evil.example:" + std::to_string(server->port()), "", "", 403},
      {"the right name on another port", "GET", "/api/state", true, false, "127.0.0.1:1", "", "", 403},
      {"a change without an origin", "POST", "/api/tabs/sort", true, false, "", "", "{}", 403},
      {"a change from another site", "POST", "/api/tabs/sort", true, false, "", "http://evil.example", "{}", 403},
      {"a change with the token only in the query", "POST", "/api/tabs/sort?token=" + t, false, true, "", "", "{}", 403},
      {"a change by GET", "GET", "/api/tabs/sort", true, false, "", "", "", 404},
      {"a body that is no JSON", "POST", "/api/tabs/new", true, true, "", "", "{name: 1", 400},
      {"a body that is JSON but no object", "POST", "/api/tabs/new", true, true, "", "", "[1, 2]", 400},
      {"a field of the wrong kind", "POST", "/api/tabs/new", true, true, "", "", R"({"name": 5})", 400},
      {"a body too large", "POST", "/api/tabs/new", true, true, "", "", big, 413},
      {"a tab that is not there", "POST", "/api/tabs/remove", true, true, "", "", R"({"tab": 99})", 404},
      {"a negative tab", "POST", "/api/tabs/rename", true, true, "", "", R"({"tab": -1, "name": "x"})", 400},
      {"a number beyond any tab", "POST", "/api/tabs/remove", true, true, "", "", R"({"tab": 1e300})", 400},
      {"a picture whose key is wrong", "POST", "/api/caption", true, true, "", "", R"({"tab": 0, "pic": 0, "key": 1, "text": "x"})", 404},
      {"a picture by its path", "GET", "/api/picture?path=/etc/passwd", true, false, "", "", "", 400},
      {"a page of a tab by a word", "GET", "/api/tab?tab=zero&from=0&count=5", true, false, "", "", "", 400},
      {"too many pictures at once", "GET", "/api/tab?tab=0&from=0&count=100000", true, false, "", "", "", 400},
      {"a page file by a path", "GET", "/../../etc/passwd", true, false, "", "", "", 404},
      {"a folder out of the roots by ..", "GET", "/api/folders?path=" + (dir / "pictures/../outside").string(), true, false, "", "", "", 403},
      {"a folder elsewhere", "GET", "/api/folders?path=/etc", true, false, "", "", "", 403},
      {"a relative folder", "GET", "/api/folders?path=pictures", true, false, "", "", "", 403},
      {"a picture to add from elsewhere", "POST", "/api/pictures/add", true, true, "", "", R"({"tab": 0, "paths": ["/etc/passwd"]})", 403},
      {"an album to merge from elsewhere", "POST", "/api/merge", true, true, "", "", R"({"path": "/etc/passwd"})", 403},
      {"a job that is not there", "POST", "/api/job/cancel", true, true, "", "", R"({"id": 7})", 404},
      {"another method", "PUT", "/api/state", true, false, "", "", "", 405},
  };
  for (const Hostile& h : table) {
    SCOPED_TRACE(h.what);
    test_http::Headers headers;
    if (h.withToken) headers.emplace("X-Album-Token", t);
    if (h.withOrigin) headers.emplace("Origin", origin);
    if (!h.origin.empty()) headers.emplace("Origin", h.origin);
    if (!h.host.empty()) headers.emplace("Host", h.host);
    test_http::Result r = std::string(h.method) == "POST"
                            ? client->Post(h.path.c_str(), headers, h.body, "application/json")
                        : std::string(h.method) == "PUT"
                            ? client->Put(h.path.c_str(), headers, h.body, "application/json")
                            : client->Get(h.path.c_str(), headers);
    ASSERT_TRUE(r) << "no answer";
    EXPECT_EQ(r->status, h.status) << r->body;
    if (r->status != 413) {
      EXPECT_NE(r->body.find("\"error\""), std::string::npos) << r->body;
    }
  }
  // Nothing of it changed the album, and the server still answers.
  test_http::Result state = client->Get("/api/state", token());
  ASSERT_TRUE(state);
  EXPECT_EQ(state->status, 200);
  EXPECT_EQ(web::Json::parse(state->body)["version"], 0);
}

// Requests of a page that saw a tab before another window removed it: each is refused with
// 409 and the state to draw, and nothing else changes.
TEST_F(ServedAlbum, RefusesAStaleTabWithTheStateToDraw) {
  const std::string gone = tabNamed("Beach"), kept = tabNamed("Travel");
  ASSERT_FALSE(gone.empty());
  ASSERT_FALSE(kept.empty());
  test_http::Result removed = client->Post("/api/tabs/remove", change(), R"({"tab": )" + gone + "}", "application/json");
  ASSERT_TRUE(removed);
  ASSERT_EQ(removed->status, 200) << removed->body;
  const web::Json now = web::Json::parse(client->Get("/api/state", token())->body);
  const std::string picture = (dir / "pictures/IMG_0001.JPG").string();
  const struct {
    const char* path;
    std::string body;
  } stale[] = {
      {"/api/tabs/remove", R"({"tab": )" + gone + "}"},
      {"/api/tabs/rename", R"({"tab": )" + gone + R"(, "name": "Sea"})"},
      {"/api/tabs/exchange", R"({"a": )" + kept + R"(, "b": )" + gone + "}"},
      {"/api/show", R"({"tab": )" + gone + "}"},
      {"/api/caption", R"({"tab": )" + gone + R"(, "pic": 0, "key": 0, "text": "x"})"},
      {"/api/current", R"({"tab": )" + gone + R"(, "pic": 0, "key": 0})"},
      {"/api/pictures/add", R"({"tab": )" + gone + R"(, "paths": [")" + picture + R"("]})"},
      {"/api/pictures/remove", R"({"tab": )" + gone + R"(, "pic": 0, "key": 0})"},
  };
  for (const auto& c : stale) {
    SCOPED_TRACE(c.path);
    test_http::Result r = client->Post(c.path, change(), c.body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 409) << r->body;
    web::Json body = web::Json::parse(r->body);
    EXPECT_TRUE(body.contains("error")) << r->body;
    EXPECT_EQ(body["state"]["tabs"], now["tabs"]) << r->body;
  }
  test_http::Result page = client->Get(("/api/tab?tab=" + gone + "&from=0&count=5").c_str(), token());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 409) << page->body;
  EXPECT_EQ(web::Json::parse(client->Get("/api/state", token())->body)["version"], now["version"]);
}

TEST_F(ServedAlbum, ListsOnlyInsideItsRoots) {
  // A link inside the roots that leads out is followed, and refused.
  fs::create_symlink(dir / "outside", dir / "pictures/way-out");
  fs::create_symlink(dir / "pictures/Beach", dir / "pictures/beach-again");
  struct Case {
    std::string path;
    int status;
  } cases[] = {
      {(dir / "pictures").string(), 200},
      {(dir / "pictures/Beach").string(), 200},
      {(dir / "pictures/beach-again").string(), 200},
      {(dir / "pictures/way-out").string(), 403},
      {(dir / "pictures/Beach/../../outside").string(), 403},
      {(dir / "pictures/no-such-folder").string(), 403},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    test_http::Result r = client->Get(("/api/folders?path=" + c.path).c_str(), token());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status) << r->body;
  }
  test_http::Result root = client->Get(("/api/folders?path=" + (dir / "pictures").string()).c_str(), token());
  web::Json listing = web::Json::parse(root->body);
  EXPECT_EQ(listing["up"], nullptr);  // no way up out of a root
  EXPECT_EQ(listing["pictures"].size(), 1u);
}

TEST_F(ServedAlbum, ShowsAndAddsPicturesOfEveryFormatButNoLinkOut) {
  // What a file holds decides whether it is added; its ending lets it be shown. A PNG stands
  // for each format here.
  fs::path more = dir / "pictures/more", png = dir / "pictures/Beach/IMG_0103.PNG";
  fs::create_directories(more);
  for (const char* name : {"b.webp", "c.TIFF", "d.heic", "e.avif", "f"}) fs::copy_file(png, more / name);
  fs::copy_file(png, dir / "outside/away.png");
  fs::create_symlink(dir / "outside/away.png", more / "away.png");
  fs::create_symlink(dir / "outside", more / "way-out");
  std::ofstream(more / "notes.txt") << "not a picture";
  std::ofstream(more / "notes.jpg") << "not a picture either";

  test_http::Result r = client->Get(("/api/folders?path=" + more.string()).c_str(), token());
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  web::Json listing = web::Json::parse(r->body);
  std::vector<std::string> shown;
  for (const auto& p : listing["pictures"]) shown.push_back(fs::path(p.get<std::string>()).filename());
  EXPECT_EQ(shown, (std::vector<std::string>{"b.webp", "c.TIFF", "d.heic", "e.avif", "notes.jpg"}));
  EXPECT_TRUE(listing["folders"].empty()) << listing["folders"];

  web::Json add = {{"tab", 0}, {"folder", more.string()}};
  r = client->Post("/api/pictures/add", change(), add.dump(), "application/json");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  // The whole folder is told by content: the picture without an ending is added, the text
  // named as a picture is not offered.
  EXPECT_EQ(web::Json::parse(r->body)["added"], 5) << r->body;
  EXPECT_TRUE(web::Json::parse(r->body)["skipped"].empty()) << r->body;
}

// A folder is listed, and its pictures added, in the order a person reads a listing (numbers
// as numbers, letter case aside), as import takes them; before, by their bytes.
TEST_F(ServedAlbum, ListsAndAddsAFolderInNaturalOrder) {
  fs::path nat = dir / "pictures/nat", beach = dir / "pictures/Beach";
  fs::create_directories(nat / "Day 10");
  fs::create_directories(nat / "day 2");
  fs::copy_file(beach / "IMG_0101.JPG", nat / "IMG_10.jpg");
  fs::copy_file(beach / "IMG_0102.JPG", nat / "img_2.jpg");
  fs::copy_file(beach / "IMG_0103.PNG", nat / "IMG_1.png");
  test_http::Result r = client->Get(("/api/folders?path=" + nat.string()).c_str(), token());
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  web::Json listing = web::Json::parse(r->body);
  auto names = [](const web::Json& list) {
    std::vector<std::string> out;
    for (const auto& p : list) out.push_back(fs::path(p.get<std::string>()).filename());
    return out;
  };
  EXPECT_EQ(names(listing["pictures"]), (std::vector<std::string>{"IMG_1.png", "img_2.jpg", "IMG_10.jpg"}));
  EXPECT_EQ(names(listing["folders"]), (std::vector<std::string>{"day 2", "Day 10"}));
  r = client->Post("/api/tabs/new", change(), web::Json{{"name", "Nat"}}.dump(), "application/json");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  int tab = web::Json::parse(r->body).value("tab", -1);
  ASSERT_GE(tab, 0) << r->body;
  r = client->Post("/api/pictures/add", change(), web::Json{{"tab", tab}, {"folder", nat.string()}}.dump(),
                   "application/json");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  web::Json page = web::Json::parse(
      client->Get(("/api/tab?tab=" + std::to_string(tab) + "&from=0&count=10").c_str(), token())->body);
  std::vector<std::string> added;
  for (const auto& p : page["pictures"]) added.push_back(p["name"]);
  EXPECT_EQ(added, (std::vector<std::string>{"IMG_1.png", "img_2.jpg", "IMG_10.jpg"})) << page;
}

// Names the album's library would read otherwise than the host. The library takes a
// backslash for a separator: a file named "..\..\outside\secret.jpg" inside the roots led it to
// the picture outside them, by a chosen file, a whole folder and a merge alike. A name that is
// not UTF-8 took the whole listing down (500); a NUL cut a tab's name short.
TEST_F(ServedAlbum, RefusesNamesTheAlbumWouldReadOtherwise) {
  fs::path more = dir / "pictures/more", png = dir / "pictures/Beach/IMG_0103.PNG";
  fs::create_directories(more);
  fs::copy_file(png, dir / "outside/secret.jpg");
  fs::copy_file(png, more / "..\\..\\outside\\secret.jpg");
  fs::copy_file(png, more / "plain.png");
  fs::copy_file(png, more / "back\\slash.png");
  fs::copy_file(png, more / "caf\xE9.png");  // Latin-1, not UTF-8
  fs::copy_file(album, dir / "outside/other.alb");
  fs::copy_file(album, more / "..\\..\\outside\\other.alb");
  const web::Json seen = web::Json::parse(client->Get("/api/state", token())->body);
  const std::string tab = std::to_string(seen["tabs"][0]["id"].get<int>());
  const web::Json first = web::Json::parse(client->Get(("/api/tab?tab=" + tab + "&from=0&count=1").c_str(), token())->body);
  const std::string key = std::to_string(first["pictures"][0]["key"].get<long long>());
  const std::string sneaky = (more / "..\\..\\outside\\secret.jpg").string();
  struct Case {
    const char* what;
    const char* path;
    std::string body;
    int status;
    const char* words;  // in the answer
  } cases[] = {
      {"a chosen file", "/api/pictures/add", R"({"tab": )" + tab + R"(, "paths": [)" + web::Json(sneaky).dump() + "]}", 403, "backslash"},
      {"an album to merge", "/api/merge", R"({"path": )" + web::Json((more / "..\\..\\outside\\other.alb").string()).dump() + "}", 403, "backslash"},
      {"a whole folder", "/api/pictures/add", R"({"tab": )" + tab + R"(, "folder": )" + web::Json(more.string()).dump() + "}", 200, "\"added\":1"},
      {"a NUL in a path", "/api/pictures/add", R"({"tab": )" + tab + R"(, "paths": [")" + more.string() + R"(/plain.png\u0000.jpg"]})", 403, "NUL"},
      {"a NUL in a tab's name", "/api/tabs/new", R"({"name": "Sea\u0000side"})", 400, "NUL"},
      {"a NUL in a caption", "/api/caption", R"({"tab": )" + tab + R"(, "pic": 0, "key": )" + key + R"(, "text": "a\u0000b"})", 400, "NUL"},
      {"a body that is not UTF-8", "/api/tabs/new", "{\"name\": \"caf\xE9\"}", 400, "error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_http::Result r = client->Post(c.path, change(), c.body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status) << r->body;
    EXPECT_NE(r->body.find(c.words), std::string::npos) << r->body;
  }
  // A whole folder's pictures whose names the album cannot hold are named with the reason,
  // not left out unsaid ("1 picture added" of a folder of three pictures).
  test_http::Result again = client->Post("/api/pictures/add", change(),
                                         R"({"tab": )" + tab + R"(, "folder": )" + web::Json(more.string()).dump() + "}",
                                         "application/json");
  ASSERT_TRUE(again);
  ASSERT_EQ(again->status, 200) << again->body;
  const std::string skipped = web::Json::parse(again->body)["skipped"].dump();
  EXPECT_NE(skipped.find("slash.png: its name holds a backslash, which an album's picture path cannot hold"), std::string::npos) << skipped;
  EXPECT_NE(skipped.find("caf\xEF\xBF\xBD.png: its name is not UTF-8 text"), std::string::npos) << skipped;
  std::string query;
  for (unsigned char ch : sneaky) {
    const char* hex = "0123456789ABCDEF";
    query += std::isalnum(ch) ? std::string(1, static_cast<char>(ch)) : std::string{'%', hex[ch >> 4], hex[ch & 15]};
  }
  test_http::Result typed = client->Get("/api/path?path=" + query, token());
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->status, 403) << typed->body;
  // The listing shows the name of another encoding with replacement characters and leaves
  // out the names the album would read otherwise.
  test_http::Result r = client->Get("/api/folders?path=" + more.string(), token());
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const web::Json listing = web::Json::parse(r->body);
  std::vector<std::string> shown;
  for (const auto& p : listing["pictures"]) shown.push_back(fs::path(p.get<std::string>()).filename());
  EXPECT_EQ(shown, (std::vector<std::string>{"caf\xEF\xBF\xBD.png", "plain.png"}));
  EXPECT_TRUE(listing["albums"].empty()) << r->body;
  // No picture of the album lies outside the roots.
  const web::Json state = web::Json::parse(client->Get("/api/state", token())->body);
  for (const auto& t : state["tabs"]) {
    std::string path = "/api/tab?tab=" + std::to_string(t["id"].get<int>()) + "&from=0&count=500";
    const web::Json page = web::Json::parse(client->Get(path.c_str(), token())->body);
    for (const auto& p : page["pictures"])
      EXPECT_EQ(p["path"].get<std::string>().find("/outside/"), std::string::npos) << p["path"];
  }
}

TEST_F(ServedAlbum, SaysWhatATypedPathIs) {
  fs::path png = dir / "pictures/Beach/IMG_0103.PNG";
  fs::copy_file(png, dir / "pictures/IMG_0200.HEIC");
  fs::copy_file(png, dir / "pictures/IMG_0201.webp");
  std::ofstream(dir / "pictures/notes.jpg") << "not a picture";
  fs::copy_file(album, dir / "pictures/other.alb");
  struct Case {
    fs::path path;
    int status;
    const char* kind;
  } cases[] = {
      {dir / "pictures/Beach", 200, "folder"},
      {dir / "pictures/Beach/../Beach", 200, "folder"},
      {dir / "pictures/IMG_0200.HEIC", 200, "picture"},
      {dir / "pictures/IMG_0201.webp", 200, "picture"},
      {dir / "pictures/notes.jpg", 200, "file"},
      {dir / "pictures/other.alb", 200, "album"},
      {dir / "outside", 403, nullptr},
      {dir / "pictures/no-such-file.jpg", 403, nullptr},
      {"pictures", 403, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    test_http::Result r = client->Get(("/api/path?path=" + c.path.string()).c_str(), token());
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, c.status) << r->body;
    if (c.kind == nullptr) continue;
    web::Json answer = web::Json::parse(r->body);
    EXPECT_EQ(answer["kind"], c.kind);
    EXPECT_EQ(answer["path"], fs::canonical(c.path).string());
  }
}

TEST_F(ServedAlbum, AChangeIsSavedAndAnotherProgramCannotSaveMeanwhile) {
  test_http::Result r = client->Post("/api/tabs/new", change(), R"({"name": "Later"})", "application/json");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(web::Json::parse(r->body)["saved"], true);
  // The album is held open as the application holds it: another program is refused.
  testing_support::ProgramRun other = runAlbum({"rename", album, "Beach", "Sea"});
  EXPECT_NE(other.code, 0);
  EXPECT_NE(other.err.find("another program has the album open"), std::string::npos) << other.err;
  server->stop();
  thread.join();
  server.reset();
}

// When a change is saved but the saved file cannot be opened again, the page is told that the
// change is saved and that the album is no longer held, and nothing more is written blind.
TEST_F(ServedAlbum, ASaveThatCannotHoldTheAlbumAfterwardsSaysSoAndWritesNoMore) {
  const std::string held = (dir / "held.alb").string();
  std::ifstream in(album, std::ios::binary);
  const std::string before{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string path, why;
  ASSERT_TRUE(app::libraryPath(held, 79, path, why)) << why;
  int notes = 0;
  testing_support::walkEachFailure(
      testing_support::Failing::fileCall(EIO, testing_support::CALL_OPEN),
      [&](testing_support::FailureRun& attempt) {
        std::ofstream(held, std::ios::binary | std::ios::trunc) << before;
        web::AlbumSession served;
        ASSERT_EQ(served.open(path), ALBUM_OK);
        web::Reply reply = [&] {
          auto failing = attempt.fail();
          return served.newTab("Later");
        }();
        if (reply.status != 200 || reply.body["saved"] != true) return;
        if (served.readOnlyReason().empty()) {
          EXPECT_EQ(reply.body["saveMessage"], "Saved");
          return;
        }
        ++notes;
        EXPECT_EQ(reply.body["state"]["readOnly"], served.readOnlyReason());
        EXPECT_EQ(served.newTab("Again").status, 409);
        testing_support::ProgramRun shown = runAlbum({"show", held});
        EXPECT_EQ(shown.code, 0) << shown.err;
        EXPECT_NE(shown.out.find("Later"), std::string::npos) << shown.out;
        EXPECT_EQ(shown.out.find("Again"), std::string::npos) << shown.out;
      });
  EXPECT_EQ(notes, 1) << "the open of the saved album is one of the save's opens";
}

// A save that fails says what the disk said, as the program does, and the album's file stays
// as it was: before, the page said "the album file could not be written" whatever the cause.
TEST_F(ServedAlbum, AFailedSaveSaysWhatTheDiskSaid) {
  const std::string copy = (dir / "copy.alb").string();
  std::ifstream in(album, std::ios::binary);
  const std::string before{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string path, why;
  ASSERT_TRUE(app::libraryPath(copy, 79, path, why)) << why;
  const struct Cause {
    int error;
    const char* words;
  } causes[] = {
      {ENOSPC, "Not saved: the disk is full; the album file is as it was"},
      {EACCES, "Not saved: no permission to list or write in the album's folder; the album file is as it was"},
      {EROFS, "Not saved: the file system is read-only; the album file is as it was"},
      {EIO, "Not saved: the disk reported an input/output error; the album file is as it was"},
  };
  for (const Cause& cause : causes) {
    SCOPED_TRACE(std::strerror(cause.error));
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << before;
    web::AlbumSession served;
    ASSERT_EQ(served.open(path), ALBUM_OK);
    testing_support::resetFaults();
    testing_support::failFileCallAt(1, cause.error, testing_support::CALL_WRITE);
    web::Reply reply = served.newTab("Later");
    testing_support::resetFaults();
    EXPECT_EQ(reply.body["saved"], false) << reply.body;
    EXPECT_EQ(reply.body["saveMessage"], cause.words) << reply.body;
    std::ifstream after(copy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), std::istreambuf_iterator<char>()), before);
  }
}

// A connection to the server's port (-1 when none could be made), answers waited for 5 s.
int connectTo(int port) {
  // A plain socket sends the bytes just as a test writes them, including requests that the HTTP
  // client would not produce.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval timeout{5, 0};
  // After 5 s without data recv returns -1, which statusOf turns into an empty string.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The status line of the answer to a request sent on fd.
std::string statusOf(int fd, const std::string& request) {
  (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  char answer[256];
  long got = ::recv(fd, answer, sizeof answer - 1, 0);
  // A closed connection (0) and an error or timeout (-1) both give "", which equals none of the
  // expected status lines, so the comparison fails and shows it.
  if (got <= 0) return "";
  std::string text(answer, static_cast<std::size_t>(got));
  // Without a line end find returns npos, and substr then gives the whole text. Only one recv is
  // made, so the line is taken from its first 255 bytes at most.
  return text.substr(0, text.find("\r\n"));
}

// A page's push channel: a WebSocket to /api/push with the page's origin and token.
struct PushClient {
  asio::io_context ioc;
  websocket::stream<tcp::socket> ws{ioc};
  beast::flat_buffer in;
  unsigned status = 0;

  // The handshake's status (101 when the channel is open).
  unsigned open(int port, const std::string& token, const std::string& origin) {
    beast::error_code ec;
    ws.next_layer().connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}, ec);
    if (ec) return 0;
    ws.set_option(websocket::stream_base::decorator([&](websocket::request_type& req) {
      if (!origin.empty()) req.set(http::field::origin, origin);
      if (!token.empty()) req.set("X-Album-Token", token);
    }));
    websocket::response_type answer;
    ws.handshake(answer, "127.0.0.1:" + std::to_string(port), "/api/push", ec);
    return answer.result_int();
  }
  // The next message's event and data ("" when none came).
  std::pair<std::string, web::Json> next() {
    in.clear();
    beast::error_code ec;
    ws.read(in, ec);
    if (ec) return {"", nullptr};
    web::Json m = web::Json::parse(beast::buffers_to_string(in.data()));
    return {m["event"].get<std::string>(), m["data"]};
  }
};

TEST_F(ServedAlbum, PagesListenOverWebSocketsWithoutTakingRequests) {
  // Seven pages (more than a browser's connections to one host), and as many as are allowed.
  web::ServeLimits limits;
  std::vector<std::unique_ptr<PushClient>> pages;
  std::size_t tabs = 0;
  for (int i = 0; i < limits.pages; ++i) {
    pages.push_back(std::make_unique<PushClient>());
    ASSERT_EQ(pages.back()->open(server->port(), server->token(), origin), 101u) << "page " << i;
    auto [event, data] = pages.back()->next();
    EXPECT_EQ(event, "state") << "each page is first sent the whole state";
    tabs = data["tabs"].size();
  }
  PushClient refused;
  EXPECT_EQ(refused.open(server->port(), server->token(), origin), 503u);
  // The pages open, a change is answered, and every page is told.
  test_http::Result r = client->Post("/api/tabs/new", change(), R"({"name": "Later"})", "application/json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  for (auto& page : pages) {
    auto [event, data] = page->next();
    EXPECT_EQ(event, "state");
    EXPECT_EQ(data["tabs"].size(), tabs + 1);
  }
  // A page that comes again is given the whole state, the change in it.
  pages.pop_back();
  // The closed channel is seen in a moment; until then the page is refused, and tries again.
  std::unique_ptr<PushClient> again;
  for (int i = 0; i < 250 && (!again || again->status != 101u); ++i) {
    if (again) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    again = std::make_unique<PushClient>();
    again->status = again->open(server->port(), server->token(), origin);
  }
  ASSERT_EQ(again->status, 101u);
  auto [event, data] = again->next();
  EXPECT_EQ(event, "state");
  EXPECT_EQ(data["tabs"].size(), tabs + 1);
}

TEST_F(ServedAlbum, OnlyItsOwnPageMayListen) {
  struct Case {
    const char* what;
    std::string token, origin;
  } cases[] = {
      {"no token", "", origin},
      {"a wrong token", std::string(64, '0'), origin},
      // Any page may open a WebSocket, and the browser sends the cookie of the site with it.
      {"another page on this machine", server->token(), "http://127.0.0.1:1"},
      {"no origin", server->token(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PushClient page;
    EXPECT_EQ(page.open(server->port(), c.token, c.origin), 403u);
  }
}

TEST_F(ServedAlbum, RefusesChunkedBodiesAndIgnoresRanges) {
  const std::string head = "Host: " + host + "\r\nX-Album-Token: " + server->token() +
                           "\r\nOrigin: " + origin + "\r\n";
  std::string ranges = "0-";
  for (int i = 0; i < 500; ++i) ranges += ",0-";
  struct Case {
    const char* what;
    std::string request;
    std::string status;
  } cases[] = {
      // Read whole, however long, before the mend: the body limit did not hold for it.
      {"a body in chunks", "POST /api/tabs/new HTTP/1.1\r\n" + head +
           "Transfer-Encoding: chunked\r\n\r\n11\r\n{\"name\": \"Chunk\"}\r\n0\r\n\r\n",
       "HTTP/1.1 411 Length Required"},
      {"a body in chunks with both framings", "POST /api/tabs/new HTTP/1.1\r\n" + head +
           "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
       "HTTP/1.1 400 Bad Request"},
      // A Range is ignored: a request of a few kilobytes made an answer of one copy of the
      // file for each part.
      {"a page file in many parts", "GET /main.js HTTP/1.1\r\n" + head + "Range: bytes=" + ranges + "\r\n\r\n",
       "HTTP/1.1 200 OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = connectTo(server->port());
    ASSERT_GE(fd, 0);
    EXPECT_EQ(statusOf(fd, c.request), c.status);
    ::close(fd);
  }
  test_http::Result state = client->Get("/api/state", token());
  ASSERT_TRUE(state);
  EXPECT_EQ(web::Json::parse(state->body)["version"], 0);  // no tab was made
}

TEST_F(ServedAlbum, GoesOnAfterBytesThatAreNoRequest) {
  const std::string garbage[] = {
      std::string("\x00\x01\x02\xff\xfe", 5),
      "GET /api/state HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: -5\r\n\r\n",
      "POST /api/tabs/new HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 99999999999999999999\r\n\r\n",
      "GET " + std::string(100000, 'a') + " HTTP/1.1\r\n\r\n",
      "GET /api/state HTTP/1.1\r\n" + std::string(20000, 'H') + ": x\r\n\r\n",
      "GET /api/state?token=%zz%%% HTTP/1.1\r\nHost: " + host + "\r\n\r\n",
      "\r\n\r\n\r\n",
  };
  for (const std::string& bytes : garbage) {
    int fd = connectTo(server->port());
    ASSERT_GE(fd, 0);
    (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    char answer[4096];
    (void)::recv(fd, answer, sizeof answer, 0);
    ::close(fd);
  }
  test_http::Result state = client->Get("/api/state", token());
  ASSERT_TRUE(state);
  EXPECT_EQ(state->status, 200);
}

// What the server sends on fd until it closes the connection; closed tells whether it did
// within the 5 s that each wait lasts.
std::string allOf(int fd, bool& closed) {
  std::string text;
  char buffer[4096];
  closed = false;
  for (;;) {
    long got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got == 0 || (got < 0 && errno == ECONNRESET)) {
      closed = true;
      return text;
    }
    if (got < 0) return text;  // the wait ran out
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

// A refused request's body is never read as a request: a page on another port of 127.0.0.1
// posts a simple text that is refused, its body an unfinished removal of a tab with this
// server's origin, and the browser's next request on the same connection (the page's own,
// with its token) would finish it.
TEST_F(ServedAlbum, NoRequestIsReadFromInsideAnotherOnesBody) {
  const std::string t = server->token();
  const std::string smuggled = "POST /api/tabs/remove HTTP/1.1\r\nHost: " + host + "\r\nOrigin: " + origin +
                               "\r\nContent-Type: application/json\r\nContent-Length: 10\r\n";
  const std::string pageNext = "X-Album-Token: " + t + "\r\n\r\n{\"tab\": 0}";
  auto carrying = [&](const std::string& head) {
    return head + "Content-Length: " + std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled;
  };
  char chunk[16];
  std::snprintf(chunk, sizeof chunk, "%zx", smuggled.size());
  struct Case {
    const char* what;
    std::string request;
    std::string status;
  } cases[] = {
      {"a simple text from another port",
       carrying("POST /api/tabs/sort HTTP/1.1\r\nHost: " + host +
                "\r\nOrigin: http://127.0.0.1:1\r\nContent-Type: text/plain\r\n"),
       "HTTP/1.1 403 Forbidden"},
      {"a change without the token",
       carrying("POST /api/tabs/sort HTTP/1.1\r\nHost: " + host + "\r\nOrigin: " + origin + "\r\n"),
       "HTTP/1.1 403 Forbidden"},
      {"another site's name for 127.0.0.1",
       carrying("POST /api/tabs/sort HTTP/1.1\r\nHost: evil.example\r\nOrigin: " + origin +
                "\r\nX-Album-Token: " + t + "\r\n"),
       "HTTP/1.1 403 Forbidden"},
      {"a reading with a body and no token", carrying("GET /api/state HTTP/1.1\r\nHost: " + host + "\r\n"),
       "HTTP/1.1 403 Forbidden"},
      {"another method", carrying("PUT /api/state HTTP/1.1\r\nHost: " + host + "\r\nX-Album-Token: " + t + "\r\n"),
       "HTTP/1.1 405 Method Not Allowed"},
      {"a body in chunks",
       "POST /api/tabs/sort HTTP/1.1\r\nHost: " + host + "\r\nOrigin: " + origin + "\r\nX-Album-Token: " + t +
           "\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk + "\r\n" + smuggled + "\r\n0\r\n\r\n",
       "HTTP/1.1 411 Length Required"},
      // Read whole as a body, and answered: what follows is a request of its own (no request).
      {"a change whose body is not JSON",
       carrying("POST /api/tabs/sort HTTP/1.1\r\nHost: " + host + "\r\nOrigin: " + origin +
                "\r\nX-Album-Token: " + t + "\r\n"),
       "HTTP/1.1 400 Bad Request"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = connectTo(server->port());
    ASSERT_GE(fd, 0);
    (void)::send(fd, c.request.data(), c.request.size(), MSG_NOSIGNAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    (void)::send(fd, pageNext.data(), pageNext.size(), MSG_NOSIGNAL);
    bool closed = false;
    std::string answers = allOf(fd, closed);
    ::close(fd);
    EXPECT_EQ(answers.substr(0, answers.find("\r\n")), c.status);
    EXPECT_EQ(answers.find("200 OK"), std::string::npos) << answers;
    EXPECT_TRUE(closed);
  }
  test_http::Result state = client->Get("/api/state", token());
  ASSERT_TRUE(state);
  EXPECT_EQ(web::Json::parse(state->body)["version"], 0) << "no tab was removed";
}

// A header beyond its bound is answered 431 and its connection closed, without reading on:
// before, header lines of 4 bytes took 28 times what was sent, and were never given back.
TEST_F(ServedAlbum, AHeaderBeyondItsBoundIsRefusedAndItsConnectionClosed) {
  const std::size_t twice = 2 * limits.header;
  std::string shortLines;
  while (shortLines.size() < twice) shortLines += "a:\r\n";
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"header lines of 4 bytes", "GET /api/state HTTP/1.1\r\nHost: " + host + "\r\n" + shortLines},
      {"one long header line", "GET /api/state HTTP/1.1\r\nHost: " + host + "\r\nX-Long: " + std::string(twice, 'x')},
      {"a long request line", "GET /" + std::string(twice, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = connectTo(server->port());
    ASSERT_GE(fd, 0);
    (void)::send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL);
    bool closed = false;
    std::string answer = allOf(fd, closed);
    ::close(fd);
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 431 Request Header Fields Too Large");
    EXPECT_TRUE(closed) << "the connection is closed without waiting for the header's end";
  }
}

// Connections that send their header a line a second (or nothing) lock no page out: before,
// each held one of the server's threads for as long as it lasted.
TEST_F(ServedAlbum, SlowHeadersLockNoPageOut) {
  std::vector<int> slow;
  for (int i = 0; i < 48; ++i) {
    int fd = connectTo(server->port());
    ASSERT_GE(fd, 0);
    std::string part = "GET /api/state HTTP/1.1\r\nHost: " + host + "\r\n";
    if (i % 2 == 0) (void)::send(fd, part.data(), part.size(), MSG_NOSIGNAL);
    slow.push_back(fd);
  }
  for (int fd : slow) (void)::send(fd, "X-More: 1\r\n", 11, MSG_NOSIGNAL);
  test_http::Result state = client->Get("/api/state", token());
  ASSERT_TRUE(state) << "no answer while the slow ones wait";
  EXPECT_EQ(state->status, 200);
  for (int fd : slow) ::close(fd);
}

class ServedWithShortTimes : public ServedAlbum {
 protected:
  ServedWithShortTimes() {
    limits.headerTime = std::chrono::milliseconds(300);
    limits.bodyTime = std::chrono::milliseconds(300);
  }
};

TEST_F(ServedWithShortTimes, ClosesARequestThatComesTooSlowly) {
  const std::string change = "POST /api/tabs/new HTTP/1.1\r\nHost: " + host + "\r\nOrigin: " + origin +
                             "\r\nX-Album-Token: " + server->token() + "\r\nContent-Length: 100\r\n\r\n";
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"nothing at all", ""},
      {"a header never ended", "GET /api/state HTTP/1.1\r\nHost: " + host + "\r\n"},
      {"a body never ended", change + "{\"name\": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = connectTo(server->port());
    ASSERT_GE(fd, 0);
    (void)::send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL);
    bool closed = false;
    std::string answer = allOf(fd, closed);
    ::close(fd);
    EXPECT_TRUE(closed);
    EXPECT_EQ(answer.find("200 OK"), std::string::npos) << answer;
  }
  test_http::Result state = client->Get("/api/state", token());
  ASSERT_TRUE(state);
  EXPECT_EQ(web::Json::parse(state->body)["version"], 0);
}

TEST_F(ServedAlbum, TheTokenCookieIsThisPortsOwn) {
  const std::string t = server->token(), mine = "album_token_" + std::to_string(server->port());
  test_http::Result first = client->Get("/?token=" + t);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->header("Set-Cookie").rfind(mine + "=" + t + ";", 0), 0u) << first->header("Set-Cookie");
  struct Case {
    std::string cookie;
    int status;
  } cases[] = {
      {mine + "=" + t, 200},
      // Another album served on another port keeps its own cookie beside this one.
      {"album_token_1=" + std::string(64, '0') + "; " + mine + "=" + t, 200},
      {"album_token=" + t, 403},
      {"album_token_1=" + t, 403},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cookie);
    test_http::Result r = client->Get("/api/state", {{"Cookie", c.cookie}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
  }
}

// A job that holds the album (a print's step waits here until the test lets it go).
class ServedWithHeldJob : public ServedAlbum {
 protected:
  ServedWithHeldJob() {
    onMeterStep = [this] {
      std::unique_lock<std::mutex> hold(mutex);
      stepped = true;
      changed.notify_all();
      changed.wait(hold, [this] { return released; });
    };
  }
  void TearDown() override {
    release();
    ServedAlbum::TearDown();
  }
  void release() {
    std::lock_guard<std::mutex> hold(mutex);
    released = true;
    changed.notify_all();
  }
  // Starts a job (its request and body) and cancels it while it is held, with 30 requests for
  // the album's state sent meanwhile.
  void cancelWhileRequestsWait(const std::string& start, const std::string& body);
  bool waitForStep() {
    std::unique_lock<std::mutex> hold(mutex);
    return changed.wait_for(hold, std::chrono::seconds(20), [this] { return stepped; });
  }
  std::mutex mutex;
  std::condition_variable changed;
  bool stepped = false, released = false;
};

// Cancel and a job's state are answered while the job holds the album and requests wait for
// it: before, Cancel waited behind 30 requests until the print had ended. A merge holds the
// album throughout; a print holds it no longer (it prints a copy), and is cancelled alike.
void ServedWithHeldJob::cancelWhileRequestsWait(const std::string& start, const std::string& body) {
  test_http::Result started = client->Post(start.c_str(), change(), body, "application/json");
  ASSERT_TRUE(started);
  ASSERT_EQ(started->status, 200) << started->body;
  int id = web::Json::parse(started->body)["job"]["id"];
  ASSERT_TRUE(waitForStep());
  std::vector<std::thread> waiting;
  std::vector<int> statuses(30, 0);
  for (int i = 0; i < 30; ++i)
    waiting.emplace_back([&, i] {
      test_http::Client other("127.0.0.1", server->port());
      other.set_read_timeout(60, 0);
      test_http::Result r = other.Get("/api/state", token());
      statuses[static_cast<std::size_t>(i)] = r ? r->status : -1;
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // they are in before the Cancel
  test_http::Client page("127.0.0.1", server->port());
  page.set_read_timeout(5, 0);
  test_http::Result job = page.Get("/api/job?id=" + std::to_string(id), token());
  ASSERT_TRUE(job) << "the job's state waited for the album";
  EXPECT_EQ(web::Json::parse(job->body)["state"], "running");
  test_http::Result cancel = page.Post("/api/job/cancel", change(), R"({"id": )" + std::to_string(id) + "}",
                                       "application/json");
  ASSERT_TRUE(cancel) << "Cancel waited for the album";
  EXPECT_EQ(cancel->status, 200);
  release();
  for (std::thread& w : waiting) w.join();
  for (int status : statuses) EXPECT_EQ(status, 200);
  EXPECT_EQ(finishedJob(page, token(), id).value("state", ""), "cancelled");
}

TEST_F(ServedWithHeldJob, CancelAndTheJobsStateAreAnsweredWhileAMergeHoldsTheAlbum) {
  fs::copy_file(album, dir / "pictures/other.alb");
  cancelWhileRequestsWait("/api/merge", web::Json{{"path", (dir / "pictures/other.alb").string()}}.dump());
}

TEST_F(ServedWithHeldJob, CancelAndTheJobsStateAreAnsweredWhileAPrintRuns) {
  cancelWhileRequestsWait("/api/print", "{}");
}

// A print works from a copy of the album made as it begins: a caption edited while its pages
// are made is answered at once (before, it waited for the whole print), and the PDF is whole
// and shows the caption as it was when printing began.
TEST_F(ServedWithHeldJob, AnEditIsAnsweredWhileAPrintRunsAndThePrintShowsTheAlbumAsItBegan) {
  const web::Json seen = web::Json::parse(client->Get("/api/state", token())->body);
  const std::string tab = std::to_string(seen["tabs"][0]["id"].get<int>());
  const web::Json first = web::Json::parse(
      client->Get(("/api/tab?tab=" + tab + "&from=0&count=1").c_str(), token())->body);
  const std::string key = std::to_string(first["pictures"][0]["key"].get<long long>());
  auto caption = [&](test_http::Client& by, const std::string& text) {
    test_http::Result r = by.Post("/api/caption", change(),
                                  R"({"tab": )" + tab + R"(, "pic": 0, "key": )" + key +
                                      R"(, "text": ")" + text + R"("})",
                                  "application/json");
    return r ? r->status : -1;
  };
  ASSERT_EQ(caption(*client, "Before the print"), 200);

  test_http::Result started = client->Post("/api/print", change(), "{}", "application/json");
  ASSERT_TRUE(started);
  ASSERT_EQ(started->status, 200) << started->body;
  int id = web::Json::parse(started->body)["job"]["id"];
  ASSERT_TRUE(waitForStep());  // the print is under way, and stays so until released
  std::future<int> edit = std::async(std::launch::async, [&] {
    test_http::Client other("127.0.0.1", server->port());
    other.set_read_timeout(60, 0);
    return caption(other, "Changed meanwhile");
  });
  bool answered = edit.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  release();
  ASSERT_TRUE(answered) << "the edit waited for the print";
  EXPECT_EQ(edit.get(), 200);

  ASSERT_EQ(finishedJob(*client, token(), id).value("state", ""), "done");
  test_http::Result pdf = client->Get("/api/pdf?id=" + std::to_string(id), token());
  ASSERT_TRUE(pdf);
  ASSERT_EQ(pdf->status, 200);
  std::string file = (dir / "printed.pdf").string();
  std::ofstream(file, std::ios::binary) << pdf->body;
  EXPECT_EQ(pdftest::pdfPages(file), 1 + static_cast<int>(seen["tabs"].size()));
  std::string text = pdftest::pdfText(file);
  EXPECT_NE(text.find("Before the print"), std::string::npos) << text;
  EXPECT_EQ(text.find("Changed meanwhile"), std::string::npos) << text;
  const web::Json now = web::Json::parse(
      client->Get(("/api/tab?tab=" + tab + "&from=0&count=1").c_str(), token())->body);
  EXPECT_EQ(now["pictures"][0]["caption"], "Changed meanwhile");
}

// The PDFs of the last prints are kept for the page to download; older ones are removed.
TEST_F(ServedAlbum, KeepsOnlyThePdfsAPageCanStillDownload) {
  std::vector<int> ids;
  for (int i = 0; i < 6; ++i) {
    test_http::Result r = client->Post("/api/print", change(), "{}", "application/json");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    int id = web::Json::parse(r->body)["job"]["id"];
    ids.push_back(id);
    ASSERT_EQ(finishedJob(*client, token(), id).value("state", ""), "done");
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE("print " + std::to_string(i));
    test_http::Result pdf = client->Get("/api/pdf?id=" + std::to_string(ids[i]), token());
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->status, i < 2 ? 404 : 200);
  }
  std::vector<std::string> left;
  for (const auto& folder : fs::directory_iterator(dir / "temporary"))
    for (const auto& file : fs::directory_iterator(folder.path())) left.push_back(file.path().filename());
  std::sort(left.begin(), left.end());
  std::vector<std::string> kept;
  for (std::size_t i = 2; i < ids.size(); ++i) kept.push_back("print-" + std::to_string(ids[i]) + ".pdf");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(left, kept);
}

// A server that binds its port removes the print folders of servers that no longer run (a killed
// one left its PDFs for good), and nothing else.
TEST_F(ServedAlbum, RemovesThePrintFoldersOfServersThatEnded) {
  pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);  // a process that ran and no longer does
  const std::string ended = std::to_string(child), running = std::to_string(getppid());
  fs::path parent = dir / "temporary", elsewhere = dir / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "keep.txt") << "kept";
  struct Case {
    std::string name;
    bool link, removed;
  } cases[] = {
      {"album-serve-" + ended + "-1", false, true},
      {"album-serve-" + running + "-2", false, false},
      {"album-serve-" + ended + "-3", true, false},
      {"album-serve-" + ended + "-x", false, false},
      {"album-serve-" + ended, false, false},
  };
  for (const Case& c : cases) {
    if (c.link) {
      fs::create_directory_symlink(elsewhere, parent / c.name);
    } else {
      fs::create_directories(parent / c.name);
      std::ofstream(parent / c.name / "print-1.pdf") << "%PDF";
    }
  }
  web::ServeOptions options;
  options.printParent = parent.string();
  {
    web::WebServer another(session, options);
    std::string why;
    ASSERT_TRUE(another.bind(why)) << why;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs::exists(fs::symlink_status(parent / c.name)), !c.removed);
  }
  EXPECT_TRUE(fs::exists(elsewhere / "keep.txt"));
}

// The reader of a connection's bytes: requests one after another, each answered in turn; an
// answer that ends the connection ends it; a request not yet whole is not answered.
TEST_F(ServedAlbum, ReadsTheRequestsOfAConnectionOneAfterAnother) {
  const std::string get = "GET /api/state HTTP/1.1\r\nHost: " + host + "\r\nX-Album-Token: " + server->token() + "\r\n";
  auto statuses = [](const std::string& answers) {
    std::vector<std::string> out;
    for (std::size_t at = answers.find("HTTP/1.1 "); at != std::string::npos; at = answers.find("HTTP/1.1 ", at + 1))
      out.push_back(answers.substr(at + 9, 3));
    return out;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> statuses;
  } cases[] = {
      {"two at once", get + "\r\n" + get + "\r\n", {"200", "200"}},
      {"one that ends the connection", get + "Connection: close\r\n\r\n" + get + "\r\n", {"200"}},
      {"one refused, and what follows it", "GET /api/state HTTP/1.1\r\nHost: " + host + "\r\n\r\n" + get + "\r\n", {"403"}},
      {"one not yet whole", get, {}},
      {"one whole, then a part", get + "\r\n" + get, {"200"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(statuses(server->answerBytes(c.bytes)), c.statuses);
  }
  // A HEAD is answered with the length of what a GET would get, and no body.
  std::string head = server->answerBytes("HEAD /app.css HTTP/1.1\r\nHost: " + host + "\r\nX-Album-Token: " + server->token() + "\r\n\r\n");
  EXPECT_EQ(head.substr(0, 15), "HTTP/1.1 200 OK");
  EXPECT_NE(head.find("Content-Length: "), std::string::npos) << head;
  EXPECT_EQ(head.find("Content-Length: 0\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.substr(head.find("\r\n\r\n") + 4), "");
}

}  // namespace

namespace {
std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

// A GIF's large view is the file itself, so that an animation moves; every other large view
// (and a file named .gif that holds something else) is the still the thumbnails make. Either is
// found only by its place and its key.
TEST_F(ServedAlbum, AGifsLargeViewIsTheFileItself) {
  fs::path travel = dir / "pictures/Travel";
  const std::string tab = tabNamed("Travel");
  ASSERT_FALSE(tab.empty());
  const web::Json page =
      web::Json::parse(client->Get(("/api/tab?tab=" + tab + "&from=0&count=10").c_str(), token())->body);
  auto placeOf = [&](const std::string& name, std::string& pic, std::string& key) {
    for (std::size_t i = 0; i < page["pictures"].size(); ++i)
      if (page["pictures"][i]["name"] == name) {
        pic = std::to_string(i);
        key = std::to_string(page["pictures"][i]["key"].get<long long>());
      }
  };
  struct Case {
    const char* what;
    const char* name;
    bool large, wrongKey;
    int status;
    const char* type;  // "" when not checked
    bool sameBytes;
  };
  const Case cases[] = {
      {"a GIF's large view", "IMG_0203.GIF", true, false, 200, "image/gif", true},
      {"a GIF's thumbnail", "IMG_0203.GIF", false, false, 200, "", false},
      {"a JPEG's large view", "IMG_0202.JPG", true, false, 200, "image/jpeg", false},
      {"a GIF by a wrong key", "IMG_0203.GIF", true, true, 404, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string pic, key;
    placeOf(c.name, pic, key);
    ASSERT_FALSE(pic.empty()) << page;
    if (c.wrongKey) key = std::to_string(std::stoll(key) ^ 1);
    std::string url = "/api/picture?tab=" + tab + "&pic=" + pic + "&key=" + key + (c.large ? "&large=1" : "");
    test_http::Result r = client->Get(url.c_str(), token());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status) << r->body;
    if (*c.type) {
      EXPECT_EQ(r->header("Content-Type"), c.type);
    }
    EXPECT_EQ(r->body == fileBytes(travel / c.name), c.sameBytes) << r->body.size() << " bytes";
  }
}

namespace {

// The records of an answer of many thumbnails: each a head (JSON) and its bytes, after a
// 4-byte length each. Empty when the bytes are no whole records.
std::vector<std::pair<web::Json, std::string>> recordsOf(const std::string& bytes) {
  std::vector<std::pair<web::Json, std::string>> out;
  auto length = [&](std::size_t at) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < 4; ++i) n = n << 8 | static_cast<unsigned char>(bytes[at + i]);
    return n;
  };
  for (std::size_t at = 0; at < bytes.size();) {
    if (bytes.size() - at < 8 || bytes.size() - at < 8 + length(at)) return {};
    std::size_t head = length(at), body = length(at + 4 + head);
    if (bytes.size() - at < 8 + head + body) return {};
    out.emplace_back(web::Json::parse(bytes.substr(at + 4, head)), bytes.substr(at + 8 + head, body));
    at += 8 + head + body;
  }
  return out;
}

// A served album whose thumbnail batches are few, so that one never given back shows.
class ServedWithFewBatches : public ServedAlbum {
 protected:
  ServedWithFewBatches() { limits.batches = 2; }

  // The Travel tab's identity and its pictures as the page sees them.
  void travel(std::string& tab, web::Json& pictures) {
    tab = tabNamed("Travel");
    ASSERT_FALSE(tab.empty());
    pictures = web::Json::parse(
        client->Get(("/api/tab?tab=" + tab + "&from=0&count=50").c_str(), token())->body)["pictures"];
    ASSERT_GE(pictures.size(), 2u);
  }
  std::string batchOf(const std::string& tab, const web::Json& pictures) {
    web::Json list = web::Json::array();
    for (const auto& p : pictures) list.push_back({{"pic", p["i"]}, {"key", p["key"]}, {"prio", p["i"]}});
    return web::Json{{"tab", std::stoi(tab)}, {"pictures", list}}.dump();
  }
};

// A screen's thumbnails in one answer: every picture once, each the same bytes as its own
// request gets; a place whose key is wrong gets a record saying so, and the others come all
// the same.
TEST_F(ServedWithFewBatches, SendsAScreensThumbnailsInOneAnswer) {
  std::string tab;
  web::Json pictures;
  travel(tab, pictures);
  web::Json asked = pictures;
  asked.push_back({{"i", 0}, {"key", pictures[0]["key"].get<long long>() ^ 1}});
  test_http::Result r = client->Post("/api/pictures", change(), batchOf(tab, asked), "application/json");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(r->header("Content-Type"), "application/octet-stream");
  EXPECT_EQ(r->header("Cache-Control"), "no-store");
  auto records = recordsOf(r->body);
  ASSERT_EQ(records.size(), asked.size());
  std::set<std::pair<long long, long long>> answered;
  for (const auto& [head, bytes] : records) {
    SCOPED_TRACE(head.dump());
    answered.insert({head["pic"].get<long long>(), head["key"].get<long long>()});
    bool wrong = head["pic"] == 0 && head["key"] != pictures[0]["key"];
    if (wrong) {
      EXPECT_EQ(head["status"], 404);
      EXPECT_EQ(head["error"], "That picture is no longer there.");
      continue;
    }
    ASSERT_EQ(head["status"], 200);
    test_http::Result one = client->Get(("/api/picture?tab=" + tab + "&pic=" + head["pic"].dump() +
                                         "&key=" + head["key"].dump()).c_str(), token());
    ASSERT_TRUE(one);
    EXPECT_EQ(head["type"], one->header("Content-Type"));
    EXPECT_EQ(bytes, one->body);
  }
  EXPECT_EQ(answered.size(), asked.size());
}

TEST_F(ServedWithFewBatches, RefusesABatchBeyondItsBounds) {
  std::string tab;
  web::Json pictures;
  travel(tab, pictures);
  const std::string key = pictures[0]["key"].dump();
  std::string many = R"({"tab": )" + tab + R"(, "pictures": [)";
  for (int i = 0; i < 201; ++i) many += std::string(i ? "," : "") + R"({"pic": 0, "key": )" + key + "}";
  many += "]}";
  const struct {
    const char* what;
    std::string body;
    bool withOrigin;
    int status;
  } cases[] = {
      {"no pictures", R"({"tab": )" + tab + "}", true, 400},
      {"an empty list", R"({"tab": )" + tab + R"(, "pictures": []})", true, 400},
      {"more than a batch holds", many, true, 400},
      {"a key as text", R"({"tab": )" + tab + R"(, "pictures": [{"pic": 0, "key": ")" + key + R"("}]})", true, 400},
      {"a key beyond 32 bits", R"({"tab": )" + tab + R"(, "pictures": [{"pic": 0, "key": 4294967296}]})", true, 400},
      {"a negative place", R"({"tab": )" + tab + R"(, "pictures": [{"pic": -1, "key": )" + key + "}]}", true, 400},
      {"a negative priority", R"({"tab": )" + tab + R"(, "pictures": [{"pic": 0, "key": )" + key + R"(, "prio": -1}]})", true, 400},
      {"a picture that is no object", R"({"tab": )" + tab + R"(, "pictures": [7]})", true, 400},
      {"no tab", R"({"pictures": [{"pic": 0, "key": )" + key + "}]}", true, 400},
      {"from another page than the server's", R"({"tab": )" + tab + R"(, "pictures": [{"pic": 0, "key": )" + key + "}]}", false, 403},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_http::Result r = client->Post("/api/pictures", c.withOrigin ? change() : token(), c.body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status) << r->body;
    EXPECT_NE(r->body.find("\"error\""), std::string::npos) << r->body;
  }
}

// The connection is read while a batch is sent (to see a client that goes away at once); the
// next request on it, sent while the batch may still be sent, is answered after it.
TEST_F(ServedWithFewBatches, AnswersARequestSentDuringABatchAfterIt) {
  std::string tab;
  web::Json pictures;
  travel(tab, pictures);
  const std::string body = batchOf(tab, pictures);
  auto post = [&](const char* connection) {
    return "POST /api/pictures HTTP/1.1\r\nHost: " + host + "\r\nOrigin: " + origin +
           "\r\nX-Album-Token: " + server->token() + "\r\nConnection: " + connection +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
  };
  int fd = connectTo(server->port());
  ASSERT_GE(fd, 0);
  const std::string first = post("keep-alive"), second = post("close");
  (void)::send(fd, first.data(), first.size(), MSG_NOSIGNAL);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  (void)::send(fd, second.data(), second.size(), MSG_NOSIGNAL);
  bool closed = false;
  std::string answers = allOf(fd, closed);
  ::close(fd);
  EXPECT_TRUE(closed);
  std::size_t oks = 0;
  for (std::size_t at = answers.find("HTTP/1.1 200 OK"); at != std::string::npos;
       at = answers.find("HTTP/1.1 200 OK", at + 1))
    ++oks;
  EXPECT_EQ(oks, 2u) << answers.substr(0, 400);
  EXPECT_EQ(answers.size() >= 5 ? answers.substr(answers.size() - 5) : answers, "0\r\n\r\n");
}

// Clients that ask for a batch and go away (once its answer began, or before it) give back
// its place: more of them than the server sends at once leave the next batch answered whole,
// and a change answered meanwhile.
TEST_F(ServedWithFewBatches, AClientThatGoesAwayHoldsNoBatch) {
  std::string tab;
  web::Json pictures;
  travel(tab, pictures);
  const std::string body = batchOf(tab, pictures);
  const std::string request = "POST /api/pictures HTTP/1.1\r\nHost: " + host + "\r\nOrigin: " + origin +
                              "\r\nX-Album-Token: " + server->token() +
                              "\r\nContent-Type: application/json\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
  for (int i = 0; i < 8; ++i) {
    int fd = connectTo(server->port());
    ASSERT_GE(fd, 0);
    (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    if (i % 2 == 0) {
      char first[64];
      EXPECT_GT(::recv(fd, first, sizeof first, 0), 0) << "the answer began";
    }
    ::close(fd);
  }
  test_http::Result edit = client->Post("/api/caption", change(),
                                        R"({"tab": )" + tab + R"(, "pic": 0, "key": )" +
                                            pictures[0]["key"].dump() + R"(, "text": "on the way"})",
                                        "application/json");
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->status, 200) << edit->body;
  // A batch that gets no place at once answers 503: the ones given back are tried a while.
  std::size_t got = 0;
  for (int i = 0; i < 100 && got != pictures.size(); ++i) {
    test_http::Result r = client->Post("/api/pictures", change(), body, "application/json");
    ASSERT_TRUE(r);
    if (r->status == 503) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    ASSERT_EQ(r->status, 200) << r->body;
    got = recordsOf(r->body).size();
  }
  EXPECT_EQ(got, pictures.size());
}

}  // namespace

// The page merges an album whatever the length of its folder's path, as long as its own file
// name fits: before, a source whose path passed 79 bytes was refused.
TEST_F(ServedAlbum, MergesASourceInAFolderOfAnyPathLength) {
  fs::path deep = dir / "pictures";
  for (int i = 0; i < 4; ++i) deep /= "a-folder-name-of-some-length-" + std::to_string(i);
  fs::create_directories(deep);
  const std::string source = (deep / "deep.alb").string();
  ASSERT_GT(source.size(), 100u);
  const std::string picture = (dir / "pictures/Beach/IMG_0103.PNG").string();
  ASSERT_EQ(runAlbum({"new", source}).code, 0);
  testing_support::ProgramRun added = runAlbum({"add", source, "Deep", picture});
  ASSERT_EQ(added.code, 0) << added.err;
  const fs::path tooLong = deep / (std::string(90, 'n') + ".alb");
  fs::copy_file(source, tooLong);
  struct Case {
    const char* what;
    std::string path;
    const char* state;
    const char* words;  // in the job's result
  } cases[] = {
      {"a source deep down", source, "done", "\"newTabs\":1"},
      {"a file name that cannot fit", tooLong.string(), "failed", "the album file's name is longer than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_http::Result r = client->Post("/api/merge", change(), web::Json{{"path", c.path}}.dump(), "application/json");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    web::Json job = finishedJob(*client, token(), web::Json::parse(r->body)["job"]["id"]);
    EXPECT_EQ(job["state"], c.state) << job;
    EXPECT_NE(job["result"].dump().find(c.words), std::string::npos) << job;
  }
  const web::Json state = web::Json::parse(client->Get("/api/state", token())->body);
  std::vector<std::string> tabs;
  for (const auto& t : state["tabs"]) tabs.push_back(t["name"]);
  EXPECT_EQ(std::count(tabs.begin(), tabs.end(), "Deep"), 1) << state;
  testing_support::ProgramRun shown = runAlbum({"show", source});
  EXPECT_NE(shown.out.find("Deep (1 picture)"), std::string::npos) << shown.out << shown.err;
}

// The page holds and saves an album whatever the length of its folder's path, named as the
// program names it (through a drive letter mapped to its folder).
TEST_F(ServedAlbum, HoldsAndSavesAnAlbumInAFolderOfAnyPathLength) {
  fs::path deep = dir / "outside";
  for (int i = 0; i < 4; ++i) deep /= "a-folder-name-of-some-length-" + std::to_string(i);
  fs::create_directories(deep);
  const std::string held = (deep / "held.alb").string();
  fs::copy_file(album, held);
  std::string path, why;
  ASSERT_TRUE(app::albumFilePath(held, path, why)) << why;
  EXPECT_LT(path.size(), 20u) << path;
  {
    web::AlbumSession served;
    ASSERT_EQ(served.open(path), ALBUM_OK);
    web::Reply reply = served.newTab("Deep");
    EXPECT_EQ(reply.body["saved"], true) << reply.body;
  }
  testing_support::ProgramRun shown = runAlbum({"show", held});
  EXPECT_NE(shown.out.find("Deep (0 pictures)"), std::string::npos) << shown.out << shown.err;
}

// A picture that decodes only in part is answered with what it shows and, in a header, what
// is wrong with it, for its thumbnail and its large view, the second time from the memory
// cache too: before, nothing told the page, which showed the grey part as if still loading.
TEST_F(ServedAlbum, APictureShownInPartSaysWhatIsWrong) {
  fs::path travel = dir / "pictures/Travel";
  std::string data = fileBytes(travel / "IMG_0201.JPG");
  ASSERT_GT(data.size(), 1000u);
  std::ofstream(travel / "IMG_0201.JPG", std::ios::binary | std::ios::trunc) << data.substr(0, data.size() / 2);
  const std::string tab = tabNamed("Travel");
  ASSERT_FALSE(tab.empty());
  const web::Json page =
      web::Json::parse(client->Get(("/api/tab?tab=" + tab + "&from=0&count=10").c_str(), token())->body);
  struct Case {
    const char* name;
    bool large, damaged;
  } cases[] = {
      {"IMG_0201.JPG", false, true}, {"IMG_0201.JPG", false, true}, {"IMG_0201.JPG", true, true},
      {"IMG_0202.JPG", false, false}, {"IMG_0202.JPG", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.large ? " large" : ""));
    std::string url;
    for (std::size_t i = 0; i < page["pictures"].size(); ++i)
      if (page["pictures"][i]["name"] == c.name)
        url = "/api/picture?tab=" + tab + "&pic=" + std::to_string(i) + "&key=" +
              std::to_string(page["pictures"][i]["key"].get<long long>()) + (c.large ? "&large=1" : "");
    ASSERT_FALSE(url.empty()) << page;
    test_http::Result r = client->Get(url.c_str(), token());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
    EXPECT_GT(r->body.size(), 100u);
    EXPECT_EQ(r->header("X-Picture-Damage").rfind("the JPEG picture is damaged: ", 0) == 0, c.damaged)
        << r->header("X-Picture-Damage");
  }
  // A screen's thumbnails in one answer say it in the picture's head.
  web::Json list = web::Json::array();
  for (std::size_t i = 0; i < page["pictures"].size(); ++i)
    list.push_back({{"pic", i}, {"key", page["pictures"][i]["key"]}, {"prio", i}});
  test_http::Result batch = client->Post("/api/pictures", change(),
                                         web::Json{{"tab", std::stoi(tab)}, {"pictures", list}}.dump(), "application/json");
  ASSERT_TRUE(batch);
  ASSERT_EQ(batch->status, 200) << batch->body;
  auto records = recordsOf(batch->body);
  ASSERT_EQ(records.size(), list.size());
  for (const auto& [head, bytes] : records) {
    SCOPED_TRACE(head.dump());
    EXPECT_EQ(head["status"], 200);
    bool cut = page["pictures"][head["pic"].get<std::size_t>()]["name"] == "IMG_0201.JPG";
    EXPECT_EQ(head.value("damage", "").rfind("the JPEG picture is damaged: ", 0) == 0, cut);
  }
}

// The page looks for a moved folder where the program's check looks: below the album's
// folder, the nearest existing folder above each missing one and home, and says where it
// looked when a folder's files are nowhere there. Before, it looked only below the album's
// folder, so a folder moved inside a photo tree beside the album was never found.
class ServedBesideItsPictures : public ServedAlbum {
 protected:
  ServedBesideItsPictures() { albumIn = "albums"; }
};

TEST_F(ServedBesideItsPictures, FindsAMovedFolderWhereTheCheckLooks) {
  fs::path albums = dir / albumIn;
  fs::create_directories(dir / "pictures/2023");
  fs::rename(dir / "pictures/Beach", dir / "pictures/2023/Beach");
  test_http::Result r = client->Get("/api/missing", token());
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  web::Json found = web::Json::parse(r->body);
  ASSERT_EQ(found["folders"].size(), 1u) << found;
  EXPECT_EQ(found["folders"][0]["foundIn"], (dir / "pictures/2023/Beach").string()) << found;
  EXPECT_TRUE(found["folders"][0].contains("from")) << found;
  EXPECT_FALSE(found.contains("looked")) << found;
  // A folder whose files are nowhere: where was looked is said.
  fs::remove_all(dir / "pictures/2023/Beach");
  found = web::Json::parse(client->Get("/api/missing", token())->body);
  ASSERT_EQ(found["folders"].size(), 1u) << found;
  EXPECT_FALSE(found["folders"][0].contains("foundIn")) << found;
  EXPECT_NE(found.value("looked", "").find(albums.string()), std::string::npos) << found;
  EXPECT_NE(found.value("looked", "").find((dir / "pictures").string()), std::string::npos) << found;
}
